// The pictures a page draws: the program's own resources and the logos stored with a
// profile, each drawn into the rectangle its node is given.
#include "Layout.h"

#include "ImageContent.h"
#include "PictureReader.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace Layout {

ImageSource::~ImageSource() = default;

std::shared_ptr<const ImageSource> ImageSource::fromData(const QByteArray &data, int maxPixels)
{
    // Only the picture formats a logo may be, judged by the bytes (a logo stored as a PDF
    // would be drawn by Qt's PDF reader at any cost). A logo of the program's own making is
    // decoded here; any other (an SVG, a photo stored by an earlier version) is read by the
    // picture reader once for its content, never here: its pixels are drawn.
    if (ImageContent::formatOf(data).isEmpty())
        return nullptr;
    PictureReader::Picture picture =
        PictureReader::readStored(data, QSize(maxPixels, maxPixels), Qt::KeepAspectRatio);
    if (picture.status != PictureReader::Status::read)
        return nullptr;
    std::shared_ptr<ImageSource> source(new ImageSource);
    source->m_size = picture.size;
    source->m_raster = std::move(picture.image);
    return source;
}

std::shared_ptr<const ImageSource> ImageSource::fromFile(const QString &path)
{
    // The program's own pictures (its resources): an SVG is drawn as vectors.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    std::shared_ptr<ImageSource> source(new ImageSource);
    if (ImageContent::formatOf(data) == "svg") {
        auto renderer = std::make_unique<QSvgRenderer>(data);
        if (!renderer->isValid())
            return nullptr;
        source->m_size = renderer->defaultSize();
        source->m_svg = std::move(renderer);
        return source;
    }
    source->m_raster = QImage::fromData(data);
    if (source->m_raster.isNull())
        return nullptr;
    source->m_size = source->m_raster.size();
    return source;
}

void ImageSource::draw(QPainter &painter, const QRectF &rect) const
{
    if (m_svg) {
        m_svg->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_svg->render(&painter, rect);
    } else if (!m_raster.isNull()) {
        painter.drawImage(rect, m_raster);
    }
}

} // namespace Layout
