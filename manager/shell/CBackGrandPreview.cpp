/*
 * Holds either a picture or a plain colour and paints it over the whole widget. Painting goes
 * through Render, so pixels read from Render match the screen.
 */
#include "manager/shell/CBackGrandPreview.h"

#include <QPainter>

CBackGrandPreview::CBackGrandPreview(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("1009"));
    setMinimumSize(240, 160);
}

void CBackGrandPreview::SetImage(const QImage& image) {
    m_image = image;
    update();
}

void CBackGrandPreview::SetColor(const QColor& color) {
    m_image = QImage();
    m_color = color;
    update();
}

QImage CBackGrandPreview::Render() const {
    // A widget of zero size still yields a 1x1 picture, so pixel (0, 0) exists.
    QImage out(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&out);
    if (m_image.isNull())
        painter.fillRect(out.rect(), m_color);
    else
        painter.drawImage(out.rect(), m_image);
    return out;
}

void CBackGrandPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}
