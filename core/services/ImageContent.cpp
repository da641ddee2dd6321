/*
 * Finds a picture's format from its leading bytes, checks from its declared size whether decoding
 * stays within the memory bounds, and reads it into a QImage scaled into a box. For JPEG the check
 * also uses the frame header. read is the entry point: formatOf picks the format, SVG goes to
 * drawSvg (cleaned by SafeSvg, then rendered), and raster formats go through a QImageReader fixed
 * to that format. fitsBounds is checked before any pixel is decoded. ownPng writes an image as PNG
 * carrying a text mark, and isOwnPng looks for that mark among the chunks before the pixel data.
 */
#include "ImageContent.h"

#include "SafeSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <optional>

namespace ImageContent {

namespace {

// Gives false when the data is too short, so callers may test offsets past the end without their
// own size check.
bool startsWith(const QByteArray &data, qsizetype at, const char *magic, qsizetype length)
{
    return data.size() >= at + length && std::equal(magic, magic + length, data.constData() + at);
}

// What the frame header of a JPEG declares, and whether the decoder keeps every coefficient
// of the picture while reading it (a progressive file, or one whose first scan does not
// hold every colour component).
struct JpegFrame
{
    QSize size;
    bool wholeBuffer = false;
    // Bytes for every DCT coefficient held at once: 64 two-byte coefficients per 8x8 block, summed
    // over the components.
    qint64 coefficientBytes = 0;
};

// Reads a big-endian 16-bit value; the caller must ensure that at + 1 lies inside the data.
int be16(const QByteArray &data, qsizetype at)
{
    return (uchar(data.at(at)) << 8) | uchar(data.at(at + 1));
}

std::optional<JpegFrame> jpegFrame(const QByteArray &data)
{
    JpegFrame frame;
    bool seenFrame = false;
    int components = 0;
    struct Sampling
    {
        int h = 1, v = 1;
    };
    QList<Sampling> sampling;
    // Starts past the two-byte start marker, which formatOf has already matched for any data
    // called "jpeg".
    qsizetype at = 2;
    // Each step needs a marker and its two length bytes; data that ends earlier yields a frame
    // only if a frame header was already seen.
    while (at + 4 <= data.size()) {
        if (uchar(data.at(at)) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(data.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Standalone markers carry no length field, so only their two marker bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const int length = be16(data, at + 2);
        // A segment whose declared length runs past the data makes the whole header unreadable.
        if (length < 2 || at + 2 + length > data.size())
            return std::nullopt;
        const qsizetype body = at + 4;
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Only the first frame header counts; later ones are skipped like any other segment.
        if (isFrame && !seenFrame) {
            if (length < 8)
                return std::nullopt;
            seenFrame = true;
            // The header holds the precision byte, then the height, then the width, so the width
            // is read from body + 3.
            frame.size = QSize(be16(data, body + 3), be16(data, body + 1));
            components = uchar(data.at(body + 5));
            if (length < 8 + 3 * components)
                return std::nullopt;
            for (int c = 0; c < components; ++c) {
                // Each component spec is an id, a sampling byte and a table byte. The high nibble
                // is horizontal sampling and the low nibble vertical; a zero factor is taken as 1.
                const uchar factors = uchar(data.at(body + 6 + 3 * c + 1));
                sampling.append({std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
            }
            // Progressive frames: SOF2, SOF6, SOF10, SOF14.
            frame.wholeBuffer = (marker & 0x03) == 0x02;
        } else if (marker == 0xDA) { // the first scan
            if (!seenFrame || length < 3)
                return std::nullopt;
            // The scan header's first byte is its component count; a first scan holding fewer
            // components than the frame forces the decoder to buffer every coefficient.
            if (uchar(data.at(body)) < components)
                frame.wholeBuffer = true;
            // Stops at the first scan, so the compressed data after it is never walked.
            break;
        }
        at += 2 + length;
    }
    if (!seenFrame)
        return std::nullopt;
    int maxH = 1, maxV = 1;
    for (const Sampling &s : std::as_const(sampling)) {
        maxH = std::max(maxH, s.h);
        maxV = std::max(maxV, s.v);
    }
    for (const Sampling &s : std::as_const(sampling)) {
        // For example, a 100x50 single-component 1x1 picture has (100+7)/8 = 13 blocks across and
        // (50+7)/8 = 7 down, so 13*7*64*2 = 11648 bytes.
        const qint64 blocksWide = (qint64(frame.size.width()) * s.h / maxH + 7) / 8;
        const qint64 blocksHigh = (qint64(frame.size.height()) * s.v / maxV + 7) / 8;
        frame.coefficientBytes += blocksWide * blocksHigh * 64 * 2;
    }
    return frame;
}

// Whether reading a raster picture of this format and declared size stays within the
// bounds, when it is read scaled down (`scaled`) or whole.
bool fitsBounds(const QByteArray &data, const QByteArray &format, const QSize &size, bool scaled)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (format == "jpeg") {
        const std::optional<JpegFrame> frame = jpegFrame(data);
        // When the header cannot be parsed, only the pixel bounds below apply.
        if (frame && frame->wholeBuffer && frame->coefficientBytes > maxDecodingBytes)
            return false;
        if (!scaled)
            return pixels * 4 <= maxDecodingBytes;
        // A scaled JPEG read is bounded by its stored pixel count against maxJpegPixels, instead
        // of by four bytes per full-size pixel.
        return pixels <= maxJpegPixels;
    }
    // Every other reader holds the whole picture before it is scaled.
    return pixels * 4 <= maxDecodingBytes;
}

QSize fitted(const QSize &own, const QSize &box, Qt::AspectRatioMode mode)
{
    // An invalid or empty box means no scaling, so the picture keeps its own size.
    if (!box.isValid() || box.isEmpty())
        return own;
    // For example, own 400x200 in a 100x100 box gives 100x50 for fit and 200x100 for cover; the
    // result is never below 1x1.
    return own.scaled(box, mode).expandedTo(QSize(1, 1));
}

} // namespace

namespace {

QImage drawn(QSvgRenderer &renderer, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image here means the allocation failed, and drawSvg reports that as too large.
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace

Picture drawSvg(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    Picture picture;
    picture.format = "svg";
    SafeSvg::Cleaned cleaned = SafeSvg::clean(data);
    // SafeSvg's tooLarge outcome stays tooLarge; every other outcome except cleaned becomes
    // notAnImage.
    if (cleaned.outcome != SafeSvg::Outcome::cleaned) {
        picture.status =
            cleaned.outcome == SafeSvg::Outcome::tooLarge ? Status::tooLarge : Status::notAnImage;
        return picture;
    }
    QSvgRenderer renderer(cleaned.svg);
    QSizeF own = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
    // An SVG without a usable width and height falls back to its viewBox size.
    if (own.isEmpty())
        own = renderer.viewBoxF().size();
    // An unrenderable SVG returns with its status unchanged from construction, and main then
    // answers not-an-image because the status is not read.
    if (!renderer.isValid() || own.isEmpty())
        return picture;
    // Fractional sizes are rounded, and a tiny drawing still reports at least 1x1.
    picture.size = own.toSize().expandedTo(QSize(1, 1));
    const QSize pixels = box.isValid() && !box.isEmpty()
                             ? own.scaled(QSizeF(box), mode).toSize().expandedTo(QSize(1, 1))
                             : picture.size;
    // Checks four bytes per ARGB32 pixel before anything is allocated, so an enormous requested
    // size is refused without trying.
    if (qint64(pixels.width()) * pixels.height() * 4 > maxDecodingBytes) {
        picture.status = Status::tooLarge;
        return picture;
    }
    QImage image = drawn(renderer, pixels);
    // A null image means the allocation failed, so it is reported as too large, not as an
    // unreadable picture.
    if (image.isNull()) {
        picture.status = Status::tooLarge;
        return picture;
    }
    picture.image = std::move(image);
    picture.status = Status::read;
    return picture;
}

QByteArray formatOf(const QByteArray &data)
{
    if (startsWith(data, 0, "\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith(data, 0, "\xFF\xD8\xFF", 3))
        return "jpeg";
    if (startsWith(data, 0, "GIF87a", 6) || startsWith(data, 0, "GIF89a", 6))
        return "gif";
    // "BM", then the file size and two reserved words that are zero.
    if (startsWith(data, 0, "BM", 2) && startsWith(data, 6, "\0\0\0\0", 4))
        return "bmp";
    if (startsWith(data, 0, "RIFF", 4) && startsWith(data, 8, "WEBP", 4))
        return "webp";
    if (startsWith(data, 0, "II*\0", 4) || startsWith(data, 0, "MM\0*", 4))
        return "tiff";
    // An ISO media file whose brand is one of HEIF's.
    if (startsWith(data, 4, "ftyp", 4) && data.size() >= 12) {
        static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc",
                                             "hevx", "mif1", "msf1", "heif"};
        for (const char *brand : brands) {
            if (startsWith(data, 8, brand, 4))
                return "heif";
        }
    }
    // SVG is text, so it is tried only after every binary signature has failed to match.
    if (SafeSvg::isSvg(data))
        return "svg";
    // An empty result means the format is unknown, and read then returns a default Picture.
    return {};
}

namespace {

// The text chunk that marks a PNG as the program's own: keyword, a zero byte, the text.
const QByteArray ownKeyword = QByteArrayLiteral("Software");
const QByteArray ownText = QByteArrayLiteral("Quorvel");

// Reads a big-endian 32-bit value; isOwnPng's loop condition keeps at + 3 inside the data.
quint32 be32(const QByteArray &data, qsizetype at)
{
    return (quint32(uchar(data.at(at))) << 24) | (quint32(uchar(data.at(at + 1))) << 16) |
           (quint32(uchar(data.at(at + 2))) << 8) | quint32(uchar(data.at(at + 3)));
}

} // namespace

QByteArray ownPng(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into png, which grows as the writer emits the file.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Quick to write: a logo is written once and read from memory.
    writer.setCompression(ownPngCompression);
    // The writer stores this as a tEXt chunk holding keyword, zero byte and text, which is exactly
    // the mark isOwnPng compares.
    writer.setText(QString::fromLatin1(ownKeyword), QString::fromLatin1(ownText));
    // A write failure gives an empty array, which main answers as not-an-image.
    if (!writer.write(image))
        return {};
    return png;
}

bool isOwnPng(const QByteArray &data)
{
    if (!startsWith(data, 0, "\x89PNG\r\n\x1a\n", 8))
        return false;
    const QByteArray mark = ownKeyword + '\0' + ownText;
    // The chunks before the pixels.
    for (qsizetype at = 8; at + 12 <= data.size();) {
        const quint32 length = be32(data, at);
        // A length that would run past the data ends the search, so no read goes out of range.
        if (length > quint32(data.size() - at - 12))
            return false;
        const QByteArray type = data.mid(at + 4, 4);
        // The mark is looked for only before the first pixel data; a tEXt chunk after IDAT is not
        // accepted.
        if (type == "IDAT" || type == "IEND")
            return false;
        // The chunk data must equal the whole mark exactly; a longer or shorter text is not a
        // match.
        if (type == "tEXt" && length == quint32(mark.size()) && data.mid(at + 8, length) == mark)
            return true;
        at += 12 + qsizetype(length);
    }
    return false;
}

qint64 bytesWhenReadWhole(const QByteArray &data)
{
    const QByteArray format = formatOf(data);
    // Any other format, or one outside the bounds, gives -1.
    if (format != "png" && format != "jpeg")
        return -1;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // size() reads only the header, so this estimate decodes no pixels.
    const QSize size = reader.size();
    if (!size.isValid() || !fitsBounds(data, format, size, false))
        return -1;
    // For example, a 1000x500 picture gives 1000*500*4 = 2000000 bytes.
    return qint64(size.width()) * size.height() * 4;
}

Picture read(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    const QByteArray format = formatOf(data);
    if (format.isEmpty())
        return {};
    if (format == "svg")
        return drawSvg(data, box, mode);

    Picture picture;
    picture.format = format;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // That format's reader alone: no other is tried on these bytes.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // With auto-transform the reader applies the file's orientation tag to the decoded image.
    reader.setAutoTransform(true);
    // The stored size is in the file's own orientation, before any rotation.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return picture;
    picture.transformation = reader.transformation();
    // For example, stored 400x300 with a 90-degree turn gives picture.size 300x400; a 150x150 fit
    // box then gives wanted 112x150.
    const bool turned = picture.transformation & QImageIOHandler::TransformationRotate90;
    picture.size = turned ? stored.transposed() : stored;
    QSize wanted = fitted(picture.size, box, mode);
    // Only shrinking counts as scaling; a box wider than the picture reads it at its own size,
    // because the reader never enlarges.
    const bool scaled = wanted.width() < picture.size.width();
    // The bounds use the stored size; a turn swaps width and height but leaves the pixel count the
    // same.
    if (!fitsBounds(data, format, stored, scaled)) {
        picture.status = Status::tooLarge;
        return picture;
    }
    // Scaled in the file's own orientation; the orientation tag is applied after.
    if (scaled)
        reader.setScaledSize(turned ? wanted.transposed() : wanted);
    QImage image = reader.read();
    // A decode failure returns with the status unchanged from construction, keeping the format and
    // size already found.
    if (image.isNull())
        return picture;
    picture.image = std::move(image);
    picture.status = Status::read;
    return picture;
}

} // namespace ImageContent
