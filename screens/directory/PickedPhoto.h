#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A photo chosen in the picker, on its way to becoming the logo.
namespace PickedPhoto {

// Reads the bytes of a picked file; none when it cannot be read. Called off the GUI
// thread.
using DataLoader = std::function<std::optional<QByteArray>(const QUrl &item)>;

// Reads a local regular file, refusing files larger than maxFileBytes, pipes and devices.
DataLoader fileLoader();
inline constexpr qint64 maxFileBytes = 200LL * 1024 * 1024;

// The long side a logo is kept at; larger photos are read scaled down to it.
inline constexpr int maxLogoSide = 2048;

struct Prepared
{
    // The data to show and store; none when the file is no usable image.
    std::optional<QByteArray> data;
    // Why the file was refused, for the user.
    QString errorText;
};

// The most bytes a picture of this many pixels keeps as they came: one byte a pixel and a
// little for its header, far above what a picture of a logo needs.
qint64 byteBudget(const QSize &pixels);

// Checks that the bytes are an image that can be shown: one of the formats the picker offers
// (PNG, JPEG, GIF, BMP, SVG, and WebP, TIFF and HEIF where Qt has a reader for them), judged
// by its content and read by that format's reader alone, within the bounds of ImageContent. An
// image that is already upright, no larger than maxLogoSide and within byteBudget() keeps its bytes
// as they are; a photo carrying a rotation tag, a larger one (read scaled down by its reader) or
// one with far more bytes than its pixels need is turned upright and stored as JPEG (PNG when it
// has transparency). An SVG picture is drawn in pixels at ImageCropEngine::svgSide, as the crop
// view draws one, from what it holds itself (see SafeSvg) and stored as PNG; one beyond its
// bounds, or one whose drawing would take longer than ImageContent::svgDrawingBudget, is
// refused as too large.
Prepared prepare(const QByteArray &bytes);

} // namespace PickedPhoto
