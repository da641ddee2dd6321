#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The work behind the crop view: reading the picked photo upright, the geometry of
// framing it under the square crop frame, and the cropped PNG.
namespace ImageCropEngine {

// Photos larger than this on their long side are read scaled down to it; a logo needs
// no more, and a 50-megapixel photo would otherwise take hundreds of megabytes.
inline constexpr int maxDecodedSide = 4096;
// Vector pictures are drawn in pixels at this long side.
inline constexpr int svgSide = 1024;
// How far the photo can be enlarged beyond filling the frame.
inline constexpr qreal maxZoom = 8.0;

struct DecodedImage
{
    QImage image;      // null when nothing could be read
    QString errorText; // why, for the user; empty when the image was read
};

// Reads encoded image data of a format a logo may be, turned the way the photo was taken
// (its orientation tag applied): a PNG of the program's own making here, any other picture by
// the picture reader (PictureReader::readStored(): it waits for it). An SVG picture is drawn
// at svgSide from what it holds itself (see SafeSvg): pictures and documents it points at are
// left out.
DecodedImage decode(const QByteArray &data);

// The square crop frame centred in a view, `margin` inside its shorter side.
QRectF frameRect(const QSizeF &viewSize, qreal margin);

// The scale at which the image just covers a frame of side `frameSide` (zoom 1).
qreal coverScale(const QSize &imageSize, qreal frameSide);

// The offset of the image centre from the frame centre, in view points, kept so that the
// image always covers the whole frame at the given zoom.
QPointF clampOffset(const QSize &imageSize, qreal frameSide, qreal zoom, const QPointF &offset);

// The part of the image under the frame, in image pixels.
QRectF sourceRect(const QSize &imageSize, qreal frameSide, qreal zoom, const QPointF &offset);

// The pixels of `rect` (in image pixels, clipped to the image) as PNG data; none when the
// rectangle holds no whole pixel or the encoding fails.
std::optional<QByteArray> cropToPng(const QImage &image, const QRectF &rect);

// A crop to be encoded later, off the GUI thread: the picture (shared, never changed) and
// the framed part of it. Encoding a large picture takes seconds.
struct CropRequest
{
    QImage image;
    QRectF rect;
};

// cropToPng() of the request.
std::optional<QByteArray> cropToPng(const CropRequest &request);

// PNG data of a whole image, of the program's own making (ImageContent::ownPng()); none when
// the image is null or cannot be encoded.
std::optional<QByteArray> encodePng(const QImage &image);

} // namespace ImageCropEngine
