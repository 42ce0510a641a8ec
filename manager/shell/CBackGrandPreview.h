#pragma once
// The preview area of the background page: a picture stretched over it, or a plain colour.
#include <QImage>
#include <QWidget>

class CBackGrandPreview : public QWidget {
public:
    explicit CBackGrandPreview(QWidget* pParent = nullptr);
    void SetImage(const QImage& image);
    void SetColor(const QColor& color);
    // What the preview shows, at its own size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_image;
    QColor m_color = Qt::white;
};
