#pragma once

#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Where the segmented control's thumb sits: over the selected segment, 2 points inside
// its share of the track on every side. A control without segments shows no thumb.
namespace SegmentedControlRules {

// The thumb's size and its horizontal offset from the centre of the track, for a track
// `width` x `height`, `count` segments and the thumb over segment `index`.
QRectF thumbGeometry(qreal width, qreal height, int count, int index);

// The position of the first segment equal to the selection, or 0 when none is.
int selectedIndex(const QVariantList &segments, const QVariant &selection);

} // namespace SegmentedControlRules

class SegmentedControlLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // x is the offset from the centre, y is 0, width and height the thumb's size.
    Q_INVOKABLE QRectF thumbGeometry(qreal width, qreal height, int count, int index) const;
    Q_INVOKABLE int selectedIndex(const QVariantList &segments, const QVariant &selection) const;
    // Whether the selection is one of the segments (otherwise no title is styled selected).
    Q_INVOKABLE bool contains(const QVariantList &segments, const QVariant &selection) const;
    // Whether a segment equals the selection (strings by text, objects by their values).
    Q_INVOKABLE bool same(const QVariant &segment, const QVariant &selection) const;
};
