/*
 * Paints what lies beneath the map's icons in passes that cover one another: background colour,
 * scaled bitmap, bus and ring segments, lines and last the state squares. PaintBackground runs
 * them in that order and keeps the loaded bitmap and its path in step from one paint to the next.
 * The passes subtract the scroll origin from map positions to get client coordinates, and lines
 * and squares get their colours through StateColor.
 */
#include "manager/shell/CMapPainter.h"

#include "common/dib/CDib.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/SetupValues.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdio>

namespace mappaint {

QColor ParseBackColor(const std::string& strText) {
    std::string text = strText;
    // The scan format splits the numbers at white space, so "255,128,0" has to become "255 128 0"
    // first.
    std::replace(text.begin(), text.end(), ',', ' ');
    int r = 0;
    int g = 0;
    int b = 0;
    if (std::sscanf(text.c_str(), "%d %d %d", &r, &g, &b) < 3) {
        // A short text such as "10,20" has already set r and g, so all three are overwritten to
        // give plain white.
        r = g = b = 255;
    }
    return QColor(r & 0xFF, g & 0xFF, b & 0xFF);
}

QColor StateColor(int32_t nCode) {
    const int32_t c = CVIRELDoc::GetStateColor(nCode);
    // The invalid colour is a signal to the callers: DrawLines turns it into black, DrawStateMarks
    // leaves the square out.
    if (c < 0)
        return QColor();
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect StateMarkRect(const QRect& rcIcon) {
    QRect rc = rcIcon;
    if (rc.width() > rc.height()) {
        // A 48 by 32 icon gives d = 6 and a square 36 wide, four more than the height. The
        // subtraction of 2 makes d negative when the sides differ by less than four.
        const int d = (rc.width() - rc.height()) / 2 - 2;
        rc.setLeft(rc.left() + d);
        rc.setRight(rc.right() - d);
    }
    return rc;
}

void PaintBackground(QPainter& painter, const QRect& rcClient, CVIRELDoc& doc, CDib& dib,
                     std::string& strDibPath, const QPoint& origin,
                     const std::vector<tagMapItem>& items, const QRect& rcDirty) {
    painter.fillRect(rcClient, ParseBackColor(doc.m_strBackColor));
    if (!doc.m_strBackground.empty()) {
        // A map opened or a bitmap chosen since the last load: load again.
        bool bReady = dib.IsValid() && strDibPath == doc.m_strBackground;
        if (!bReady) {
            bReady = dib.Load(doc.m_strBackground);
            // The path is recorded only after a successful load, so later paints reuse dib until
            // the document names another bitmap. After a failure both paths are empty and the next
            // paint does not try the load again.
            strDibPath = bReady ? doc.m_strBackground : std::string();
            if (!bReady)
                doc.m_strBackground.clear(); // not marked modified: the file may come back
        }
        if (bReady) {
            const int nScale = doc.m_nBackgroundScale;
            const QRect rc(-origin.x(), -origin.y(), dib.Width() * nScale, dib.Height() * nScale);
            if (!rc.isEmpty())
                dib.Paint(painter, rc);
        }
    }
    DrawTapSegments(painter, doc, origin);
    DrawLines(painter, doc, origin, setup::GetLineWidth());
    DrawStateMarks(painter, doc, origin, items, rcDirty);
}

void DrawTapSegments(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin) {
    QPen pen(QColor(127, 127, 127), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    auto centre = [&origin](const CInterface& tap) {
        // Adding 16 on both axes moves from the stored position to the centre; DrawLines uses the
        // same offset, so lines meet the segments at the taps.
        return QPoint(tap.m_x - origin.x() + 16, tap.m_y - origin.y() + 16);
    };
    for (const auto& [name, pObject] : doc.m_objectMap) {
        if (!pObject->IsBusRing() || pObject->m_interfaces.empty())
            continue;
        const auto& taps = pObject->m_interfaces;
        for (size_t i = 1; i < taps.size(); ++i)
            painter.drawLine(centre(*taps[i - 1]), centre(*taps[i]));
        // A ring is closed from its last tap back to the first; with two taps this retraces the
        // only segment.
        if (pObject->m_strKind == "RING")
            painter.drawLine(centre(*taps.back()), centre(*taps.front()));
    }
}

void DrawLines(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin, int nDefaultWidth) {
    for (const auto& pLine : doc.m_lineList) {
        const CVIRELLine& line = *pLine;
        if (line.m_strObject1.empty() || line.m_strObject2.empty())
            continue;
        const tagPoint p1 = doc.GetEndPosition(line.m_strObject1, line.m_strInterface1);
        const tagPoint p2 = doc.GetEndPosition(line.m_strObject2, line.m_strInterface2);
        // A position beyond 9999 marks an end that cannot be drawn, and the whole line is left
        // out.
        if (p1.x > 9999 || p2.x > 9999)
            continue;
        int32_t s1 = doc.GetEndState(line.m_strObject1, line.m_strInterface1);
        int32_t s2 = doc.GetEndState(line.m_strObject2, line.m_strInterface2);
        // State 8 takes over the state of the other end: 8 and 3 colour both halves as 3, while 8
        // at both ends counts as 0.
        if (s1 == 8 && s2 == 8) {
            s1 = s2 = 0;
        } else if (s1 == 8) {
            s1 = s2;
        } else if (s2 == 8) {
            s2 = s1;
        }
        const QPoint a(p1.x - origin.x() + 16, p1.y - origin.y() + 16);
        const QPoint b(p2.x - origin.x() + 16, p2.y - origin.y() + 16);
        const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        // A dotted line is stored with width 1 (the old pens could not be wider); it is drawn
        // at the map's line size like a solid line of the default width.
        const bool bDotted = line.m_nStyle != 0;
        const int nWidth = line.m_nWidth != 0 && !bDotted ? line.m_nWidth : nDefaultWidth;
        const Qt::PenStyle style = bDotted ? Qt::DotLine : Qt::SolidLine;
        // A state without a colour (monitoring off) draws that half black.
        auto pen = [&](int32_t nState) {
            QColor colour = StateColor(nState);
            if (!colour.isValid())
                colour = Qt::black;
            // The pen is at least one pixel wide, and the flat cap stops each half at the midpoint
            // so that its colour does not run into the other.
            return QPen(colour, std::max(nWidth, 1), style, Qt::FlatCap);
        };
        painter.setPen(pen(s1));
        painter.drawLine(a, mid);
        painter.setPen(pen(s2));
        painter.drawLine(mid, b);
    }
}

void DrawStateMarks(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin,
                    const std::vector<tagMapItem>& items, const QRect& rcDirty) {
    for (const tagMapItem& item : items) {
        if (!item.IsObject() || !item.IconRect().translated(-origin).intersects(rcDirty))
            continue;
        // These four states get no square, even where the state table has a colour for them.
        const int32_t nState = doc.GetObjectState(item.strText);
        if (nState == 0 || nState == 6 || nState == 7 || nState == 8)
            continue;
        const QColor colour = StateColor(nState);
        if (!colour.isValid())
            continue;
        const QRect rc = StateMarkRect(item.IconRect().translated(-origin));
        painter.fillRect(rc, colour);
        // One-pixel 3D frame: light top-left, dark bottom-right.
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.drawLine(rc.topLeft(), rc.topRight());
        painter.drawLine(rc.topLeft(), rc.bottomLeft());
        // The dark edges come last, so the two corners they share with the light edges end up
        // dark.
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.drawLine(rc.bottomLeft(), rc.bottomRight());
        painter.drawLine(rc.topRight(), rc.bottomRight());
    }
}

} // namespace mappaint
