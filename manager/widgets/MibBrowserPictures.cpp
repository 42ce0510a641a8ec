/*
 * Paints one picture per call: two boxes from DrawAgent in a colour chosen by the id, then a mark
 * between them. Only id 196 looks at nFrame.
 */
#include "manager/widgets/MibBrowserPictures.h"

#include <QPainter>

namespace {

void DrawAgent(QPainter& p, const QColor& body) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(body);
    p.drawRoundedRect(QRect(6, 10, 28, 28), 4, 4);  // manager
    p.drawRoundedRect(QRect(94, 10, 28, 28), 4, 4); // agent
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRect(10, 14, 20, 12));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRect(98, 14 + i * 7, 20, 4));
}

} // namespace

QPixmap MibBrowserPicture(int nId, int nFrame) {
    QPixmap pix(128, 48);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    switch (nId) {
    case 196: {
        DrawAgent(p, QColor(90, 140, 210));
        // Integer division gives 52 / 7 = 7 pixels a frame, so x runs from 38 to 80 and an 8 pixel
        // dot ends at 88, short of the right box at 94.
        const int nStep = 52 / kMibBrowserFrames;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // The dots stay two frames apart and wrap: in frame 6 they stand at 80, 45 and 59.
            int x = 38 + ((nFrame + i * 2) % kMibBrowserFrames) * nStep;
            p.setBrush(QColor(255, 180 - i * 40, 0));
            p.drawEllipse(QRect(x, 20, 8, 8));
        }
        break;
    }
    case 197:
        DrawAgent(p, QColor(200, 200, 120));
        p.setPen(QPen(QColor(200, 40, 40), 3));
        p.drawLine(56, 16, 72, 32);
        p.drawLine(72, 16, 56, 32);
        break;
    case 203:
        DrawAgent(p, QColor(90, 180, 90));
        p.setPen(QPen(QColor(20, 140, 20), 3));
        p.drawLine(54, 24, 62, 32);
        p.drawLine(62, 32, 76, 14);
        break;
    // Id 200 has no case of its own and is drawn here, as is any unknown id.
    default:
        DrawAgent(p, QColor(160, 160, 160));
        p.setPen(QPen(QColor(120, 120, 120), 2, Qt::DashLine));
        p.drawLine(38, 24, 90, 24);
        break;
    }
    return pix;
}
