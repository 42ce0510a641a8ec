/*
 * Draws the icon separately for 16, 32 and 48 pixels, so none of these is a scaled copy; QPixmap
 * needs the GUI application object to exist first.
 */
#include "manager/res/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Paint(int n) {
    QPixmap pixmap(n, n);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are on a 32-unit grid: at n = 48, s is 1.5 and the circle spans 3 to 45.
    const qreal s = n / 32.0;
    p.setPen(QPen(QColor(30, 60, 120), 2 * s));
    p.setBrush(QColor(40, 110, 200));
    p.drawEllipse(QRectF(2 * s, 2 * s, 28 * s, 28 * s));
    // Three nodes joined by lines: a map.
    p.setPen(QPen(Qt::white, 2 * s));
    const QPointF a(10 * s, 11 * s), b(22 * s, 11 * s), c(16 * s, 22 * s);
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.drawLine(c, a);
    p.setBrush(QColor(120, 220, 120));
    for (const QPointF& pt : {a, b, c})
        p.drawEllipse(pt, 3 * s, 3 * s);
    return pixmap;
}

} // namespace

QIcon VirelAppIcon() {
    QIcon icon;
    for (int n : {16, 32, 48})
        icon.addPixmap(Paint(n));
    return icon;
}
