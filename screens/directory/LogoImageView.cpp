/*
 * Decodes a byte array on a worker thread at the item's device-pixel size and paints the result
 * centred, filled or fitted, clipped to a circle or to the item's box. Each change of bytes bumps
 * m_generation and drops the held picture. Changes to the bytes, fill, size, pixel ratio or window
 * call decode(), which starts a reading only when the held picture is stale, with at most one
 * reading at a time. When a reading ends, its result is kept only if its generation is still
 * current, and decode() runs again to catch changes made meanwhile.
 */
#include "LogoImageView.h"

#include "PictureReader.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// What a worker hands back: the picture together with the generation, box and fill it was read
// for, so the GUI thread can record what the picture is current for.
struct Reading
{
    int generation = 0;
    QSize box;
    bool fill = true;
    PictureReader::Picture picture;
};

} // namespace

LogoImageView::LogoImageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

LogoImageView::~LogoImageView() = default;

void LogoImageView::setImageData(const QByteArray &data)
{
    // A null array and an empty one compare equal, so the isNull check lets a switch between them
    // through.
    if (data == m_imageData && data.isNull() == m_imageData.isNull())
        return;
    m_imageData = data;
    // Bumping the generation makes any reading under way stale, so its result is dropped when it
    // ends.
    ++m_generation;
    const bool hadImage = !m_image.isNull() || m_imageSize.isValid();
    m_image = QImage();
    m_imageSize = QSize();
    emit imageDataChanged();
    if (hadImage)
        emit imageChanged();
    update();
    decode();
}

void LogoImageView::setFill(bool fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    emit fillChanged();
    update();
    // Fill changes the scaling mode of the reading, so the bytes are read again; circular only
    // repaints.
    decode();
}

void LogoImageView::setCircular(bool circular)
{
    if (circular == m_circular)
        return;
    m_circular = circular;
    emit circularChanged();
    update();
}

void LogoImageView::setIsDecoding(bool value)
{
    if (value == m_isDecoding)
        return;
    m_isDecoding = value;
    emit isDecodingChanged();
}

void LogoImageView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A new size changes pixelBox(), so the held picture may no longer be current.
    if (newGeometry.size() != oldGeometry.size())
        decode();
}

void LogoImageView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        decode();
}

QSize LogoImageView::pixelBox() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up: for example, 100.5 × 40 at ratio 2 gives 201 × 80. Without a window a ratio of 1
    // is assumed.
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

bool LogoImageView::isCurrent() const
{
    // m_decodedGeneration starts at -1 while m_generation starts at 0, so nothing is current
    // before the first reading.
    return m_decodedGeneration == m_generation && m_decodedBox == pixelBox() &&
           m_decodedFill == m_fill;
}

void LogoImageView::decode()
{
    // Empty bytes never start a reading and clear the decoding flag.
    if (m_imageData.isEmpty() || isCurrent()) {
        setIsDecoding(false);
        return;
    }
    setIsDecoding(true);
    const QSize box = pixelBox();
    // Read once the item has a size; a reading under way is followed by one for the latest
    // data and size when it ends.
    if (box.isEmpty() || m_reading)
        return;
    m_reading = true;
    // The watcher is parented to the item and is deleted later from its own finished handler.
    auto *watcher = new QFutureWatcher<Reading>(this);
    connect(watcher, &QFutureWatcher<Reading>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_reading = false;
        Reading reading = watcher->result();
        // A reading for older bytes is dropped, but one for an older size or fill is still shown;
        // the decode() that follows reads again because isCurrent() is then false.
        if (reading.generation == m_generation) {
            m_decodedGeneration = reading.generation;
            m_decodedBox = reading.box;
            m_decodedFill = reading.fill;
            m_image = std::move(reading.picture.image);
            // The picture's own size is kept only when pixels came back.
            m_imageSize = m_image.isNull() ? QSize() : reading.picture.size;
            emit imageChanged();
            update();
        }
        // Always called, so a request made while m_reading was set now runs, or the decoding flag
        // clears.
        decode();
    });
    watcher->setFuture(
        QtConcurrent::run([data = m_imageData, box, fill = m_fill, generation = m_generation] {
            Reading reading{generation, box, fill, {}};
            // A logo of the program's own making is decoded here; any other (a logo stored by
            // an earlier version: an SVG, a photo as it was picked) by the picture reader,
            // once for its content and size.
            reading.picture = PictureReader::readStored(
                data, box, fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
            return reading;
        }));
}

void LogoImageView::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF box(width(), height());
    const QSizeF shown =
        QSizeF(m_imageSize)
            .scaled(box, m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Centred. With fill the picture covers the box and overhangs equally: a 400×200 picture in a
    // 100×100 box shows at 200×100, starting at x -50.
    const QRectF target((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // The clip keeps an overhanging filled picture inside the item, either as the ellipse
    // inscribed in the box or as the box itself.
    if (m_circular) {
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(0, 0), box));
        painter->setClipPath(circle);
    } else {
        painter->setClipRect(QRectF(QPointF(0, 0), box));
    }
    painter->drawImage(target, m_image);
}
