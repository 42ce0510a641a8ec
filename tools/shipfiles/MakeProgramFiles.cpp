// Makes the program folder's generated files at build time: the user manual ORVALE.pdf from
// its Japanese text, the start-up splash and the background bitmaps of the map page. Run under
// the offscreen platform; nothing is drawn on a screen.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

// Lays the HTML text out on A4 pages and writes them as a PDF. An unreadable source is reported on
// stderr and gives false.
bool MakeManual(const QString& strSource, const QString& strPdf) {
    QFile source(strSource);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(strSource));
        return false;
    }
    QTextDocument doc;
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(10);
    // The default font applies to text for which the HTML names no font. The family must contain
    // Japanese glyphs and has to be installed where the build runs.
    doc.setDefaultFont(font);
    // The source is taken as UTF-8, whatever the locale of the build machine.
    doc.setHtml(QString::fromUtf8(source.readAll()));
    QPdfWriter writer(strPdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("ORVALE 利用の手引き"));
    writer.setCreator(QStringLiteral("ORVALE"));
    // The document has no page size of its own, so print() lays it out for the writer's page and
    // splits it there. Page size and margins must therefore be set before this call.
    doc.print(&writer);
    // print() returns nothing, so the result is judged by whether the file is there.
    return QFile::exists(strPdf);
}

// The splash: the product name on a blue gradient with the network it watches.
bool MakeSplash(const QString& strPath) {
    // A new QImage has undefined pixels; the gradient fill below covers the whole area before
    // anything else is drawn.
    QImage image(480, 300, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x1c, 0x3f, 0x7a));
    sky.setColorAt(1, QColor(0x4a, 0x86, 0xc8));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // The alpha of 120 lets the gradient show through the connecting lines.
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    const QPoint nodes[] = {{60, 230}, {150, 190}, {250, 240}, {340, 200}, {420, 250}};
    // Joins each node to the next, so five nodes give four lines. The bound i + 1 keeps the last
    // index inside the array.
    for (size_t i = 0; i + 1 < std::size(nodes); ++i)
        p.drawLine(nodes[i], nodes[i + 1]);
    p.setBrush(QColor(0xf0, 0xd0, 0x40));
    // The discs come after the lines and cover their ends.
    for (const QPoint& pt : nodes)
        p.drawEllipse(pt, 9, 9);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 50, 480, 70), Qt::AlignCenter, QStringLiteral("ORVALE"));
    QFont sub(QStringLiteral("Noto Sans CJK JP"), 14);
    p.setFont(sub);
    p.drawText(QRect(0, 120, 480, 30), Qt::AlignCenter, QStringLiteral("ネットワーク管理"));
    // The painter must be finished before the image it draws on is saved.
    p.end();
    return image.save(strPath, "BMP");
}

// Backgrounds for maps: a plain grid, a soft gradient and a floor plan.
bool MakeBackgrounds(const QString& strFolder) {
    // Creates missing parent folders too and accepts an existing folder. Its result is not used; a
    // folder that could not be made shows up as failed saves.
    QDir().mkpath(strFolder);
    bool bOk = true;
    {
        QImage image(800, 600, QImage::Format_RGB888);
        image.fill(QColor(0xfa, 0xfa, 0xf4));
        QPainter p(&image);
        p.setPen(QColor(0xd8, 0xe0, 0xe8));
        // Steps of 32 from 0 give 25 vertical lines, the last at 768, and 19 horizontal ones, the
        // last at 576.
        for (int x = 0; x < 800; x += 32)
            p.drawLine(x, 0, x, 600);
        for (int y = 0; y < 600; y += 32)
            p.drawLine(0, y, 800, y);
        p.end();
        // The save stands to the left of && so that it runs even after an earlier failure. All
        // three pictures are tried and one failure makes the result false.
        bOk = image.save(strFolder + QStringLiteral("/grid.bmp"), "BMP") && bOk;
    }
    {
        QImage image(800, 600, QImage::Format_RGB888);
        QPainter p(&image);
        // Runs from corner to corner, so the shade changes diagonally.
        QLinearGradient g(0, 0, 800, 600);
        g.setColorAt(0, QColor(0xe8, 0xf2, 0xfc));
        g.setColorAt(1, QColor(0xc8, 0xdc, 0xf0));
        p.fillRect(image.rect(), g);
        p.end();
        bOk = image.save(strFolder + QStringLiteral("/gradient.bmp"), "BMP") && bOk;
    }
    {
        QImage image(800, 600, QImage::Format_RGB888);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 4));
        // The outer wall reaches from 20,20 to 780,580. The thinner inner walls start or end on it
        // or on each other.
        p.drawRect(20, 20, 760, 560);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        p.drawLine(300, 20, 300, 380);
        p.drawLine(20, 380, 560, 380);
        p.drawLine(560, 220, 560, 580);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 14));
        p.drawText(QRect(40, 40, 240, 30), QStringLiteral("サーバ室"));
        p.drawText(QRect(320, 40, 300, 30), QStringLiteral("事務室"));
        p.drawText(QRect(40, 400, 300, 30), QStringLiteral("会議室"));
        p.drawText(QRect(580, 400, 180, 30), QStringLiteral("倉庫"));
        p.end();
        bOk = image.save(strFolder + QStringLiteral("/floor.bmp"), "BMP") && bOk;
    }
    return bOk;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts and text drawing need a QGuiApplication, even with no window. It also takes Qt's own
    // options, such as -platform, out of the arguments before they are counted.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name and four paths.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s MANUAL.html ORVALE.pdf SPLASH.BMP BITMAP-FOLDER\n",
                     argv[0]);
        return 2;
    }
    // The steps run in this order and stop at the first failure, so a failed manual leaves the
    // pictures unmade. The exit code is then 1, while 2 means wrong usage.
    const bool bOk =
        MakeManual(args[1], args[2]) && MakeSplash(args[3]) && MakeBackgrounds(args[4]);
    return bOk ? 0 : 1;
}
