/*
 * Draws a picture file as a single-colour shape. setSource reads the whole file into memory at
 * once; each paint renders it, as SVG or else as a raster image, into an offscreen mask sized in
 * device pixels, then paints the tint over its opaque parts only. Changing the source or the
 * colour schedules a repaint.
 */
#include "TemplateImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <cmath>

TemplateImage::TemplateImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TemplateImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_data.clear();
    // A qrc URL maps to a resource path (qrc:/icons/a.svg becomes :/icons/a.svg); other schemes
    // use the local file path, which is empty for non-file URLs such as http.
    QString path = source.scheme() == u"qrc" ? u':' + source.path() : source.toLocalFile();
    if (path.isEmpty() && source.scheme().isEmpty())
        path = source.toString();
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        m_data = file.readAll();
    m_isLoaded = !m_data.isEmpty();
    emit sourceChanged();
    update();
}

void TemplateImage::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void TemplateImage::paint(QPainter *painter)
{
    if (m_data.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so the mask covers the whole item: a 24.5-wide item at ratio 2 gives 49 pixels,
    // and at ratio 1.5 it gives 37.
    QImage mask(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(m_data);
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&maskPainter, QRectF(QPointF(0, 0), mask.size()));
        } else {
            const QImage raster = QImage::fromData(m_data);
            maskPainter.drawImage(QRectF(QPointF(0, 0), mask.size()), raster);
        }
        // SourceIn keeps the tint only where the drawn shape has alpha, scaled by that alpha, so
        // every original colour is replaced while antialiased edges stay soft.
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(mask.rect(), m_color);
    }
    // With the ratio set, the device-pixel mask fills the logical rectangle pixel for pixel.
    mask.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(0, 0, width(), height()), mask);
}
