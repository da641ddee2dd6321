/*
 * Makes an item's hit area a capsule: a rectangle whose shorter sides are fully rounded.
 * contains() tests the point against this item's own size, or, when a capsule item is set, maps
 * the point into that item and tests against its size.
 */
#include "ShapeMasks.h"

#include <algorithm>

CapsuleMask::CapsuleMask(QQuickItem *parent) : QQuickItem(parent) {}

bool CapsuleMask::capsuleContains(const QSizeF &size, const QPointF &point)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (w <= 0 || h <= 0 || point.x() < 0 || point.y() < 0 || point.x() > w || point.y() > h)
        return false;
    // Example: a 100 × 40 size gives r = 20. Point (5, 5) is held to (20, 20), and 15² + 15² = 450
    // > 400, so it lies outside.
    const qreal r = std::min(w, h) / 2;
    // The nearest point of the capsule's straight middle part.
    const qreal cx = std::clamp(point.x(), r, w - r);
    const qreal cy = std::clamp(point.y(), r, h - r);
    const qreal dx = point.x() - cx;
    const qreal dy = point.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

void CapsuleMask::setCapsule(QQuickItem *capsule)
{
    if (m_capsule == capsule)
        return;
    m_capsule = capsule;
    emit capsuleChanged();
}

bool CapsuleMask::contains(const QPointF &point) const
{
    // The point is mapped into the capsule item's coordinates, so its shape decides even where it
    // differs from this item.
    if (m_capsule)
        return capsuleContains(m_capsule->size(), mapToItem(m_capsule, point));
    return capsuleContains(size(), point);
}
