/*
 * Shows a photo under a square frame inset by the margin, lets pan and zoom move it, and hands out
 * the framed part of the full-size image for cropping. setImageData() either decodes at once or
 * starts a decode on a worker thread, and a generation counter drops any result that arrives after
 * a newer call. show() keeps the full image for the crop and a copy at most previewSide on a side
 * for painting. Every framing change goes through applyFraming(), which clamps zoom and offset,
 * notifies and repaints.
 */
#include "CropImageView.h"

#include "ImageContent.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The picture is drawn from a copy no larger than this; the crop uses the full image.
constexpr int previewSide = 2048;
} // namespace

CropImageView::CropImageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CropImageView::setImageData(const QByteArray &data)
{
    m_imageData = data;
    // The counter is bumped before the early return, so a worker decode from an earlier call is
    // discarded even when this call decodes at once.
    const int generation = ++m_generation;
    // Nothing to read elsewhere: no data, no picture at all, a picture of the program's own.
    if (ImageContent::formatOf(data).isEmpty() || ImageContent::isOwnPng(data)) {
        m_isLoading = false;
        show(ImageCropEngine::decode(data));
        emit imageDataChanged();
        return;
    }
    // While the worker reads, the old picture, preview and error are dropped and the framing
    // reset, so nothing stale is painted and hasImage reads false.
    m_isLoading = true;
    m_image = QImage();
    m_preview = QImage();
    m_errorText.clear();
    emit imageDataChanged();
    emit imageChanged();
    resetFraming();
    using Decoded = ImageCropEngine::DecodedImage;
    auto *watcher = new QFutureWatcher<Decoded>(this);
    // The watcher is parented to this view and deletes itself after its one delivery; the captured
    // generation tells whether a newer call has replaced this one since.
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_isLoading = false;
        show(watcher->result());
    });
    // The lambda captures its own copy of the bytes, so later writes to m_imageData don't reach
    // the worker.
    watcher->setFuture(QtConcurrent::run([data] { return ImageCropEngine::decode(data); }));
}

void CropImageView::show(ImageCropEngine::DecodedImage decoded)
{
    m_errorText = decoded.errorText;
    m_image = std::move(decoded.image);
    // Only an oversized picture is scaled down, keeping its shape: 4000×3000 becomes 2048×1536,
    // while 1000×800 is used as it is.
    m_preview = m_image.width() > previewSide || m_image.height() > previewSide
                    ? m_image.scaled(previewSide, previewSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation)
                    : m_image;
    emit imageChanged();
    // An offset left over from the previous picture may not fit this one, so the framing starts
    // over.
    resetFraming();
}

void CropImageView::setImage(const QImage &image)
{
    // Bumping the generation makes any decode still under way be discarded when it finishes.
    ++m_generation;
    m_isLoading = false;
    m_imageData.clear();
    m_image = image;
    m_preview = image;
    m_errorText.clear();
    emit imageDataChanged();
    emit imageChanged();
    resetFraming();
}

void CropImageView::setMargin(qreal margin)
{
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    emit marginChanged();
    // A new margin changes the frame's width, so the current offset is clamped again against the
    // new limits.
    applyFraming(m_zoom, m_offset);
}

QRectF CropImageView::frameRect() const
{
    return ImageCropEngine::frameRect(size(), m_margin);
}

QRectF CropImageView::cropRect() const
{
    // The crop is computed against the full image's size, and paint() scales by the same size, so
    // what is framed on screen is what gets cropped.
    return ImageCropEngine::sourceRect(m_image.size(), frameRect().width(), m_zoom, m_offset);
}

void CropImageView::setZoom(qreal zoom)
{
    applyFraming(zoom, m_offset);
}

void CropImageView::setOffset(const QPointF &offset)
{
    applyFraming(m_zoom, offset);
}

void CropImageView::applyFraming(qreal zoom, const QPointF &offset)
{
    // A NaN or infinite zoom falls back to 1, and zoom stays between 1 and maxZoom; the offset is
    // clamped afterwards because its allowed range depends on that zoom.
    const qreal z = std::isfinite(zoom) ? std::clamp(zoom, 1.0, ImageCropEngine::maxZoom) : 1.0;
    const QPointF o = ImageCropEngine::clampOffset(m_image.size(), frameRect().width(), z, offset);
    m_zoom = z;
    m_offset = o;
    emit framingChanged();
    update();
}

void CropImageView::panBy(qreal dx, qreal dy)
{
    applyFraming(m_zoom, m_offset + QPointF(dx, dy));
}

void CropImageView::zoomBy(qreal factor, const QPointF &centre)
{
    if (!std::isfinite(factor) || factor <= 0)
        return;
    const qreal newZoom = std::clamp(m_zoom * factor, 1.0, ImageCropEngine::maxZoom);
    // The ratio actually applied after clamping: already at maxZoom, a factor of 2 gives 1 and the
    // offset stays as it is.
    const qreal applied = newZoom / m_zoom;
    // Keep the picture point under `centre` where it is: the offset is measured from the
    // frame centre, so it grows with the zoom around that point.
    const QPointF frameCentre = frameRect().center();
    const QPointF fromCentre = centre - frameCentre;
    // From zoom 1 to 2 with the pinch 50 right of the frame centre and offset 0: 50 + (0 − 50) × 2
    // = −50, so the picture shifts left by 50.
    const QPointF newOffset = fromCentre + (m_offset - fromCentre) * applied;
    applyFraming(newZoom, newOffset);
}

void CropImageView::resetFraming()
{
    applyFraming(1, QPointF());
}

QVariant CropImageView::cropRequest() const
{
    // A null QVariant lets QML test the result against null.
    if (m_image.isNull())
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(ImageCropEngine::CropRequest{m_image, cropRect()});
}

void CropImageView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The frame follows the item's size, so a resize re-clamps the offset; a pure move leaves the
    // framing alone.
    if (newGeometry.size() != oldGeometry.size())
        applyFraming(m_zoom, m_offset);
}

void CropImageView::paint(QPainter *painter)
{
    const QRectF frame = frameRect();
    painter->fillRect(boundingRect(), Qt::black);
    if (!m_preview.isNull() && frame.width() > 0) {
        // The scale comes from the full image's size while the preview is drawn stretched to the
        // target, so a reduced preview lands at the same place and size.
        const qreal scale = ImageCropEngine::coverScale(m_image.size(), frame.width()) * m_zoom;
        const QSizeF shown(m_image.width() * scale, m_image.height() * scale);
        const QPointF centre = frame.center() + m_offset;
        const QRectF target(centre.x() - shown.width() / 2, centre.y() - shown.height() / 2,
                            shown.width(), shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, m_preview);
    }
    // Dim what lies outside the frame, and outline the frame.
    QPainterPath outside;
    outside.addRect(boundingRect());
    QPainterPath inside;
    inside.addRect(frame);
    painter->fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel line on pixel centres just inside the frame.
    painter->drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}
