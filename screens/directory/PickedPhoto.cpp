#include "PickedPhoto.h"

#include "ImageCropEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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
    if (bytes.isEmpty())
        return refuse("The chosen file is empty. Please choose an image.");

    // A vector picture becomes pixels here, drawn from what it holds itself.
    if (ImageCropEngine::isVectorFormat(bytes)) {
        const ImageCropEngine::DecodedImage drawn = ImageCropEngine::decode(bytes);
        if (drawn.image.isNull())
            return refuse("The chosen file is not an image that can be opened. Please choose "
                          "a photo or a picture file.");
        const std::optional<QByteArray> png = ImageCropEngine::encodePng(drawn.image);
        if (!png)
            return refuse("The chosen image could not be prepared. Please choose another image.");
        return {png, QString()};
    }

    QSize size;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead())
            return refuse("The chosen file is not an image that can be opened. Please choose "
                          "a photo or a picture file.");
        size = reader.size();
        transformation = reader.transformation();
    }

    ImageCropEngine::DecodedImage decoded = ImageCropEngine::decode(bytes);
    if (decoded.image.isNull()) {
        return {std::nullopt, decoded.errorText.isEmpty()
                                  ? QCoreApplication::translate(
                                        "PickedPhoto", "The chosen file could not be opened.")
                                  : decoded.errorText};
    }

    const bool upright = transformation == QImageIOHandler::TransformationNone;
    const bool small = size.isValid() && std::max(size.width(), size.height()) <= maxLogoSide;
    // Bytes far beyond what the pixels need (chunks of other data, a tail after the picture)
    // would go into the store and into every PDF: such a file is encoded anew.
    const bool lean = size.isValid() && bytes.size() <= byteBudget(size);
    if (upright && small && lean)
        return {bytes, QString()};

    QImage image = std::move(decoded.image);
    if (std::max(image.width(), image.height()) > maxLogoSide)
        image =
            image.scaled(maxLogoSide, maxLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    const bool alpha = image.hasAlphaChannel();
    QImageWriter writer(&out, alpha ? "png" : "jpeg");
    if (!alpha)
        writer.setQuality(92);
    if (!writer.write(image) || encoded.isEmpty())
        return refuse("The chosen image could not be prepared. Please choose another image.");
    return {encoded, QString()};
}

} // namespace PickedPhoto
