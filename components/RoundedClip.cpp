/*
 * Draws a source item's texture cut to a rectangle with rounded corners, built from ordinary
 * scene-graph image nodes. updatePaintNode finds the source's texture provider, connects its
 * textureChanged to a queued update(), and passes the size, radius, corner mask and one device
 * pixel to RoundedClipNode::setShape. setShape rebuilds the strip nodes from RoundedClip::strips
 * only when the shape has changed, and otherwise only points the existing nodes at the current
 * texture. Each frame, preprocess() asks a dynamic texture to render before drawing. Size,
 * pixel-ratio and scene changes schedule a new update.
 */
#include "RoundedClip.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTextureProvider>

#include <algorithm>
#include <cmath>

namespace {

// How far into a row the curve of a corner of radius `r` starts, for a row whose middle lies
// `distance` from the edge the corner sits on.
qreal curveInset(qreal r, qreal distance)
{
    // With no radius, or a row whose middle lies past the curve, the row is not cut. Example: r =
    // 10 and distance 0.5 give dy = 9.5 and sqrt(100 - 90.25) ≈ 3.12, so the inset is about 6.88.
    if (r <= 0 || distance >= r)
        return 0;
    const qreal dy = r - distance;
    return r - std::sqrt(std::max<qreal>(0, r * r - dy * dy));
}

// Shares below this are not worth a node: they would not change a pixel.
constexpr qreal kLeastCoverage = 1.0 / 255;

// The root of the drawn shape. It keeps the source's texture current (the source may be
// hidden, so nobody else asks it to render). The strips are laid while the item is
// synchronised; between two updates of the item only the texture and the parts of it the
// strips show change (nodes added while rendering would miss their position on some
// renderers).
class RoundedClipNode : public QSGNode
{
public:
    // UsePreprocess makes the renderer call preprocess() before each frame, which is where a
    // dynamic texture gets updated.
    explicit RoundedClipNode(QQuickWindow *window) : m_window(window) { setFlag(UsePreprocess); }

    void setShape(QSGTextureProvider *provider, const QSizeF &size, qreal radius, int corners,
                  qreal pixel)
    {
        m_provider = provider;
        // The strips are rebuilt when nothing has been laid out yet or when any shape input
        // differs. A texture-only change reuses the same nodes.
        if (m_images.isEmpty() || size != m_size || radius != m_radius || corners != m_corners ||
            pixel != m_pixel) {
            m_size = size;
            m_radius = radius;
            m_corners = corners;
            m_pixel = pixel;
            layOut();
        }
        showTexture();
    }

    void preprocess() override
    {
        if (!m_provider)
            return;
        // Only a dynamic texture needs updateTexture(). A true result means its content changed,
        // so every image's material is marked dirty to be drawn again.
        if (auto *dynamic = qobject_cast<QSGDynamicTexture *>(m_provider->texture())) {
            if (dynamic->updateTexture()) {
                showTexture();
                for (QSGImageNode *image : std::as_const(m_images))
                    image->markDirty(QSGNode::DirtyMaterial);
            }
        }
    }

private:
    void showTexture()
    {
        QSGTexture *texture = m_provider ? m_provider->texture() : nullptr;
        const QSize textureSize = texture ? texture->textureSize() : QSize();
        // When the texture and its size are unchanged, the source rects are already right.
        if (texture == m_texture && textureSize == m_textureSize)
            return;
        m_texture = texture;
        m_textureSize = textureSize;
        // These factors map item coordinates to texture pixels. Example: an item 100 wide with a
        // texture 200 wide gives sx = 2, so an image at x = 10, 1 wide, shows source x = 20, 2
        // wide.
        const qreal sx = m_size.width() > 0 ? textureSize.width() / m_size.width() : 0;
        const qreal sy = m_size.height() > 0 ? textureSize.height() / m_size.height() : 0;
        for (QSGImageNode *image : std::as_const(m_images)) {
            image->setTexture(texture);
            const QRectF rect = image->rect();
            image->setSourceRect(
                QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy));
        }
    }

    void layOut()
    {
        // The children include opacity nodes, not only images, so every child is detached and
        // deleted.
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
        m_images.clear();
        // Clearing the remembered texture makes the next showTexture() give it to the new nodes.
        m_texture = nullptr;
        m_textureSize = QSize();

        auto addImage = [&](QSGNode *parent, const QRectF &rect) {
            QSGImageNode *image = m_window->createImageNode();
            image->setFiltering(QSGTexture::Linear);
            image->setRect(rect);
            parent->appendChildNode(image);
            m_images.append(image);
        };
        auto addEdge = [&](const QRectF &rect, qreal coverage) {
            // An empty edge, or one too faint to change a pixel, gets no node. A fully covered
            // edge is drawn directly.
            if (rect.isEmpty() || coverage < kLeastCoverage)
                return;
            if (coverage >= 1) {
                addImage(this, rect);
                return;
            }
            // A partly covered edge gets its own opacity node holding its coverage, with the image
            // under it.
            auto *opacity = new QSGOpacityNode;
            opacity->setOpacity(coverage);
            appendChildNode(opacity);
            addImage(opacity, rect);
        };
        const auto strips = RoundedClip::strips(m_size, m_radius, m_corners, m_pixel);
        for (const RoundedClip::Strip &strip : strips) {
            if (!strip.full.isEmpty())
                addImage(this, strip.full);
            addEdge(strip.leftEdge, strip.leftCoverage);
            addEdge(strip.rightEdge, strip.rightCoverage);
        }
    }

    QQuickWindow *m_window;
    QPointer<QSGTextureProvider> m_provider;
    QSizeF m_size;
    qreal m_radius = 0;
    int m_corners = 0;
    qreal m_pixel = 1;

    QList<QSGImageNode *> m_images;
    QSGTexture *m_texture = nullptr;
    QSize m_textureSize;
};

} // namespace

RoundedClip::RoundedClip(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void RoundedClip::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void RoundedClip::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedClip::setCorners(int corners)
{
    corners &= AllCorners;
    if (m_corners == corners)
        return;
    m_corners = corners;
    emit cornersChanged();
    update();
}

QList<RoundedClip::Strip> RoundedClip::strips(const QSizeF &size, qreal radius, int corners,
                                              qreal pixel)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    // The radius is held to half the shorter side: 40 × 20 with radius 30 gives r = 10.
    const qreal r = std::clamp<qreal>(radius, 0, std::min(w, h) / 2);
    // With no rounding at all, one strip covers the whole item.
    if (r <= 0 || pixel <= 0 || (corners & AllCorners) == 0)
        return {Strip{QRectF(0, 0, w, h), {}, 0, {}, 0}};
    const qreal topLeft = (corners & TopLeft) ? r : 0;
    const qreal topRight = (corners & TopRight) ? r : 0;
    const qreal bottomLeft = (corners & BottomLeft) ? r : 0;
    const qreal bottomRight = (corners & BottomRight) ? r : 0;
    // A band is as tall as the larger of its two corners. A corner that is not chosen counts as 0
    // and leaves that side of the band uncut.
    const qreal top = std::max(topLeft, topRight);
    const qreal bottom = std::max(bottomLeft, bottomRight);

    QList<Strip> result;
    // One row from y0 to y1 whose middle lies `distance` from the top or bottom edge.
    auto row = [&](qreal y0, qreal y1, qreal leftRadius, qreal rightRadius, qreal distance) {
        const qreal rowHeight = y1 - y0;
        const qreal leftInset = curveInset(leftRadius, distance);
        const qreal rightInset = curveInset(rightRadius, distance);
        Strip strip;
        qreal fullLeft = leftInset;
        qreal fullRight = w - rightInset;
        // The pixel where the curve crosses is drawn at its share. Example with pixel 1 and inset
        // 6.88: edge = 6, coverage = (6 + 1 - 6.88) = 0.12, and the full part starts at 7.
        if (leftInset > 0) {
            const qreal edge = std::floor(leftInset / pixel) * pixel;
            strip.leftEdge = QRectF(edge, y0, pixel, rowHeight);
            strip.leftCoverage = (edge + pixel - leftInset) / pixel;
            fullLeft = edge + pixel;
        }
        if (rightInset > 0) {
            // The right side mirrors the left: its edge pixel is placed that many pixels in from
            // w.
            const qreal edge = std::floor(rightInset / pixel) * pixel;
            strip.rightEdge = QRectF(w - edge - pixel, y0, pixel, rowHeight);
            strip.rightCoverage = (edge + pixel - rightInset) / pixel;
            fullRight = w - edge - pixel;
        }
        // When the two edge pixels would overlap, the row is drawn as one full strip between the
        // curves, with no partial edges.
        if (fullRight - fullLeft < 0) {
            // Too narrow for separate edges: one strip between the curves.
            strip = Strip{
                QRectF(leftInset, y0, std::max<qreal>(0, w - rightInset - leftInset), rowHeight),
                {},
                0,
                {},
                0};
        } else {
            strip.full = QRectF(fullLeft, y0, fullRight - fullLeft, rowHeight);
        }
        result.append(strip);
    };

    // The 1e-9 margin keeps float drift from adding an empty last row. y1 is held to the band, so
    // the last row may be shorter than a pixel.
    for (qreal y0 = 0; y0 < top - 1e-9; y0 += pixel) {
        const qreal y1 = std::min(top, y0 + pixel);
        row(y0, y1, topLeft, topRight, (y0 + y1) / 2);
    }
    // The middle block exists only when the top and bottom bands do not meet.
    if (h - bottom > top)
        result.append(Strip{QRectF(0, top, w, h - bottom - top), {}, 0, {}, 0});
    for (qreal y0 = h - bottom; y0 < h - 1e-9; y0 += pixel) {
        const qreal y1 = std::min(h, y0 + pixel);
        // For bottom rows, the distance is measured from the bottom edge, so the curve mirrors the
        // top one.
        row(y0, y1, bottomLeft, bottomRight, h - (y0 + y1) / 2);
    }
    return result;
}

QSGNode *RoundedClip::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<RoundedClipNode *>(oldNode);
    // With nothing to draw, the old node is deleted and returning null removes it from the scene.
    if (!m_source || !m_source->isTextureProvider() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    QSGTextureProvider *provider = m_source->textureProvider();
    // When the provider changes, the old provider's connections to this item are cut. The queued
    // connection runs update() in the item's thread.
    if (provider != m_provider) {
        if (m_provider)
            disconnect(m_provider, nullptr, this, nullptr);
        m_provider = provider;
        if (provider)
            connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                    Qt::QueuedConnection);
    }
    if (!provider) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new RoundedClipNode(window());
    // The row height is one device pixel in item units: a ratio of 2 gives rows 0.5 high.
    const qreal ratio = window()->effectiveDevicePixelRatio();
    node->setShape(provider, size(), m_radius, m_corners, 1.0 / (ratio > 0 ? ratio : 1));
    return node;
}

void RoundedClip::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a size change alters the strips; a move alone does not.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void RoundedClip::itemChange(ItemChange change, const ItemChangeData &value)
{
    // A new screen may have another pixel ratio.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        update();
    QQuickItem::itemChange(change, value);
}

void RoundedClip::releaseResources()
{
    // The connection is dropped and m_provider is cleared, so the next updatePaintNode connects
    // again.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = nullptr;
}
