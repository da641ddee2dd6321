#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

// A picture given as encoded bytes (the logo as stored), drawn upright: filling the item
// and clipped to a circle (the form's logo circle), or fitted inside it (the logo editor).
class LogoImageView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QByteArray imageData READ imageData WRITE setImageData NOTIFY imageDataChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY circularChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageDataChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageDataChanged)

public:
    explicit LogoImageView(QQuickItem *parent = nullptr);

    QByteArray imageData() const { return m_imageData; }
    void setImageData(const QByteArray &data);
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    bool circular() const { return m_circular; }
    void setCircular(bool circular);
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

signals:
    void imageDataChanged();
    void fillChanged();
    void circularChanged();

private:
    QByteArray m_imageData;
    QImage m_image;
    bool m_fill = true;
    bool m_circular = false;
};
