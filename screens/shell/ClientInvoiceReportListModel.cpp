/*
 * Shows a report's client rows to QML as a flat list model. assign swaps in a whole new list
 * inside a model reset. data maps each role either to a field of the row's report or to one of the
 * row's three stored sums, printed with two decimals. reports drops the sums and returns the bare
 * client reports in row order.
 */
#include "ClientInvoiceReportListModel.h"

#include "ClientEntity.h"

ClientInvoiceReportListModel::ClientInvoiceReportListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

QList<ClientInvoiceReport> ClientInvoiceReportListModel::reports() const
{
    QList<ClientInvoiceReport> reports;
    reports.reserve(m_rows.size());
    for (const Row &row : m_rows)
        reports.append(row.report);
    return reports;
}

void ClientInvoiceReportListModel::assign(QList<Row> rows)
{
    // The count is read before the reset so countChanged fires only when the size differs;
    // replacing three rows with three other rows sends only the reset.
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int ClientInvoiceReportListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children, so only the invisible root reports rows.
    return parent.isValid() ? 0 : count();
}

QVariant ClientInvoiceReportListModel::data(const QModelIndex &index, int role) const
{
    // An index from another model, a stale row or a child index gives an empty QVariant rather
    // than reaching m_rows.at.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ReportIdRole:
        // The id goes to QML as hyphenated text without the surrounding braces.
        return row.report.id.toString(QUuid::WithoutBraces);
    case ClientRole:
        return QVariant::fromValue(row.report.client);
    // DisplayRole shares NameRole, so a plain view with no role names still shows the client's
    // name.
    case Qt::DisplayRole:
    case NameRole:
        return row.report.name;
    case InvoiceCountRole:
        return int(row.report.invoices.size());
    case CurrencyRole:
        return rawValue(row.report.currency);
    case TotalTextRole:
        // These three texts come from the exact sums stored with the row, not from doubles, so
        // they match the order the rows were sorted in.
        return row.total.toFixed2();
    case PaidTotalTextRole:
        return row.paidTotal.toFixed2();
    case UnpaidTotalTextRole:
        return row.unpaidTotal.toFixed2();
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientInvoiceReportListModel::roleNames() const
{
    return {{ReportIdRole, "reportId"},
            {ClientRole, "client"},
            {NameRole, "name"},
            {InvoiceCountRole, "invoiceCount"},
            {CurrencyRole, "currency"},
            {TotalTextRole, "totalText"},
            {PaidTotalTextRole, "paidTotalText"},
            {UnpaidTotalTextRole, "unpaidTotalText"}};
}
