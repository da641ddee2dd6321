/*
 * Turns encoded bytes into an upright image, works out the geometry of a square crop frame over
 * that image, and encodes the framed pixels as PNG. The view reads the image with decode(), places
 * the frame with frameRect(), and keeps the user's pan inside bounds with clampOffset() as the
 * zoom changes. sourceRect() turns the frame, zoom and offset into image pixels, and cropToPng()
 * encodes them. coverScale() is the shared base scale, and the zoom is applied on top of it.
 */
#include "ImageCropEngine.h"

#include "ImageContent.h"
#include "PictureReader.h"
#include "SafeSvg.h"

#include <QCoreApplication>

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
    // A picture of the program's own making is decoded here; any other by the picture
    // reader, in a process of its own.
    const int side = SafeSvg::isSvg(data) ? svgSide : maxDecodedSide;
    PictureReader::Picture picture =
        PictureReader::readStored(data, QSize(side, side), Qt::KeepAspectRatio);
    switch (picture.status) {
    case PictureReader::Status::read:
        return {std::move(picture.image), QString()};
    case PictureReader::Status::tooLarge:
        return {QImage(), trCrop("This image is too large to open.")};
    case PictureReader::Status::unavailable:
        return {QImage(), PictureReader::unavailableText()};
    case PictureReader::Status::notAnImage:
        // notAnImage, and any status the switch does not list, ends at the generic message below.
        break;
    }
    return {QImage(), trCrop("This file is not an image that can be opened.")};
}

QRectF frameRect(const QSizeF &viewSize, qreal margin)
{
    // The max with 0 keeps the side from going negative when the view is narrower than two
    // margins. For a 400×300 view with a margin of 12, the side is 276 and the frame sits at (62,
    // 12).
    const qreal side =
        std::max<qreal>(0, std::min(viewSize.width(), viewSize.height()) - 2 * margin);
    return {(viewSize.width() - side) / 2, (viewSize.height() - side) / 2, side, side};
}

qreal coverScale(const QSize &imageSize, qreal frameSide)
{
    // Returning 1 for an empty image or frame keeps the divisions below from dividing by zero.
    if (imageSize.isEmpty() || frameSide <= 0)
        return 1;
    return std::max(frameSide / imageSize.width(), frameSide / imageSize.height());
}

QPointF clampOffset(const QSize &imageSize, qreal frameSide, qreal zoom, const QPointF &offset)
{
    if (imageSize.isEmpty() || frameSide <= 0)
        return {};
    // Zoom is clamped to at least 1, so the image never shrinks below covering the frame. A
    // 2000×1000 image in a 276 frame scales by 0.276 to 552×276, so x may move ±138 and y not at
    // all.
    const qreal scale = coverScale(imageSize, frameSide) * std::clamp(zoom, 1.0, maxZoom);
    const qreal freeX = std::max<qreal>(0, (imageSize.width() * scale - frameSide) / 2);
    const qreal freeY = std::max<qreal>(0, (imageSize.height() * scale - frameSide) / 2);
    // A NaN or infinite offset is treated as centred.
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
    // The same example at zoom 1 gives a side of 1000 image pixels. With no offset, the rect is
    // (500, 0, 1000, 1000).
    const qreal side = frameSide / scale;
    const QPointF centre(imageSize.width() / 2.0 - clamped.x() / scale,
                         imageSize.height() / 2.0 - clamped.y() / scale);
    // Clipping absorbs rounding that would push the rect a fraction outside the image.
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side)
        .intersected(QRectF(QPointF(0, 0), QSizeF(imageSize)));
}

std::optional<QByteArray> encodePng(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data = ImageContent::ownPng(image);
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

std::optional<QByteArray> cropToPng(const QImage &image, const QRectF &rect)
{
    if (image.isNull() || !rect.isValid())
        return std::nullopt;
    // toRect() rounds to whole pixels, which can fall partly outside the image or be empty.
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
