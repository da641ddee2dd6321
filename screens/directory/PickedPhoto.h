#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A photo chosen in the picker, on its way to becoming the logo.
namespace PickedPhoto {

// Reads the bytes of a picked file; none when it cannot be read. Called off the GUI
// thread.
using DataLoader = std::function<std::optional<QByteArray>(const QUrl &item)>;

// Reads a local file, refusing files larger than maxFileBytes.
DataLoader fileLoader();
inline constexpr qint64 maxFileBytes = 200LL * 1024 * 1024;

// The long side a logo is kept at; larger photos are scaled down to it.
inline constexpr int maxLogoSide = 2048;

struct Prepared
{
    // The data to show and store; none when the file is no usable image.
    std::optional<QByteArray> data;
    // Why the file was refused, for the user.
    QString errorText;
};

// Checks that the bytes are an image that can be shown. An image that is already upright
// and no larger than maxLogoSide keeps its bytes as they are; a photo carrying a rotation
// tag, or a larger one, is turned upright and scaled down, and stored as JPEG (PNG when it
// has transparency).
Prepared prepare(const QByteArray &bytes);

} // namespace PickedPhoto
