/*
 * Turns a picked file into logo data. A loader reads the file's bytes off the GUI thread; checks
 * refuse empty, unrecognised or oversized input; and the picture reader produces a PNG within a
 * fixed box. Each refusal comes back as a Prepared with no data and a reason for the user.
 * prepare() runs the byte checks and then the reader, while refusedBySize() judges the file from
 * its size without reading it.
 */
#include "PickedPhoto.h"

#include "ImageContent.h"
#include "ImageCropEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace PickedPhoto {

namespace {

Prepared refusal(const char *text)
{
    // The reason is translated when the refusal is made, under the PickedPhoto context.
    return Prepared{std::nullopt, QCoreApplication::translate("PickedPhoto", text)};
}

const char *const notAnImage = "The chosen file is not an image that can be opened. Please "
                               "choose a photo or a picture file.";
const char *const tooLarge = "This image is too large to open. Please choose a smaller image.";

QString pathOf(const QUrl &item)
{
    // A local URL becomes its file path; any other URL is kept as its string, which the file
    // checks then treat as a path.
    return item.isLocalFile() ? item.toLocalFile() : item.toString();
}

} // namespace

DataLoader fileLoader()
{
    return [](const QUrl &item, const GivenUp &givenUp) -> std::optional<QByteArray> {
        const QString path = pathOf(item);
        // Only a regular file: a pipe would block the read until someone writes to it, and a
        // device such as /dev/zero never ends.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return std::nullopt;
        QFile file(path);
        // A file already larger than maxFileBytes when it is opened is not read at all.
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
            return std::nullopt;
        // A slice at a time, so that a pick given up stops reading (and holding) its file.
        // The size can change under the reader: one byte beyond the limit tells it.
        constexpr qint64 slice = 4 * 1024 * 1024;
        QByteArray bytes;
        bytes.reserve(file.size());
        while (!file.atEnd() && bytes.size() <= maxFileBytes) {
            // The pick is checked before each slice; an empty GivenUp counts as never given up.
            if (givenUp && givenUp())
                return std::nullopt;
            const QByteArray read =
                file.read(std::min<qint64>(slice, maxFileBytes + 1 - bytes.size()));
            // An empty read ends the loop, so a read that returns nothing cannot keep the loop
            // running.
            if (read.isEmpty())
                break;
            bytes += read;
        }
        if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
            return std::nullopt;
        return bytes;
    };
}

std::optional<Prepared> refusedBySize(const QUrl &item)
{
    const QString path = pathOf(item);
    const QFileInfo info(path);
    // Only a regular file is judged here; anything else passes and is judged when it is read.
    if (!path.isEmpty() && info.isFile() && info.size() > maxFileBytes)
        return refusal(tooLarge);
    return std::nullopt;
}

std::optional<Prepared> refusedUnread(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return refusal("The chosen file is empty. Please choose an image.");
    // An empty format means the leading bytes match no recognised image format.
    if (ImageContent::formatOf(bytes).isEmpty())
        return refusal(notAnImage);
    return std::nullopt;
}

QSize pickedBox(const QByteArray &bytes)
{
    // The box is square, so its side bounds the long side of the picture read with KeepAspectRatio
    // in prepare().
    const int side =
        ImageContent::formatOf(bytes) == "svg" ? ImageCropEngine::svgSide : maxLogoSide;
    return {side, side};
}

Prepared fromPicture(const PictureReader::Picture &picture)
{
    // A read with no PNG falls through to the not-an-image refusal, as notAnImage does;
    // unavailable carries the reader's own text rather than one of the refusals here.
    switch (picture.status) {
    case PictureReader::Status::read:
        if (picture.png.isEmpty())
            break;
        return {picture.png, QString()};
    case PictureReader::Status::tooLarge:
        return refusal(tooLarge);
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
    // Bytes refused unread never reach the picture reader.
    return fromPicture(PictureReader::readPng(bytes, pickedBox(bytes), Qt::KeepAspectRatio));
}

} // namespace PickedPhoto
