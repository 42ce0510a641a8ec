/*
 * Draws the shapes, port pictograms and LEDs of a panel. Shapes use panel coordinates, scaled by a
 * whole number of tenths that CalcScale works out and ScaleCoord applies. Ports and LEDs start at
 * the origin of their own area and are stretched to its width and height, several of them from a
 * small fixed grid. The grid arithmetic is in whole numbers, so it multiplies before it divides.
 */
#include "panel/PanelPainter.h"

#include "panel/PanelPalette.h"
#include "panel/TROVISDoc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace panelpaint {

namespace {

// A point on a pictogram's grid. Which of the two runs along the width depends on the rotation: a
// at 90 and 270, b otherwise.
struct tagGridPoint {
    int a, b;
};

// MODULER polylines on a 15 x 15 grid, for rotation 90.
const std::vector<std::vector<tagGridPoint>>& ModulerLines() {
    // Built on the first call and shared from then on. The first line ends where it began and so
    // closes the outline; the other three are strokes inside it.
    static const std::vector<std::vector<tagGridPoint>> lines = {
        {{2, 5},
         {4, 5},
         {4, 3},
         {6, 3},
         {6, 2},
         {12, 2},
         {12, 12},
         {6, 12},
         {6, 11},
         {4, 11},
         {4, 9},
         {2, 9},
         {2, 5}},
        {{6, 5}, {10, 5}},
        {{5, 7}, {9, 7}},
        {{6, 9}, {10, 9}},
    };
    return lines;
}

QPoint ModulerPoint(tagGridPoint g, int nRotation, int w, int h) {
    int x = 0, y = 0;
    // 90 takes the grid as it stands, 270 mirrors both axes, 180 swaps them, and the default swaps
    // and mirrors. In a 30 x 30 area the point (2, 5) becomes (4, 10) at 90, (26, 20) at 270, (10,
    // 4) at 180 and (20, 26) at 0.
    switch (nRotation) {
    case 90:
        x = g.a, y = g.b;
        break;
    case 270:
        x = 15 - g.a, y = 15 - g.b;
        break;
    case 180:
        x = g.b, y = g.a;
        break;
    default: // 0, and any other rotation
        x = 15 - g.b, y = 15 - g.a;
        break;
    }
    return QPoint(x * w / 15, y * h / 15);
}

QPoint DsubPoint(tagGridPoint g, int nRotation, int w, int h) {
    // The same four cases on a grid of 12 x 35. At 180 and by default the long side lies along the
    // width, so w is divided by 35 and h by 12: in a 70 x 24 area the point (2, 4) becomes (8, 4)
    // at 180 and (62, 20) by default.
    switch (nRotation) {
    case 90:
        return QPoint(g.a * w / 12, g.b * h / 35);
    case 270:
        return QPoint((12 - g.a) * w / 12, (35 - g.b) * h / 35);
    case 180:
        return QPoint(g.b * w / 35, g.a * h / 12);
    default:
        return QPoint((35 - g.b) * w / 35, (12 - g.a) * h / 12);
    }
}

void Polyline(QPainter& p, const std::vector<QPoint>& pts) {
    // Starting at 1 means that an empty list or a single point draws nothing.
    for (size_t i = 1; i < pts.size(); ++i)
        p.drawLine(pts[i - 1], pts[i]);
}

// An ellipse inside (l, t, r, b) as the platform draws it (right and bottom excluded).
QRect Box(int l, int t, int r, int b) {
    // Qt's one-pixel outline reaches one pixel beyond the given width, hence the extra 1: Box(0,
    // 0, 10, 10) is 9 wide and its outline covers pixels 0 to 9. Areas too small for that stay at
    // 0 instead of turning negative.
    return QRect(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
}

void PaintModuler(QPainter& p, int nRotation, int w, int h) {
    // Below 15 pixels the width comes out as 0, which QPen draws as a line one pixel wide. Flat
    // caps and mitred joins keep the corners square.
    p.setPen(QPen(QColor(255, 255, 255), std::min(w, h) / 15, Qt::SolidLine, Qt::FlatCap,
                  Qt::MiterJoin));
    for (const auto& line : ModulerLines()) {
        std::vector<QPoint> pts;
        for (const tagGridPoint& g : line)
            pts.push_back(ModulerPoint(g, nRotation, w, h));
        Polyline(p, pts);
    }
}

void PaintBnc(QPainter& p, int w, int h) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, std::min(w, h) / 10));
    p.drawEllipse(Box(w / 10, h / 10, w - w / 10, h - h / 10));
    p.setPen(QPen(Qt::white, std::min(w, h) / 15));
    p.drawEllipse(Box(w / 4, h / 4, w - w / 4, h - h / 4));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Margins of 15/32 on both sides leave 2/32 for the centre dot: at a width of 64 it runs from
    // 30 to 34.
    p.drawEllipse(Box(15 * w / 32, 15 * h / 32, w - 15 * w / 32, h - 15 * h / 32));
}

void PaintFiber(QPainter& p, int nRotation, int w, int h) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Two equal ellipses, side by side at 90 and one above the other otherwise. At 90 and a width
    // of 32 they run from 2 to 14 and from 18 to 30.
    if (nRotation == 90) {
        p.drawEllipse(Box(w / 16, h / 8, w - w / 16 - w / 2, h - h / 8));
        p.drawEllipse(Box(w / 16 + w / 2, h / 8, w - w / 16, h - h / 8));
    } else {
        p.drawEllipse(Box(w / 8, h / 16, w - w / 8, h - h / 2 - h / 16));
        p.drawEllipse(Box(w / 8, h / 16 + h / 2, w - w / 8, h - h / 16));
    }
}

void PaintDsub(QPainter& p, int nRotation, int w, int h) {
    // The pen grows with the height alone, 2 at 70 pixels, and is held at 1 where the division
    // would give 0.
    const int width = h < 35 ? 1 : h / 35;
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const std::vector<tagGridPoint> outline = {{2, 4}, {10, 3}, {10, 32}, {2, 31}, {2, 5}};
    std::vector<QPoint> pts;
    for (const tagGridPoint& g : outline)
        pts.push_back(DsubPoint(g, nRotation, w, h));
    Polyline(p, pts);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawLine(DsubPoint({7, 6}, nRotation, w, h), DsubPoint({7, 30}, nRotation, w, h));
    p.drawLine(DsubPoint({4, 7}, nRotation, w, h), DsubPoint({4, 29}, nRotation, w, h));
}

void PaintPower(QPainter& p, int nRotation, int w, int h) {
    p.setPen(QPen(QColor(127, 127, 127), 2));
    p.setBrush(Qt::black);
    // At 0 and 180 the bars stand upright with the ellipse below them; otherwise they lie flat
    // with the ellipse to their right. Upright at a width of 64, the bars run from 8 to 24 and
    // from 40 to 56.
    if (nRotation == 0 || nRotation == 180) {
        p.drawRect(Box(w / 4 - w / 8, h / 8, w / 4 + w / 8, h - h / 4));
        p.drawRect(Box(w - w / 4 - w / 8, h / 8, w - w / 4 + w / 8, h - h / 4));
        p.drawEllipse(Box(w / 2 - w / 8, h - h / 4, w / 2 + w / 8, h - h / 16));
    } else {
        p.drawRect(Box(w / 8, h / 4 - h / 8, w - w / 4, h / 4 + h / 8));
        p.drawRect(Box(w / 8, h - h / 4 - h / 8, w - w / 4, h - h / 4 + h / 8));
        p.drawEllipse(Box(w - w / 4, h / 2 - h / 8, w - w / 16, h / 2 + h / 8));
    }
}

} // namespace

QColor PaletteColor(int index) {
    const tagPanelRgb c = PanelColor(index);
    return QColor(c.r, c.g, c.b);
}

int CalcScale(int nClientWidth, int nClientHeight, int nPanelWidth, int nPanelHeight) {
    // A panel without a size gets scale 0, which also keeps the divisions below from dividing by
    // zero.
    if (nPanelWidth <= 0 || nPanelHeight <= 0)
        return 0;
    // The scale counts tenths, and the smaller ratio wins so that the panel fits both ways. A 520
    // x 200 panel in a 1040 x 300 window gives min(15, 20) = 15, one and a half times its size.
    return std::min(nClientHeight * 10 / nPanelHeight, nClientWidth * 10 / nPanelWidth);
}

int ScaleCoord(int v, int s) {
    // A panel file may give any int: the product is taken wide and kept to what a window
    // system can place.
    constexpr long long kLimit = 1000000;
    // The fraction is cut off: 25 at scale 15 is 375 / 10 = 37. After the clamp the value fits an
    // int again.
    return static_cast<int>(std::clamp(static_cast<long long>(v) * s / 10, -kLimit, kLimit));
}

QRect ScaleRect(const tagPanelRect& r, int s) {
    const int l = ScaleCoord(r.x1, s), t = ScaleCoord(r.y1, s), rr = ScaleCoord(r.x2, s),
              b = ScaleCoord(r.y2, s);
    // A QRect made from two points includes both, so 1 is taken off the far corner: 10 to 20 at
    // scale 10 is 10 pixels wide.
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

int FitTextHeight(const QString& text, int nHeight, int nWidth, int nMaxHeight) {
    // Neither limit may be exceeded. From here the size only goes down, and 0 means that no size
    // fits, so the caller draws no text.
    int height = std::min(nHeight, nMaxHeight);
    if (height > 0 && !text.isEmpty()) {
        // The width grows about in step with the size: start a little above the size that the
        // width at 100 pixels foretells, not at a height that may be millions of pixels.
        QFont reference;
        reference.setPixelSize(100);
        // A text 400 wide at 100 pixels, to fit into 200, starts at 200 * 110 / 400 + 2 = 57.
        // Proportion alone foretells 50, so the loop below has only a few sizes to try.
        const long long advance = QFontMetrics(reference).horizontalAdvance(text);
        if (advance > 0)
            height = static_cast<int>(
                std::min<long long>(height, static_cast<long long>(nWidth) * 110 / advance + 2));
    }
    QFont font;
    // Stops before 0, as setPixelSize needs a size above zero.
    while (height > 0) {
        font.setPixelSize(height);
        if (QFontMetrics(font).horizontalAdvance(text) <= nWidth)
            break;
        --height;
    }
    return std::max(height, 0);
}

void DrawShapes(QPainter& p, const CTROVISDoc& doc, int s) {
    // The list order is the drawing order, so a later shape covers an earlier one.
    for (const auto& shape : doc.m_shapes) {
        const tagPanelRect& r = shape->m_rect;
        const int l = ScaleCoord(r.x1, s), t = ScaleCoord(r.y1, s), rr = ScaleCoord(r.x2, s),
                  b = ScaleCoord(r.y2, s);
        const QColor pen = PaletteColor(shape->m_nColor);
        const QColor fill = PaletteColor(shape->m_nFillColor);
        const int pw = std::max(1, shape->m_nPenWidth);
        // Paired with the restore at the end of the loop, so that pen, brush and font don't carry
        // over into the next shape.
        p.save();
        if (shape->m_strKind == "RECT") {
            // The pen lies inside the frame.
            const QRect box(QPoint(l, t), QPoint(rr - 1, b - 1));
            p.fillRect(box, pen);
            p.fillRect(box.adjusted(pw, pw, -pw, -pw), fill);
        } else if (shape->m_strKind == "CIRCLE") {
            p.setPen(QPen(pen, pw));
            p.setBrush(fill);
            // The pen is centred on the ellipse's path, so the path is moved in by half a pen on
            // each side. From 0 to 20 with a pen of 4 the path runs from 2 to 18 and the ink from
            // 0 to 20.
            const QRectF box(l + pw / 2.0, t + pw / 2.0, std::max(0, rr - l - pw),
                             std::max(0, b - t - pw));
            p.drawEllipse(box);
        } else if (shape->m_strKind == "LINE") {
            p.setPen(QPen(pen, shape->m_nPenWidth));
            p.drawLine(l, t, rr, b);
        } else if (shape->m_strKind == "TEXT") {
            const QString text = QString::fromStdString(shape->m_strText);
            // No taller than the window: more of the text could not be seen anyway.
            const int nMaxHeight = p.device() ? std::max(p.device()->height(), 1) : b - t;
            const int height = FitTextHeight(text, b - t, rr - l, nMaxHeight);
            if (height > 0 && !text.isEmpty()) {
                QFont font;
                font.setPixelSize(height);
                p.setFont(font);
                const QFontMetrics fm(font);
                // The background covers the text as measured, not the shape's whole rectangle.
                p.fillRect(QRect(l, t, fm.horizontalAdvance(text), fm.height()), fill);
                p.setPen(pen);
                // drawText wants the baseline; adding the ascent puts the top of the text at t.
                p.drawText(l, t + fm.ascent(), text);
            }
        } else if (shape->m_strKind == "BITMAP") {
            // A picture that could not be loaded has no object and is passed over.
            if (shape->m_pDib)
                shape->m_pDib->Paint(p, QRect(l, t, rr - l, b - t));
        }
        p.restore();
    }
}

void PaintPort(QPainter& p, const std::string& kind, int nRotation, int nState, int w, int h) {
    // The state itself is the palette index. A kind not handled below leaves just this filled
    // area.
    p.fillRect(QRect(0, 0, w, h), PaletteColor(nState));
    if (kind == "MODULER")
        PaintModuler(p, nRotation, w, h);
    else if (kind == "BNC")
        PaintBnc(p, w, h);
    else if (kind == "FIBER")
        PaintFiber(p, nRotation, w, h);
    else if (kind == "DSUB")
        PaintDsub(p, nRotation, w, h);
    else if (kind == "POWER")
        PaintPower(p, nRotation, w, h);
}

unsigned SevenSegmentBits(int nDigit) {
    // Bit i switches segment i of kSeg in PaintLed. Entry 7 has bits 0, 2 and 5: the top bar and
    // both bars on the right.
    static constexpr unsigned kBits[16] = {
        0b1110111, // 0: 0 1 2 4 5 6
        0b0100100, // 1: 2 5
        0b1011101, // 2: 0 2 3 4 6
        0b1101101, // 3: 0 2 3 5 6
        0b0101110, // 4: 1 2 3 5
        0b1101011, // 5: 0 1 3 5 6
        0b1111010, // 6: 1 3 4 5 6
        0b0100101, // 7: 0 2 5
        0b1111111, // 8
        0b1101111, // 9: 0 1 2 3 5 6
        0b0111111, // A: 0 1 2 3 4 5
        0b1111010, // b: 1 3 4 5 6
        0b1010011, // C: 0 1 4 6
        0b1111100, // d: 2 3 4 5 6
        0b1011011, // E: 0 1 3 4 6
        0b0011011, // F: 0 1 3 4
    };
    // A value outside 0 to 15 has no digit, and with no bit set the display stays dark.
    return nDigit < 0 || nDigit > 15 ? 0u : kBits[nDigit];
}

void PaintLed(QPainter& p, const std::string& kind, int nState, int w, int h) {
    if (kind == "CIRCLE") {
        const QColor c = PaletteColor(nState);
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawEllipse(Box(0, 0, w, h));
    } else if (kind == "RECT") {
        p.fillRect(QRect(0, 0, w, h), PaletteColor(nState));
    } else if (kind == "7SEGMENT") {
        // Paints the whole area first, so segments of the digit shown before don't remain.
        p.fillRect(QRect(0, 0, w, h), PaletteColor(0));
        static constexpr int kSeg[7][4] = {{3, 1, 12, 3},  {1, 1, 3, 7},  {12, 1, 14, 7},
                                           {3, 6, 12, 8},  {1, 7, 3, 14}, {12, 7, 14, 14},
                                           {3, 12, 12, 14}};
        const unsigned bits = SevenSegmentBits(nState);
        for (int i = 0; i < 7; ++i) {
            if ((bits & (1u << i)) == 0)
                continue;
            // Corners are on a 16 x 16 grid, the far one excluded by the - 1. Segment 1 in a 32 x
            // 32 area covers pixels 2 to 5 across and 2 to 13 down.
            const QRect seg(QPoint(kSeg[i][0] * w / 16, kSeg[i][1] * h / 16),
                            QPoint(kSeg[i][2] * w / 16 - 1, kSeg[i][3] * h / 16 - 1));
            p.fillRect(seg, QColor(255, 0, 0));
        }
    }
}

} // namespace panelpaint
