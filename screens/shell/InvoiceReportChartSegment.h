#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

// One segment of the reports chart; every segment built gets a new id.
struct InvoiceReportChartSegment
{
    QUuid id;
    QString label;
    double value = 0;

    friend bool operator==(const InvoiceReportChartSegment &,
                           const InvoiceReportChartSegment &) = default;
};

inline size_t qHash(const InvoiceReportChartSegment &segment, size_t seed = 0)
{
    return qHashMulti(seed, segment.id, segment.label, segment.value);
}
