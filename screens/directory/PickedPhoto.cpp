#include "PickedPhoto.h"

#include "ImageContent.h"
#include "ImageCropEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace PickedPhoto {

namespace {

Prepared refusal(const char *text)
{
    return Prepared{std::nullopt, QCoreApplication::translate("PickedPhoto", text)};
}

const char *const notAnImage = "The chosen file is not an image that can be opened. Please "
                               "choose a photo or a picture file.";

} // namespace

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

std::optional<Prepared> refusedUnread(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return refusal("The chosen file is empty. Please choose an image.");
    if (ImageContent::formatOf(bytes).isEmpty())
        return refusal(notAnImage);
    return std::nullopt;
}

QSize pickedBox(const QByteArray &bytes)
{
    const int side =
        ImageContent::formatOf(bytes) == "svg" ? ImageCropEngine::svgSide : maxLogoSide;
    return {side, side};
}

Prepared fromPicture(const PictureReader::Picture &picture)
{
    switch (picture.status) {
    case PictureReader::Status::read:
        if (picture.png.isEmpty())
            break;
        return {picture.png, QString()};
    case PictureReader::Status::tooLarge:
        return refusal("This image is too large to open. Please choose a smaller image.");
    case PictureReader::Status::unavailable:
        return {std::nullopt, PictureReader::unavailableText()};
    case PictureReader::Status::notAnImage:
        break;
    }
    return refusal(notAnImage);
}

Prepared prepare(const QByteArray &bytes)
{
    if (std::optional<Prepared> refused = refusedUnread(bytes))
        return *refused;
    return fromPicture(PictureReader::readPng(bytes, pickedBox(bytes), Qt::KeepAspectRatio));
}

} // namespace PickedPhoto
