#pragma once

#include "PictureReader.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A photo chosen in the picker, on its way to becoming the logo.
namespace PickedPhoto {

// Whether the pick being read has been given up (a newer pick, a cancel): a loader stops
// reading when it says so.
using GivenUp = std::function<bool()>;
// Reads the bytes of a picked file; none when it cannot be read or the pick was given up.
// Called off the GUI thread.
using DataLoader =
    std::function<std::optional<QByteArray>(const QUrl &item, const GivenUp &givenUp)>;

// Reads a local regular file a slice at a time, refusing pipes and devices and stopping once
// the pick is given up.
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

// The picked bytes become the logo in two steps. First, what is refused unread: an empty file,
// or one that is none of the formats the picker offers (PNG, JPEG, GIF, BMP, SVG, and WebP,
// TIFF and HEIF where Qt has a reader for them), judged by the bytes it starts with.
std::optional<Prepared> refusedUnread(const QByteArray &bytes);
// A local file larger than maxFileBytes is refused as too large from its size, unread.
std::optional<Prepared> refusedBySize(const QUrl &item);
// Then the picture is read by the picture reader (PictureReader), in a process of its own, at
// the box of pickedBox(): a raster picture turned upright and scaled down to maxLogoSide, an
// SVG drawn at ImageCropEngine::svgSide from what it holds itself (see SafeSvg). The logo is
// the PNG of the program's own making it hands back; whatever it refuses, or a reader that
// goes past its limits, crashes or cannot be started, is refused with its reason.
QSize pickedBox(const QByteArray &bytes);
Prepared fromPicture(const PictureReader::Picture &picture);

// Both steps, waiting for the picture reader.
Prepared prepare(const QByteArray &bytes);

} // namespace PickedPhoto
