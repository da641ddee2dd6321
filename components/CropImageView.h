#pragma once

#include "ImageCropEngine.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSize>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The crop view's picture: shows the photo under a square frame, moved and enlarged by
// the gestures of the crop wrapper, and hands out the framed part as PNG data. A picture of
// the program's own making (the picked logo) is shown at once; any other is read by the
// picture reader off the GUI thread, and shows once it is read.
class CropImageView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QByteArray imageData READ imageData WRITE setImageData NOTIFY imageDataChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY imageChanged)
    // A picture not of the program's own making is being read by the picture reader.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY framingChanged)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY framingChanged)
    Q_PROPERTY(QRectF frameRect READ frameRect NOTIFY framingChanged)
    Q_PROPERTY(QRectF cropRect READ cropRect NOTIFY framingChanged)

public:
    explicit CropImageView(QQuickItem *parent = nullptr);

    QByteArray imageData() const { return m_imageData; }
    void setImageData(const QByteArray &data);
    // For callers that already hold a decoded picture.
    void setImage(const QImage &image);

    bool hasImage() const { return !m_image.isNull(); }
    bool isLoading() const { return m_isLoading; }
    QString errorText() const { return m_errorText; }
    QSize imageSize() const { return m_image.size(); }
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &offset);
    QRectF frameRect() const;
    QRectF cropRect() const;

    Q_INVOKABLE void panBy(qreal dx, qreal dy);
    // Enlarges by `factor` keeping the picture point under `centre` (item coordinates) in
    // place.
    Q_INVOKABLE void zoomBy(qreal factor, const QPointF &centre);
    Q_INVOKABLE void resetFraming();
    // The framed part as an ImageCropEngine::CropRequest, for encoding to PNG off the GUI
    // thread, or null when there is nothing to crop.
    Q_INVOKABLE QVariant cropRequest() const;

    void paint(QPainter *painter) override;

signals:
    void imageDataChanged();
    void imageChanged();
    void marginChanged();
    void framingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void applyFraming(qreal zoom, const QPointF &offset);
    void show(ImageCropEngine::DecodedImage decoded);

    QByteArray m_imageData;
    QImage m_image;
    QImage m_preview;
    QString m_errorText;
    bool m_isLoading = false;
    // Which setImageData() a reading under way belongs to.
    int m_generation = 0;
    qreal m_margin = 16;
    qreal m_zoom = 1;
    QPointF m_offset;
};
