/*
 * Builds the reports screen's figures for one currency and period. dueEntries caches every invoice
 * in the store's full list that has a due date and a known currency code. refresh filters that
 * cache, sums paid and unpaid totals exactly, overall and per client, then publishes client rows,
 * header totals and two chart segments. List and client signals go to invalidateDueEntries and
 * invalidatePaidFlags; dueEntries rebuilds or re-reads paid flags according to m_dueEntriesValid
 * and m_paidFlagsValid. The currency and period setters, the calendar notification and reload each
 * call refresh.
 */
#include "ReportsViewModel.h"

#include "AssetResource.h"
#include "ClientEntity.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceListModel.h"
#include "NotificationService.h"
#include "Styling.h"

#include <QHash>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

QDate localDay(const QDateTime &moment)
{
    // Period bounds follow the device's local calendar day, not UTC.
    return moment.toLocalTime().date();
}

// One client's share of a report while it is being summed.
struct ClientGroup
{
    // Invoices in the order they were met, with exact paid and unpaid sums kept apart for the
    // row's texts.
    ClientEntity *client = nullptr;
    QList<InvoiceEntity *> invoices;
    ReportAmount paid;
    ReportAmount unpaid;
};

} // namespace

ReportsViewModel::ReportsViewModel(Currency currency, InvoiceDataBaseService *dataBaseService,
                                   QObject *parent)
    : QObject(parent), m_dataBaseService(dataBaseService), m_currency(currency),
      m_clientRows(new ClientInvoiceReportListModel(this))
{
    // Sets the header's code before any refresh has filled the model.
    m_invoiceReportModel.currency = rawValue(currency);
    // Both ends start at the start of today; refresh widens the upper end to the start of
    // tomorrow, so the whole day counts.
    const QDateTime today = QDate::currentDate().startOfDay();
    m_dateRange = DateRange{today, today};
    // Keyed by the chart segments' labels; the no-data label draws a flat grey from both stops.
    m_gradientMap = {
        {QStringLiteral("Paid"), Gradients::paidStops()},
        {QStringLiteral("Unpaid"), Gradients::unpaidStops()},
        {noDataLabel(), QGradientStops{{0.0, ColorResource::grayF5F5F5().color()},
                                       {1.0, ColorResource::grayF5F5F5().color()}}},
    };
    subscribeToUpdates();
}

void ReportsViewModel::subscribeToUpdates()
{
    // Without a store no list is watched, but the calendar observer below is still registered.
    if (m_dataBaseService) {
        // A change to the full list goes to invalidateDueEntries, while the paid and unpaid lists
        // go to invalidatePaidFlags.
        connect(m_dataBaseService->allInvoices(), &InvoiceListModel::itemsChanged, this,
                &ReportsViewModel::invalidateDueEntries);
        for (InvoiceListModel *list :
             {m_dataBaseService->paidInvoices(), m_dataBaseService->unPaidInvoices()})
            connect(list, &InvoiceListModel::itemsChanged, this,
                    &ReportsViewModel::invalidatePaidFlags);
    }
    // The calendar closing with a period makes it the report's period; closing it without
    // one, or any other object, changes nothing. The handler goes away with this model.
    NotificationService::observe(
        AppNotification::hideCalendar, this, [this](const QVariant &object) {
            // fromVariant gives no value for anything that is not a period, so such objects change
            // nothing.
            if (const auto range = CustomCalendarSelection::fromVariant(object))
                setDateRange(*range);
        });
}

void ReportsViewModel::setCurrency(Currency currency)
{
    // Unlike the other setters there is no equality check, so choosing the current currency still
    // emits and refreshes.
    m_currency = currency;
    emit currencyChanged();
    emit formattedTotalsChanged();
    // Every choice refreshes, also that of the currency already shown.
    refresh(m_currency, m_dateRange.lower, m_dateRange.upper);
}

void ReportsViewModel::setCurrencyCode(const QString &code)
{
    // A code that matches no case's raw value is ignored.
    for (Currency currency : EnumCases<Currency>::all) {
        if (rawValue(currency) == code) {
            setCurrency(currency);
            return;
        }
    }
}

void ReportsViewModel::setShouldShowCurrencyPicker(bool shown)
{
    // Only a real change emits, so repeated bindings do not loop.
    if (m_shouldShowCurrencyPicker == shown)
        return;
    m_shouldShowCurrencyPicker = shown;
    emit shouldShowCurrencyPickerChanged();
}

void ReportsViewModel::setDateRange(const DateRange &range)
{
    // A period with an invalid end is dropped whole, and nothing is emitted.
    if (!range.lower.isValid() || !range.upper.isValid())
        return;
    // A reversed period is swapped, so lower never lies after upper.
    m_dateRange = range.upper < range.lower ? DateRange{range.upper, range.lower} : range;
    emit dateRangeChanged();
    // Every new period refreshes, also one equal to the period shown.
    refresh(m_currency, m_dateRange.lower, m_dateRange.upper);
}

QVariant ReportsViewModel::dateRangeVariant() const
{
    return CustomCalendarSelection::toVariant(m_dateRange);
}

void ReportsViewModel::setDateRangeVariant(const QVariant &range)
{
    if (const auto value = CustomCalendarSelection::fromVariant(range))
        setDateRange(*value);
}

QList<ClientInvoiceReport> ReportsViewModel::clientInvoiceReport() const
{
    return m_clientRows->reports();
}

QString ReportsViewModel::invoiceCountText() const
{
    // The translated text keeps a literal %lld that is replaced by hand: a count of 12 gives "12
    // invoices".
    return tr("%lld invoices")
        .replace(QStringLiteral("%lld"), QString::number(m_invoiceReportModel.totalInvoiceCount));
}

QString ReportsViewModel::dateRangeText() const
{
    // The C locale keeps month abbreviations in English whatever the system language.
    const QLocale posix = QLocale::c();
    const QString format = QStringLiteral("d MMM yyyy");
    const QString lower = posix.toString(m_dateRange.lower.toLocalTime(), format);
    // One local day gives a single date; otherwise the two dates are joined with an en dash.
    if (localDay(m_dateRange.lower) == localDay(m_dateRange.upper))
        return lower;
    return lower + QStringLiteral(" \u2013 ") +
           posix.toString(m_dateRange.upper.toLocalTime(), format);
}

QString ReportsViewModel::formattedTotal() const
{
    // The code, a space and the exact sum with two decimals, such as "USD 1234.50".
    return currencyCode() + u' ' + m_invoiceReportModel.exactTotal.toFixed2();
}

QString ReportsViewModel::formattedPaidTotal() const
{
    return currencyCode() + u' ' + m_invoiceReportModel.exactPaidTotal.toFixed2();
}

QString ReportsViewModel::formattedUnpaidTotal() const
{
    return currencyCode() + u' ' + m_invoiceReportModel.exactUnpaidTotal.toFixed2();
}

QList<double> ReportsViewModel::ringValues() const
{
    QList<double> values;
    for (const InvoiceReportChartSegment &segment : m_chartSegment) {
        // The no-data segments are left out, so an empty report gives the ring no values and it
        // draws the empty grey ring.
        if (segment.label != noDataLabel())
            values.append(segment.value);
    }
    return values;
}

QStringList ReportsViewModel::currencies() const
{
    QStringList codes;
    for (Currency currency : EnumCases<Currency>::all)
        codes.append(rawValue(currency));
    return codes;
}

QDateTime ReportsViewModel::startOfDay(const QDateTime &date)
{
    return localDay(date).startOfDay();
}

QDateTime ReportsViewModel::endOfDay(const QDateTime &date)
{
    // The start of the next local day serves as an exclusive upper bound.
    return localDay(date).addDays(1).startOfDay();
}

void ReportsViewModel::reload()
{
    // Only reload prints the failure; refresh itself returns silently without a store.
    if (!m_dataBaseService) {
        QTextStream(stdout) << "Failed to refresh reports" << Qt::endl;
        return;
    }
    refresh(m_currency, m_dateRange.lower, m_dateRange.upper);
}

const std::vector<ReportsViewModel::DueEntry> &ReportsViewModel::dueEntries()
{
    // With the list still valid, only stale paid flags are re-read and the filtering is skipped.
    if (m_dueEntriesValid) {
        if (!m_paidFlagsValid) {
            for (DueEntry &entry : m_dueEntries)
                entry.isPaid = entry.invoice->isPaid();
            m_paidFlagsValid = true;
        }
        return m_dueEntries;
    }
    m_dueEntries.clear();
    // Reads the store's list directly; refresh checks m_dataBaseService before calling here.
    const QList<InvoiceEntity *> &invoices = m_dataBaseService->allInvoices()->items();
    m_dueEntries.reserve(size_t(invoices.size()));
    // Maps each code to its enum value so refresh can compare integers instead of strings.
    QHash<QString, int> positions;
    for (Currency currency : EnumCases<Currency>::all)
        positions.insert(rawValue(currency), int(currency));
    for (InvoiceEntity *invoice : invoices) {
        // Estimates, and invoices without a due date or without one of the 30 codes exactly,
        // are in no report.
        if (!invoice->isInvoice() || invoice->isDeleted())
            continue;
        const std::optional<QDateTime> due = invoice->dueDate();
        const std::optional<QString> code = invoice->currency();
        if (!due || !code)
            continue;
        // A code that is not exactly one enum raw value keeps the invoice out.
        const auto position = positions.constFind(*code);
        if (position == positions.constEnd())
            continue;
        ClientEntity *client = invoice->client();
        // UniqueConnection stops repeated rebuilds from stacking duplicate connections to the same
        // client.
        if (client)
            connect(client, &ClientEntity::changed, this, &ReportsViewModel::invalidateDueEntries,
                    Qt::UniqueConnection);
        // Milliseconds since the epoch, compared against the period bounds in refresh.
        m_dueEntries.push_back(DueEntry{due->toMSecsSinceEpoch(), invoice->total(), invoice, client,
                                        position.value(), invoice->isPaid()});
    }
    // Both flags are marked valid because every isPaid was just read fresh.
    m_dueEntriesValid = true;
    m_paidFlagsValid = true;
    return m_dueEntries;
}

void ReportsViewModel::refresh(Currency currency, const QDateTime &lower, const QDateTime &upper)
{
    if (!m_dataBaseService)
        return;
    // A due date belongs to the period from the first moment of its first day up to, not
    // including, the first moment of the day after its last day.
    const qint64 start = startOfDay(lower).toMSecsSinceEpoch();
    // The period is half-open, from start up to but excluding end.
    const qint64 end = endOfDay(upper).toMSecsSinceEpoch();
    const QString code = rawValue(currency);
    ReportAmount paidSum;
    ReportAmount unpaidSum;
    qint64 count = 0;
    std::vector<ClientGroup> groups;
    // groupOf finds a client's group; lastClient and lastGroup skip the hash lookup for runs of
    // the same client.
    QHash<const ClientEntity *, qsizetype> groupOf;
    ClientEntity *lastClient = nullptr;
    qsizetype lastGroup = -1;

    const int wanted = int(currency);
    for (const DueEntry &entry : dueEntries()) {
        if (entry.currency != wanted || entry.dueMs < start || entry.dueMs >= end)
            continue;
        // Invoices without a client still count in the header and sums but join no row, so the
        // rows can add up to less than the header.
        ++count;
        const double total = entry.total;
        const bool paid = entry.isPaid;
        (paid ? paidSum : unpaidSum).add(total);

        ClientEntity *client = entry.client;
        if (!client)
            continue;
        if (client != lastClient) {
            const auto found = groupOf.constFind(client);
            if (found != groupOf.constEnd()) {
                lastGroup = found.value();
            } else {
                lastGroup = qsizetype(groups.size());
                groupOf.insert(client, lastGroup);
                groups.push_back(ClientGroup{client, {}, {}, {}});
            }
            lastClient = client;
        }
        // An index rather than a pointer is kept because push_back may reallocate groups.
        ClientGroup &group = groups[size_t(lastGroup)];
        group.invoices.append(entry.invoice);
        (paid ? group.paid : group.unpaid).add(total);
    }

    // Rows in the order their clients first appear, then by total, largest first; equal
    // totals keep that order.
    QList<ClientInvoiceReportListModel::Row> rows;
    rows.reserve(qsizetype(groups.size()));
    for (ClientGroup &group : groups) {
        // The row's total is paid plus unpaid, summed exactly.
        ReportAmount total = group.paid;
        total += group.unpaid;
        rows.append({ClientInvoiceReport(group.client, std::move(group.invoices), currency), total,
                     group.paid, group.unpaid});
    }
    // Stable and descending: clients met as A 50, B 80, C 50 become B, A, C.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClientInvoiceReportListModel::Row &left,
                        const ClientInvoiceReportListModel::Row &right) {
                         return compare(left.total, right.total) > 0;
                     });

    ReportAmount sum = paidSum;
    sum += unpaidSum;
    InvoiceReportModel model;
    // The doubles feed the chart; the exact sums are kept for the texts.
    model.total = sum.toDouble();
    model.totalInvoiceCount = count;
    model.currency = code;
    model.paidInvoicesTotal = paidSum.toDouble();
    model.unpaidInvoicesTotal = unpaidSum.toDouble();
    model.exactTotal = sum;
    model.exactPaidTotal = paidSum;
    model.exactUnpaidTotal = unpaidSum;

    QList<InvoiceReportChartSegment> segments;
    // A zero sum, from no invoices or from amounts that cancel, gives two equal no-data halves of
    // 100 each.
    if (!sum.isZero()) {
        // Each refresh makes fresh ids, and operator== includes the id, so new segments never
        // equal earlier ones.
        segments = {{QUuid::createUuid(), QStringLiteral("Paid"), model.paidInvoicesTotal},
                    {QUuid::createUuid(), QStringLiteral("Unpaid"), model.unpaidInvoicesTotal}};
    } else {
        segments = {{QUuid::createUuid(), noDataLabel(), 100},
                    {QUuid::createUuid(), noDataLabel(), 100}};
    }

    // Publishes rows, then header, then chart, each followed by its own signal.
    m_clientRows->assign(std::move(rows));
    emit clientInvoiceReportChanged();
    m_invoiceReportModel = std::move(model);
    emit invoiceReportModelChanged();
    emit formattedTotalsChanged();
    m_chartSegment = std::move(segments);
    emit chartSegmentChanged();
}

void ReportsViewModel::showCalendar() const
{
    // Posts the current period as the notification's object.
    NotificationService::post(AppNotification::showCalendar, dateRangeVariant());
}
