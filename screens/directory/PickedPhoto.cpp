#include "PickedPhoto.h"

#include "ImageContent.h"
#include "ImageCropEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace PickedPhoto {

DataLoader fileLoader()
{
    return [](const QUrl &item) -> std::optional<QByteArray> {
        const QString path = item.isLocalFile() ? item.toLocalFile() : item.toString();
        // Only a regular file: a pipe would block the read until someone writes to it, and a
        // device such as /dev/zero never ends.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
            return std::nullopt;
        // The size can change under the reader: one byte beyond the limit tells it.
        QByteArray bytes = file.read(maxFileBytes + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
            return std::nullopt;
        return bytes;
    };
}

qint64 byteBudget(const QSize &pixels)
{
    return qint64(pixels.width()) * pixels.height() + 64 * 1024;
}

Prepared prepare(const QByteArray &bytes)
{
    const auto refuse = [](const char *text) {
        return Prepared{std::nullopt, QCoreApplication::translate("PickedPhoto", text)};
    };
    const char *const notAnImage = "The chosen file is not an image that can be opened. Please "
                                   "choose a photo or a picture file.";
    if (bytes.isEmpty())
        return refuse("The chosen file is empty. Please choose an image.");

    // Only the formats the picker offers, judged by the bytes, each read by its own reader:
    // a vector picture becomes pixels here, drawn from what it holds itself; a raster picture
    // is read no larger than it is kept.
    const QByteArray format = ImageContent::formatOf(bytes);
    if (format.isEmpty())
        return refuse(notAnImage);
    const bool vector = format == "svg";
    const int side = vector ? ImageCropEngine::svgSide : maxLogoSide;
    ImageContent::Picture picture =
        ImageContent::read(bytes, QSize(side, side), Qt::KeepAspectRatio);
    if (picture.status == ImageContent::Status::tooLarge)
        return refuse("This image is too large to open. Please choose a smaller image.");
    if (picture.status != ImageContent::Status::read)
        return refuse(notAnImage);

    const bool upright = picture.transformation == QImageIOHandler::TransformationNone;
    const bool small = std::max(picture.size.width(), picture.size.height()) <= maxLogoSide;
    // Bytes far beyond what the pixels need (chunks of other data, a tail after the picture)
    // would go into the store and into every PDF: such a file is encoded anew.
    const bool lean = bytes.size() <= byteBudget(picture.size);
    if (!vector && upright && small && lean)
        return {bytes, QString()};

    const QImage &image = picture.image;
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    const bool alpha = vector || image.hasAlphaChannel();
    QImageWriter writer(&out, alpha ? "png" : "jpeg");
    if (!alpha)
        writer.setQuality(92);
    if (!writer.write(image) || encoded.isEmpty())
        return refuse("The chosen image could not be prepared. Please choose another image.");
    return {encoded, QString()};
}

} // namespace PickedPhoto
