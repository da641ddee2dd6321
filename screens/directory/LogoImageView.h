#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

// A picture given as encoded bytes (the logo as stored), drawn upright: filling the item
// and clipped to a circle (the form's logo circle), or fitted inside it (the logo editor).
// The bytes are decoded off the GUI thread, at the size the item shows them (a logo stored
// by an older version may be a photo of many megapixels, or an SVG: such a logo is read by the
// picture reader, see PictureReader::readStored()); until then nothing is drawn.
class LogoImageView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QByteArray imageData READ imageData WRITE setImageData NOTIFY imageDataChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY circularChanged)
    // Whether the bytes were read as a picture, and the picture's own size, upright.
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    // The bytes are being read (at the item's size).
    Q_PROPERTY(bool isDecoding READ isDecoding NOTIFY isDecodingChanged)

public:
    explicit LogoImageView(QQuickItem *parent = nullptr);
    ~LogoImageView() override;

    QByteArray imageData() const { return m_imageData; }
    void setImageData(const QByteArray &data);
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    bool circular() const { return m_circular; }
    void setCircular(bool circular);
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_imageSize; }
    bool isDecoding() const { return m_isDecoding; }
    // The pixels held for drawing.
    QSize decodedSize() const { return m_image.isNull() ? QSize() : m_image.size(); }

    void paint(QPainter *painter) override;

signals:
    void imageDataChanged();
    void fillChanged();
    void circularChanged();
    void imageChanged();
    void isDecodingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // The item's size in device pixels.
    QSize pixelBox() const;
    // Whether the picture held was read from the data for the size shown.
    bool isCurrent() const;
    // Reads the bytes anew (off the GUI thread) unless the picture held is current.
    void decode();
    void setIsDecoding(bool value);

    QByteArray m_imageData;
    QImage m_image;
    QSize m_imageSize;
    // What the held picture was read for.
    int m_decodedGeneration = -1;
    QSize m_decodedBox;
    bool m_decodedFill = true;
    bool m_fill = true;
    bool m_circular = false;
    bool m_isDecoding = false;
    // One reading at a time; a newer request waits for it and then runs.
    bool m_reading = false;
    int m_generation = 0;
};
