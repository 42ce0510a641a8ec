/*
 * Paints the viewer's icons at run time with QPainter, so no image files are involved. Pixmaps
 * need a running QGuiApplication, so neither icon function may be called before it exists.
 */
#include "traffic/TrafficIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Ball(const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre (6, 6) lies up and left of the ball's centre (8, 8), which places the
    // highlight there.
    QRadialGradient g(QPointF(6, 6), 9);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(120));
    p.setBrush(g);
    p.setPen(QPen(colour.darker(180), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pm;
}

} // namespace

// The balls are painted once, on the first call, and then reused. A level outside 0 to 2 yields an
// empty icon.
QIcon TrafficEventIcon(int nLevel) {
    static const QIcon icons[3] = {QIcon(Ball(QColor(0, 170, 0))), QIcon(Ball(QColor(230, 200, 0))),
                                   QIcon(Ball(QColor(210, 0, 0)))};
    return nLevel >= 0 && nLevel < 3 ? icons[nLevel] : QIcon();
}

QIcon TrafficAppIcon() {
    // A small chart: black face, green frame, a red and a yellow trace.
    QPixmap pm(32, 32);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 192, 0), 2));
    p.drawRect(QRectF(1, 1, 30, 30));
    p.setPen(QPen(QColor(255, 0, 0), 2));
    const QPointF red[] = {{4, 24}, {10, 18}, {15, 21}, {21, 9}, {28, 12}};
    p.drawPolyline(red, 5);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    const QPointF yellow[] = {{4, 28}, {11, 26}, {17, 27}, {23, 20}, {28, 22}};
    p.drawPolyline(yellow, 5);
    return QIcon(pm);
}
