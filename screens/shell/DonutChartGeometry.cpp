/*
 * Turns a list of values into ring geometry. segments converts the usable values into consecutive
 * fractions of a turn and trims a gap off each end. arcs keeps, among the first maxArcs of them,
 * those still longer than zero. arcPath draws one arc as a filled SVG outline with round ends.
 * DonutChartGeometry passes both to QML, turning variants into doubles and arcs into maps.
 */
#include "DonutChartGeometry.h"

#include <QVariantMap>

#include <cmath>
#include <numbers>

namespace DonutChartRules {

namespace {
double share(double value)
{
    // NaN, both infinities, negatives and zero all become 0, so they take no part of the ring.
    return std::isfinite(value) && value > 0 ? value : 0;
}
} // namespace

QList<Segment> segments(const QList<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += share(value);
    QList<Segment> result;
    // The negated test also rejects a NaN sum, and an infinite sum from overflowing values gives
    // no segments.
    if (!(sum > 0) || !std::isfinite(sum))
        return result;
    double running = 0;
    for (double value : values) {
        Segment segment;
        // Example: values {3, 1} sum to 4, giving 0.025 to 0.725 and 0.775 to 0.975. A zero value
        // gives from = running + 0.025 and to = running - 0.025, so its to lies below its from.
        segment.from = running + gap;
        running += share(value) / sum;
        segment.to = running - gap;
        result.append(segment);
    }
    return result;
}

QList<Arc> arcs(const QList<double> &values, int maxArcs)
{
    QList<Arc> result;
    const QList<Segment> all = segments(values);
    // i keeps the value's own position, so a dropped arc leaves its index and gradient unused
    // rather than shifting the later ones.
    for (int i = 0; i < all.size() && i < maxArcs; ++i) {
        if (all[i].to > all[i].from)
            result.append(Arc{i, all[i].from, all[i].to});
    }
    return result;
}

QString arcPath(double from, double to, double diameter, double lineWidth)
{
    // Rejects empty or reversed arcs, a zero or negative width, and a band as wide as the square.
    if (!(to > from) || !(diameter > lineWidth) || !(lineWidth > 0))
        return QString();
    const double centre = diameter / 2;
    // The radius is the band's centre line; its outer and inner edges lie half a width either
    // side. With diameter 100 and width 10: centre 50, radius 45, outer 50, inner 40, cap 5.
    const double radius = (diameter - lineWidth) / 2;
    const double outer = radius + lineWidth / 2;
    const double inner = radius - lineWidth / 2;
    const double cap = lineWidth / 2;
    // Fraction 0 at the top, growing clockwise (y grows downwards).
    auto point = [centre](double fraction, double r) {
        // Fraction 0 gives an angle of -pi/2, which is the top point (centre, centre - r); larger
        // fractions move clockwise.
        const double angle = 2 * std::numbers::pi * fraction - std::numbers::pi / 2;
        return QStringLiteral("%1 %2")
            .arg(centre + r * std::cos(angle), 0, 'f', 3)
            .arg(centre + r * std::sin(angle), 0, 'f', 3);
    };
    // SVG needs the large-arc flag to pick the longer of the two possible arcs when the span is
    // over half a turn.
    const int large = to - from > 0.5 ? 1 : 0;
    const QString r = QString::number(cap, 'f', 3);
    // The path runs clockwise along the outer edge, then takes a half-circle cap to the inner
    // edge. It comes back anticlockwise along the inner edge, and a second cap closes it at the
    // start.
    return QStringLiteral("M %1 A %2 %2 0 %3 1 %4 A %5 %5 0 0 1 %6 A %7 %7 0 %3 0 %8 "
                          "A %5 %5 0 0 1 %1 Z")
        .arg(point(from, outer), QString::number(outer, 'f', 3), QString::number(large),
             point(to, outer), r, point(to, inner), QString::number(inner, 'f', 3),
             point(from, inner));
}

} // namespace DonutChartRules

QVariantList DonutChartGeometry::arcs(const QVariantList &values) const
{
    QList<double> numbers;
    for (const QVariant &value : values)
        numbers.append(value.toDouble());
    QVariantList list;
    // Uses the default maxArcs of 2.
    for (const DonutChartRules::Arc &arc : DonutChartRules::arcs(numbers))
        list.append(QVariantMap{{QStringLiteral("index"), arc.index},
                                {QStringLiteral("from"), arc.from},
                                {QStringLiteral("to"), arc.to}});
    return list;
}

QString DonutChartGeometry::arcPath(double from, double to, double diameter, double lineWidth) const
{
    return DonutChartRules::arcPath(from, to, diameter, lineWidth);
}
