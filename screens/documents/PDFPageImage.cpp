#include "PDFPageImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>

PDFPageImage::Rendered PDFPageImage::renderPage(const QString &path, int pageNumber, QSizeF offered,
                                                qreal scale)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {Status::Missing, {}};
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {Status::Unreadable, {}};
    if (pageNumber < 0 || pageNumber >= document.pageCount())
        return {Status::Unreadable, {}};
    const QSizeF page = document.pagePointSize(pageNumber);
    if (page.width() <= 0 || page.height() <= 0 || offered.width() <= 0 || offered.height() <= 0)
        return {Status::Unreadable, {}};
    const qreal factor = std::min(offered.height() / page.height(), offered.width() / page.width());
    const qreal pixels = factor * std::max<qreal>(scale, 1);
    const QSize size(std::max(1, int(std::lround(page.width() * pixels))),
                     std::max(1, int(std::lround(page.height() * pixels))));
    // The page comes on a clear background; paint() lays it on white.
    QImage picture = document.render(pageNumber, size);
    if (picture.isNull())
        return {Status::Unreadable, {}};
    picture.setDevicePixelRatio(std::max<qreal>(scale, 1));
    return {Status::Ready, picture};
}

void PDFPageImage::warmUp()
{
    // Opening any document starts the PDF engine; the first thumbnail then costs only its
    // own drawing.
    static const bool started = [] {
        QThreadPool::globalInstance()->start([] {
            static const QByteArray empty =
                "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
                "trailer<</Root 1 0 R>>\n%%EOF\n";
            QBuffer buffer;
            buffer.setData(empty);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&buffer);
            (void)document.render(0, QSize(1, 1));
        });
        return true;
    }();
    (void)started;
}

PDFPageImage::PDFPageImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

PDFPageImage::~PDFPageImage()
{
    // A drawing still under way finishes on its own; nobody waits for its result.
    if (m_watcher)
        m_watcher->disconnect(this);
}

void PDFPageImage::setUrl(const QUrl &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    reset();
}

void PDFPageImage::setPageNumber(int pageNumber)
{
    if (m_pageNumber == pageNumber)
        return;
    m_pageNumber = pageNumber;
    emit pageNumberChanged();
    reset();
}

void PDFPageImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void PDFPageImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void PDFPageImage::reset()
{
    m_image = QImage();
    setStatus(Status::Loading);
    update();
    load();
}

bool PDFPageImage::needsSharperPicture() const
{
    // A fifth larger than drawn: small steps of a zoom are not each drawn again.
    constexpr qreal soft = 1.2;
    return !m_image.isNull() &&
           (width() > m_drawnFor.width() * soft || height() > m_drawnFor.height() * soft);
}

void PDFPageImage::load()
{
    if (!m_complete || (!m_image.isNull() && !needsSharperPicture()) || m_watcher || !isVisible() ||
        width() <= 0 || height() <= 0)
        return;
    // A sharper picture of a shown page is drawn behind the one on screen.
    if (m_image.isNull())
        setStatus(Status::Loading);
    const QString path = m_url.isLocalFile() ? m_url.toLocalFile() : QString();
    const int page = m_pageNumber;
    const QSizeF offered = size();
    m_drawnFor = offered;
    m_drawnUrl = m_url;
    m_drawnPage = page;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_watcher = new QFutureWatcher<Rendered>(this);
    connect(m_watcher, &QFutureWatcher<Rendered>::finished, this, &PDFPageImage::finished);
    m_watcher->setFuture(QtConcurrent::run(
        [path, page, offered, scale] { return renderPage(path, page, offered, scale); }));
}

void PDFPageImage::finished()
{
    QFutureWatcher<Rendered> *watcher = m_watcher;
    m_watcher = nullptr;
    const Rendered rendered = watcher->result();
    watcher->deleteLater();
    // Another file or page was asked for while this one was drawn: that one is drawn now.
    if (m_drawnUrl != m_url || m_drawnPage != m_pageNumber) {
        m_image = QImage();
        load();
        return;
    }
    // The file itself or the size may have changed while the page was drawn: a picture of
    // what was asked then is still the page, and the next appearance draws anew if it is gone.
    m_image = rendered.image;
    setStatus(rendered.status);
    update();
    emit loaded();
    // The item may have grown on while this picture was drawn. (A failed drawing waits
    // for the next appearance.)
    if (!m_image.isNull())
        load();
}

void PDFPageImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_complete = true;
    load();
}

void PDFPageImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    load();
}

void PDFPageImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if ((change == ItemVisibleHasChanged && value.boolValue) || change == ItemSceneChange)
        load();
}

void PDFPageImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF bounds = boundingRect();
    const QSizeF picture = m_image.deviceIndependentSize();
    // Scaled to fill: the picture covers the item, what overflows is cut off.
    const qreal factor =
        std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF drawn = picture * factor;
    const QRectF target(bounds.center().x() - drawn.width() / 2,
                        bounds.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->fillRect(bounds, Qt::white);
    painter->drawImage(target, m_image);
}
