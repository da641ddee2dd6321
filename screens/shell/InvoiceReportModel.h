#pragma once

#include "ReportAmount.h"

#include <QString>

// The header totals of a report. The doubles are the nearest values of the exact sums,
// which the report keeps for its texts.
struct InvoiceReportModel
{
    double total = 0;
    qint64 totalInvoiceCount = 0;
    QString currency; // ISO 4217 code
    double paidInvoicesTotal = 0;
    double unpaidInvoicesTotal = 0;

    ReportAmount exactTotal;
    ReportAmount exactPaidTotal;
    ReportAmount exactUnpaidTotal;
};
