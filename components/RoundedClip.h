#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

// Draws a texture-providing item (a ShaderEffectSource, or an item with layer.enabled) cut
// to a rectangle whose chosen corners are rounded, so that images and lists inside a sheet
// or card keep its rounded corners. It needs no shaders: the rounded shape is laid as one
// textured strip per device-pixel row of each rounded band (and one block for the middle),
// each strip showing the matching part of the source's texture, with the partly covered
// pixel at each end of a strip drawn at its coverage, so the curve is smooth. The strips
// are ordinary image nodes, which the software and the hardware renderers both draw.
//
// Lay it over the source's own rectangle (anchors.fill the source): the source's texture is
// stretched over this item.
class RoundedClip : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // A sum of 1 (top left), 2 (top right), 4 (bottom left) and 8 (bottom right).
    Q_PROPERTY(int corners READ corners WRITE setCorners NOTIFY cornersChanged)

public:
    enum Corner { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };
    Q_ENUM(Corner)

    // One horizontal strip of the shape: `full` is covered wholly; the pixel-wide pieces
    // `leftEdge` and `rightEdge` (empty when there is none) are covered by the given share.
    struct Strip
    {
        QRectF full;
        QRectF leftEdge;
        qreal leftCoverage = 0;
        QRectF rightEdge;
        qreal rightCoverage = 0;
    };

    explicit RoundedClip(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int corners() const { return m_corners; }
    void setCorners(int corners);

    // The strips that make up the shape of `size`, rows `pixel` high (one device pixel).
    // The radius is held to half the shorter side.
    static QList<Strip> strips(const QSizeF &size, qreal radius, int corners, qreal pixel);

signals:
    void sourceChanged();
    void radiusChanged();
    void cornersChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    QPointer<QQuickItem> m_source;
    QPointer<QSGTextureProvider> m_provider;
    qreal m_radius = 0;
    int m_corners = AllCorners;
};
