#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The geometry of the reports ring: one arc per value, in order, clockwise from the top,
// each leaving a gap of 0.025 of a turn at both of its ends.
namespace DonutChartRules {

// The gap at each end of an arc, as a fraction of a full turn.
inline constexpr double gap = 0.025;

struct Segment
{
    double from = 0;
    double to = 0;
    friend bool operator==(const Segment &, const Segment &) = default;
};

struct Arc
{
    int index = 0; // the value's position, which picks its gradient
    double from = 0;
    double to = 0;
    friend bool operator==(const Arc &, const Arc &) = default;
};

// From and to of each value's arc, as fractions of a full turn. A value below 0 (or not a
// number) has no share of the ring and counts as 0. None when the values add up to 0.
QList<Segment> segments(const QList<double> &values);

// The arcs that are drawn: at most `maxArcs` (one per gradient), and only those longer
// than their two gaps; a value too small for that leaves its place empty rather than
// being drawn backwards. None means the empty grey ring.
QList<Arc> arcs(const QList<double> &values, int maxArcs = 2);

// The outline of one arc of the ring as an SVG path, to be filled: the band of
// `lineWidth` centred on the circle of `diameter - lineWidth` inside a square of
// `diameter`, with round ends.
QString arcPath(double from, double to, double diameter, double lineWidth);

} // namespace DonutChartRules

// The same rules for the ring in QML.
class DonutChartGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The arcs of a list of numbers as a list of {index, from, to}; what is not a number
    // counts as 0.
    Q_INVOKABLE QVariantList arcs(const QVariantList &values) const;
    Q_INVOKABLE QString arcPath(double from, double to, double diameter, double lineWidth) const;
};
