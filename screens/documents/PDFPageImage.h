#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One page of a PDF file drawn as a picture at the size it is shown (times the screen's
// scale), off the GUI thread, then scaled to fill the item and clipped to rounded corners.
// The picture is drawn once per file; while there is none, each appearance tries again. An
// item grown well past the size its picture was drawn for (a zoomed page) has it drawn
// again, and shows the earlier one, scaled, meanwhile. The status tells a missing file and a
// file that is no readable PDF apart from one still being drawn.
// Not QtQuick.Pdf's PdfPageImage: in Qt 6.4 it draws on the image reader's thread from the
// PdfDocument it shares with the GUI thread, and crashes when the item and its document go
// while a page is drawn; it also drops the shown picture while a larger one is drawn.
class PDFPageImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int pageNumber READ pageNumber WRITE setPageNumber NOTIFY pageNumberChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Loading, Ready, Missing, Unreadable };
    Q_ENUM(Status)

    struct Rendered
    {
        Status status = Status::Missing;
        QImage image;
    };

    // Draws page `pageNumber` of the file to fit `offered` points at `scale` pixels per
    // point, on white: the factor is the smaller of the two ratios, so the picture keeps
    // the page's proportions. Safe on any thread.
    static Rendered renderPage(const QString &path, int pageNumber, QSizeF offered, qreal scale);

    // Starts the PDF engine on a worker thread, once per process (at start-up).
    static void warmUp();

    explicit PDFPageImage(QQuickItem *parent = nullptr);
    ~PDFPageImage() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int pageNumber);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    Status status() const { return m_status; }
    bool hasImage() const { return !m_image.isNull(); }
    // The picture's size in pixels (empty while there is none).
    QSize pictureSize() const { return m_image.size(); }

    // Draws the page unless a picture exists or a drawing is under way.
    Q_INVOKABLE void load();

    void paint(QPainter *painter) override;

signals:
    void urlChanged();
    void pageNumberChanged();
    void radiusChanged();
    void statusChanged();
    // A drawing finished (with a picture or without).
    void loaded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void reset();
    void setStatus(Status status);
    void finished();
    // Whether the item has grown so far past the size its picture was drawn for that the
    // picture would look soft.
    bool needsSharperPicture() const;

    QUrl m_url;
    int m_pageNumber = 0;
    qreal m_radius = 6.4;
    Status m_status = Status::Loading;
    QImage m_image;
    // The item's size when its picture was asked for.
    QSizeF m_drawnFor;
    // The file and page of the picture being drawn or shown.
    QUrl m_drawnUrl;
    int m_drawnPage = -1;
    QFutureWatcher<Rendered> *m_watcher = nullptr;
    bool m_complete = false;
};
