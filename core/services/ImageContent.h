#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

// Pictures from outside (a picked logo, a logo stored by an older version of the program)
// are judged by what their bytes hold, never by a file name or a declared type, and are
// read only by the reader of that one format, within bounds of memory: a file that claims to
// be a picture must not reach another image reader (Qt's PDF reader draws a document of any
// cost), and a few bytes declaring a huge picture must not take the memory of its pixels.
// read() runs in the picture reader (core/picturereader), never in the window's process, which
// decodes only PNGs of its own making (ownPng()).
namespace ImageContent {

// The picture formats a logo may be, by the bytes they start with, under the names
// QImageReader gives them: "png", "jpeg", "gif", "bmp", "webp", "tiff", "heif" and "svg"
// (plain SVG, leading blanks and a byte order mark allowed). Empty for anything else: a PDF,
// a compressed SVG, text.
QByteArray formatOf(const QByteArray &data);

// The most memory a picture may take while it is read: a picture read whole (any format
// but JPEG) at four bytes a pixel, or the coefficients a JPEG read in several scans keeps
// for the whole picture (a progressive JPEG).
inline constexpr qint64 maxDecodingBytes = 128LL * 1024 * 1024;
// The most pixels a JPEG read in one scan may declare; it is read scaled down in steps.
inline constexpr qint64 maxJpegPixels = 250'000'000;

// The processor time the picture reader may take for one picture, in seconds (it sets the
// limit on itself; the window ends it a few seconds of wall-clock time past it).
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every step takes two or three times as long.
inline constexpr int readerProcessorSeconds = 6;
#else
inline constexpr int readerProcessorSeconds = 3;
#endif

// The memory a PNG or JPEG takes when it is read whole, at its own size (as a picture inside
// an SVG is, PNG and JPEG pixels being the only pictures an SVG logo may hold); -1 for
// anything else, or when that is beyond maxDecodingBytes.
qint64 bytesWhenReadWhole(const QByteArray &data);

enum class Status { read, notAnImage, tooLarge };

struct Picture
{
    Status status = Status::notAnImage;
    // The pixels, upright (the orientation tag applied); null unless read.
    QImage image;
    // The picture's own size, upright: an SVG's default size, a raster's declared size.
    QSize size;
    // The orientation tag the file carries.
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    // The format by content (see formatOf()).
    QByteArray format;
};

// Reads a picture of one of the formats of formatOf() at the size `box` asks for: its own
// size scaled into `box` by `mode` (KeepAspectRatio: inside it; KeepAspectRatioByExpanding:
// covering it). A raster picture is only ever scaled down, by its reader while reading; an
// SVG is drawn at that size from what it holds itself (see SafeSvg). An invalid `box` reads
// a raster picture at its own size. A picture beyond the bounds above, or an SVG beyond
// SafeSvg's, is refused unread.
Picture read(const QByteArray &data, const QSize &box,
             Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// An SVG (plain, as formatOf() takes it) drawn as read() draws one: at its own size scaled
// into `box` by `mode` (an invalid `box`: at its own size), from what it holds itself (see
// SafeSvg), refused as too large beyond SafeSvg's bounds or maxDecodingBytes. What it costs
// to draw is bounded by the process it is drawn in (see PictureReader).
Picture drawSvg(const QByteArray &data, const QSize &box,
                Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The pixels as a PNG of the program's own making: marked as such (isOwnPng()), upright, with
// no other chunk of data. Empty when the image is null or cannot be encoded.
QByteArray ownPng(const QImage &image);
// How much those PNGs are compressed, on Qt's scale of 0 to 100: written in half the time of
// the default, a fifth larger.
inline constexpr int ownPngCompression = 50;
// Whether the bytes are a PNG of the program's own making (ownPng()): only those are decoded
// in the window's process; any other picture is read by the helper (see PictureReader).
bool isOwnPng(const QByteArray &data);

} // namespace ImageContent
