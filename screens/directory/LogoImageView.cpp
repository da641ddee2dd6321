#include "LogoImageView.h"

#include "ImageCropEngine.h"

#include <QPainter>
#include <QPainterPath>

LogoImageView::LogoImageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LogoImageView::setImageData(const QByteArray &data)
{
    if (data == m_imageData && !m_image.isNull() == !data.isEmpty())
        return;
    m_imageData = data;
    m_image = data.isEmpty() ? QImage() : ImageCropEngine::decode(data).image;
    emit imageDataChanged();
    update();
}

void LogoImageView::setFill(bool fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    emit fillChanged();
    update();
}

void LogoImageView::setCircular(bool circular)
{
    if (circular == m_circular)
        return;
    m_circular = circular;
    emit circularChanged();
    update();
}

void LogoImageView::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF box(width(), height());
    const QSizeF shown =
        QSizeF(m_image.size())
            .scaled(box, m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_circular) {
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(0, 0), box));
        painter->setClipPath(circle);
    } else {
        painter->setClipRect(QRectF(QPointF(0, 0), box));
    }
    painter->drawImage(target, m_image);
}
