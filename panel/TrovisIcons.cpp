/*
 * Draws the viewer's icons in code, so no image files are needed. EventLevelIcon picks from three
 * lamps made by Lamp, and TrovisProgramIcon paints a new picture on each call.
 */
#include "panel/TrovisIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Lamp(const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(5, 4.5, 4, 3));
    return pm;
}

} // namespace

QIcon EventLevelIcon(int nLevel) {
    // Built once, on the first call; pixmaps need the GUI application to exist by then.
    static const QIcon icons[3] = {QIcon(Lamp(QColor(0, 176, 0))), QIcon(Lamp(QColor(230, 200, 0))),
                                   QIcon(Lamp(QColor(220, 0, 0)))};
    // Levels outside 0 to 2 get the red lamp, so both -1 and 3 look like level 2.
    return icons[nLevel < 0 || nLevel > 2 ? 2 : nLevel];
}

QIcon TrovisProgramIcon() {
    // A small device front: a dark plate with a row of coloured ports.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(0, 0, 127));
    p.drawRoundedRect(QRect(1, 8, 29, 16), 2, 2);
    const QColor ports[4] = {QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 0, 0),
                             QColor(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(ports[i]);
        // Left edges fall at 4, 10, 16 and 22, inside the plate.
        p.drawRect(QRect(4 + i * 6, 12, 5, 8));
    }
    return QIcon(pm);
}
