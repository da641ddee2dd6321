#pragma once

#include "ClientInvoiceReport.h"
#include "ClientInvoiceReportListModel.h"
#include "Currency.h"
#include "CustomCalendarRules.h"
#include "InvoiceReportChartSegment.h"
#include "InvoiceReportModel.h"

#include <QDateTime>
#include <QGradientStops>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <climits>
#include <vector>

class InvoiceDataBaseService;
class InvoiceEntity;

// The Reports tab: for one currency and one period of whole days, the invoices whose due
// date lies in the period, summed (all, paid, unpaid), counted, grouped per client into
// rows sorted by total, and the two segments of the chart. A new currency, a new period
// (also the calendar closing with one) and each showing of the screen compute it anew
// from the published invoice list; nothing is written to the store.
class ReportsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the reports page's factory")

    Q_PROPERTY(QString currency READ currencyCode WRITE setCurrencyCode NOTIFY currencyChanged)
    Q_PROPERTY(bool shouldShowCurrencyPicker READ shouldShowCurrencyPicker WRITE
                   setShouldShowCurrencyPicker NOTIFY shouldShowCurrencyPickerChanged)
    Q_PROPERTY(
        QVariant dateRange READ dateRangeVariant WRITE setDateRangeVariant NOTIFY dateRangeChanged)
    Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY dateRangeChanged)
    Q_PROPERTY(
        ClientInvoiceReportListModel *clientInvoiceReport READ clientInvoiceReportModel CONSTANT)
    Q_PROPERTY(int totalInvoiceCount READ totalInvoiceCountForQml NOTIFY invoiceReportModelChanged)
    Q_PROPERTY(QString invoiceCountText READ invoiceCountText NOTIFY invoiceReportModelChanged)
    Q_PROPERTY(QString formattedTotal READ formattedTotal NOTIFY formattedTotalsChanged)
    Q_PROPERTY(QString formattedPaidTotal READ formattedPaidTotal NOTIFY formattedTotalsChanged)
    Q_PROPERTY(QString formattedUnpaidTotal READ formattedUnpaidTotal NOTIFY formattedTotalsChanged)
    Q_PROPERTY(QList<double> ringValues READ ringValues NOTIFY chartSegmentChanged)
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT)

public:
    using DateRange = CustomCalendarRules::DateRange;

    // The label of the two segments of a report with nothing to chart.
    static QString noDataLabel() { return QStringLiteral("No Data"); }

    // Starts with today as the period and no figures; the first come from reload().
    explicit ReportsViewModel(Currency currency, InvoiceDataBaseService *dataBaseService,
                              QObject *parent = nullptr);

    Currency currency() const { return m_currency; }
    void setCurrency(Currency currency);
    QString currencyCode() const { return rawValue(m_currency); }
    // Takes one of the 30 ISO codes; any other text changes nothing.
    void setCurrencyCode(const QString &code);

    bool shouldShowCurrencyPicker() const { return m_shouldShowCurrencyPicker; }
    void setShouldShowCurrencyPicker(bool shown);

    DateRange dateRange() const { return m_dateRange; }
    // Bounds given in reverse are put in order.
    void setDateRange(const DateRange &range);
    QVariant dateRangeVariant() const;
    // Takes the calendar's range value {lower, upper}; anything else changes nothing.
    void setDateRangeVariant(const QVariant &range);

    const InvoiceReportModel &invoiceReportModel() const { return m_invoiceReportModel; }
    QList<ClientInvoiceReport> clientInvoiceReport() const;
    ClientInvoiceReportListModel *clientInvoiceReportModel() const { return m_clientRows; }
    const QList<InvoiceReportChartSegment> &chartSegment() const { return m_chartSegment; }
    const QMap<QString, QGradientStops> &gradientMap() const { return m_gradientMap; }

    qint64 totalInvoiceCount() const { return m_invoiceReportModel.totalInvoiceCount; }
    int totalInvoiceCountForQml() const
    {
        return int(std::min<qint64>(totalInvoiceCount(), INT_MAX));
    }
    QString invoiceCountText() const;
    QString dateRangeText() const;
    QString formattedTotal() const;
    QString formattedPaidTotal() const;
    QString formattedUnpaidTotal() const;
    // The chart values to draw: none while there is nothing to chart.
    QList<double> ringValues() const;
    QStringList currencies() const;

    // The first moment of the date's day, and the first moment after it (the period's
    // exclusive end), in the local time zone.
    static QDateTime startOfDay(const QDateTime &date);
    static QDateTime endOfDay(const QDateTime &date);

    // Recomputes the report for the current currency and period.
    Q_INVOKABLE void reload();
    // Recomputes the report for the currency and the period from the day of `lower` through
    // the day of `upper`, and publishes rows, totals and segments together.
    void refresh(Currency currency, const QDateTime &lower, const QDateTime &upper);

    // Asks the tab shell to show the calendar over the current period.
    Q_INVOKABLE void showCalendar() const;

signals:
    void currencyChanged();
    void shouldShowCurrencyPickerChanged();
    void dateRangeChanged();
    void clientInvoiceReportChanged();
    void invoiceReportModelChanged();
    void chartSegmentChanged();
    void formattedTotalsChanged();

private:
    // What a report reads of each invoice of the published list, kept side by side so that
    // a new period or currency is one pass over it. Built anew after the invoice list is
    // published (every change of a document goes through it: an edit or a conversion
    // re-inserts it, a reload replaces it) and after a change of a client (a deleted client
    // leaves its documents without one); the paid flags are read again after a paid change,
    // which moves an invoice between the paid and unpaid lists.
    struct DueEntry
    {
        qint64 dueMs;
        double total;
        InvoiceEntity *invoice;
        ClientEntity *client;
        int currency; // the position among the 30 currencies
        bool isPaid;
    };
    void subscribeToUpdates();
    const std::vector<DueEntry> &dueEntries();
    Q_SLOT void invalidateDueEntries() { m_dueEntriesValid = false; }
    // A paid change moves an invoice between the paid and unpaid lists and nothing else.
    Q_SLOT void invalidatePaidFlags() { m_paidFlagsValid = false; }

    InvoiceDataBaseService *m_dataBaseService;
    Currency m_currency;
    bool m_shouldShowCurrencyPicker = false;
    InvoiceReportModel m_invoiceReportModel;
    ClientInvoiceReportListModel *m_clientRows;
    DateRange m_dateRange;
    QList<InvoiceReportChartSegment> m_chartSegment;
    QMap<QString, QGradientStops> m_gradientMap;
    std::vector<DueEntry> m_dueEntries;
    bool m_dueEntriesValid = false;
    bool m_paidFlagsValid = false;
};
