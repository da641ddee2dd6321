/*
 * Places a segmented control's thumb and matches its selection against the segments. The namespace
 * functions hold the rules on plain values. The QML singleton first turns any script values into
 * plain variants, so a segment and a selection with equal contents compare equal.
 */
#include "SegmentedControlLayout.h"

#include <QJSValue>

#include <algorithm>

namespace {

// Segments and selections from QML may arrive as script values; they are compared by
// their plain values.
QVariant plain(const QVariant &value)
{
    // A QJSValue is converted to its plain variant before comparison; any other value passes
    // through unchanged.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

QVariantList plain(const QVariantList &values)
{
    QVariantList result;
    result.reserve(values.size());
    for (const QVariant &value : values)
        result.append(plain(value));
    return result;
}

} // namespace

QRectF SegmentedControlRules::thumbGeometry(qreal width, qreal height, int count, int index)
{
    if (count <= 0 || width <= 0 || height <= 0)
        return {};
    // Example: width 300, 3 segments, index 2 gives share 100 and offset 50 - 150 + 200 = 100 from
    // the centre, with a thumb 96 wide and height - 4 tall.
    const qreal share = width / count;
    // An index out of range is held to the first or last segment.
    const int i = std::clamp(index, 0, count - 1);
    const qreal offset = share * 0.5 - width * 0.5 + share * i;
    return {offset, 0, std::max<qreal>(0, share - 4), std::max<qreal>(0, height - 4)};
}

int SegmentedControlRules::selectedIndex(const QVariantList &segments, const QVariant &selection)
{
    const auto found = std::find(segments.cbegin(), segments.cend(), selection);
    // With no match, the first segment counts as selected.
    return found == segments.cend() ? 0 : int(found - segments.cbegin());
}

QRectF SegmentedControlLayout::thumbGeometry(qreal width, qreal height, int count, int index) const
{
    return SegmentedControlRules::thumbGeometry(width, height, count, index);
}

int SegmentedControlLayout::selectedIndex(const QVariantList &segments,
                                          const QVariant &selection) const
{
    return SegmentedControlRules::selectedIndex(plain(segments), plain(selection));
}

bool SegmentedControlLayout::contains(const QVariantList &segments, const QVariant &selection) const
{
    return plain(segments).contains(plain(selection));
}

bool SegmentedControlLayout::same(const QVariant &segment, const QVariant &selection) const
{
    return plain(segment) == plain(selection);
}
