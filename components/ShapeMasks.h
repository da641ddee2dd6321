#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The hit area of a capsule (a rectangle whose short sides are fully rounded), for an item's
// containmentMask: a tap counts only inside the capsule that fills `capsule` (this item
// itself when none is set). Lay it over the whole control, so that the control's points
// are its own.
class CapsuleMask : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *capsule READ capsule WRITE setCapsule NOTIFY capsuleChanged)

public:
    explicit CapsuleMask(QQuickItem *parent = nullptr);
    QQuickItem *capsule() const { return m_capsule; }
    void setCapsule(QQuickItem *capsule);
    // In this item's coordinates.
    bool contains(const QPointF &point) const override;
    static bool capsuleContains(const QSizeF &size, const QPointF &point);

signals:
    void capsuleChanged();

private:
    QPointer<QQuickItem> m_capsule;
};
