#include "ImageCropEngine.h"

#include "ImageContent.h"
#include "SafeSvg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace ImageCropEngine {

namespace {

QString trCrop(const char *text)
{
    return QCoreApplication::translate("ImageCropper", text);
}

} // namespace

DecodedImage decode(const QByteArray &data)
{
    if (data.isEmpty())
        return {QImage(), trCrop("No image was chosen.")};

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Vector pictures are drawn here, never by the image reader, which would follow what
    // they point at; a compressed one cannot be looked into and is refused.
    // The crop view draws on the GUI thread: an SVG that would hold it up is refused.
    if (SafeSvg::isSvg(data) || reader.format() == "svg") {
        ImageContent::Picture drawn =
            ImageContent::drawSvg(data, QSize(svgSide, svgSide), Qt::KeepAspectRatio,
                                  ImageContent::svgDrawingBudgetOnGuiThread);
        if (drawn.status == ImageContent::Status::tooLarge)
            return {QImage(), trCrop("This image is too large to open.")};
        if (drawn.image.isNull())
            return {QImage(), trCrop("This file is not an image that can be opened.")};
        return {std::move(drawn.image), QString()};
    }
    if (!reader.canRead() || reader.format() == "svgz")
        return {QImage(), trCrop("This file is not an image that can be opened.")};

    const QSize size = reader.size();
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > maxSourcePixels)
            return {QImage(), trCrop("This image is too large to open.")};
        const int longSide = std::max(size.width(), size.height());
        if (longSide > maxDecodedSide) {
            // Scaled in the file's own orientation; the orientation tag is applied after.
            reader.setScaledSize(size.scaled(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), trCrop("This file is not an image that can be opened.")};
    return {std::move(image), QString()};
}

QRectF frameRect(const QSizeF &viewSize, qreal margin)
{
    const qreal side =
        std::max<qreal>(0, std::min(viewSize.width(), viewSize.height()) - 2 * margin);
    return {(viewSize.width() - side) / 2, (viewSize.height() - side) / 2, side, side};
}

qreal coverScale(const QSize &imageSize, qreal frameSide)
{
    if (imageSize.isEmpty() || frameSide <= 0)
        return 1;
    return std::max(frameSide / imageSize.width(), frameSide / imageSize.height());
}

QPointF clampOffset(const QSize &imageSize, qreal frameSide, qreal zoom, const QPointF &offset)
{
    if (imageSize.isEmpty() || frameSide <= 0)
        return {};
    const qreal scale = coverScale(imageSize, frameSide) * std::clamp(zoom, 1.0, maxZoom);
    const qreal freeX = std::max<qreal>(0, (imageSize.width() * scale - frameSide) / 2);
    const qreal freeY = std::max<qreal>(0, (imageSize.height() * scale - frameSide) / 2);
    const qreal x = std::isfinite(offset.x()) ? offset.x() : 0;
    const qreal y = std::isfinite(offset.y()) ? offset.y() : 0;
    return {std::clamp(x, -freeX, freeX), std::clamp(y, -freeY, freeY)};
}

QRectF sourceRect(const QSize &imageSize, qreal frameSide, qreal zoom, const QPointF &offset)
{
    if (imageSize.isEmpty() || frameSide <= 0)
        return {};
    const qreal scale = coverScale(imageSize, frameSide) * std::clamp(zoom, 1.0, maxZoom);
    const QPointF clamped = clampOffset(imageSize, frameSide, zoom, offset);
    const qreal side = frameSide / scale;
    const QPointF centre(imageSize.width() / 2.0 - clamped.x() / scale,
                         imageSize.height() / 2.0 - clamped.y() / scale);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side)
        .intersected(QRectF(QPointF(0, 0), QSizeF(imageSize)));
}

std::optional<QByteArray> encodePng(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || data.isEmpty())
        return std::nullopt;
    return data;
}

std::optional<QByteArray> cropToPng(const QImage &image, const QRectF &rect)
{
    if (image.isNull() || !rect.isValid())
        return std::nullopt;
    const QRect pixels = rect.toRect().intersected(image.rect());
    if (pixels.isEmpty())
        return std::nullopt;
    return encodePng(image.copy(pixels));
}

std::optional<QByteArray> cropToPng(const CropRequest &request)
{
    return cropToPng(request.image, request.rect);
}

} // namespace ImageCropEngine
