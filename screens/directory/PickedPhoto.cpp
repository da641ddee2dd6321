#include "PickedPhoto.h"

#include "ImageCropEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace PickedPhoto {

DataLoader fileLoader()
{
    return [](const QUrl &item) -> std::optional<QByteArray> {
        const QString path = item.isLocalFile() ? item.toLocalFile() : item.toString();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
            return std::nullopt;
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return bytes;
    };
}

Prepared prepare(const QByteArray &bytes)
{
    const auto refuse = [](const char *text) {
        return Prepared{std::nullopt, QCoreApplication::translate("PickedPhoto", text)};
    };
    if (bytes.isEmpty())
        return refuse("The chosen file is empty. Please choose an image.");

    QSize size;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    QByteArray format;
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
        format = reader.format();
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
    // Vector logos stay vectors: they are drawn sharp at any size.
    if (format == "svg" || (upright && small))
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
