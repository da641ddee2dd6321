/*
 * A filtered view over one InvoiceListModel that keeps only the documents whose client is the very
 * ClientEntity object given, in the source's order. entityAt maps a row of this view back to the
 * source's entity, and both data() and rowsShown() read through it. The two extra roles are worked
 * out from the entity on every read and are never stored. Every change to the rows, a reset, a
 * layout change or a data change re-emits countChanged, so QML reads count and rowsShown again.
 */
#include "ClientInvoiceFilterModel.h"

#include "ClientEntity.h"
#include "Currency.h"
#include "InvoiceEntity.h"
#include "InvoiceListModel.h"

ClientInvoiceFilterModel::ClientInvoiceFilterModel(InvoiceListModel *source, ClientEntity *client,
                                                   QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source), m_client(client)
{
    setSourceModel(source);
    // These connections are on the proxy's own signals, so they fire only after the filter has
    // been applied to the change.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ClientInvoiceFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ClientInvoiceFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ClientInvoiceFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this,
            &ClientInvoiceFilterModel::countChanged);
    // A document that gains or loses what its row shows changes the rows shown.
    connect(this, &QAbstractItemModel::dataChanged, this, &ClientInvoiceFilterModel::countChanged);
}

bool ClientInvoiceFilterModel::isOfClient(const InvoiceEntity *invoice, const ClientEntity *client)
{
    // The match is by pointer. Two client records with equal fields do not match. A null invoice
    // or client matches nothing, so once m_client's object is destroyed the view is empty.
    return invoice && client && invoice->client() == client;
}

// All four conditions must hold; a document whose client has no name or that has no due date is
// kept in the view but counts as having no row.
bool ClientInvoiceFilterModel::hasRow(const InvoiceEntity *invoice)
{
    return invoice && !invoice->id().isNull() && invoice->client() &&
           invoice->client()->clientName().has_value() && invoice->dueDate().has_value();
}

// The source is a flat list, so the parent index is not used.
bool ClientInvoiceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return isOfClient(m_source->at(sourceRow), m_client.data());
}

InvoiceEntity *ClientInvoiceFilterModel::entityAt(int row) const
{
    const QModelIndex source = mapToSource(index(row, 0));
    // A row outside the view maps to an invalid index and gives null, not a source entity.
    return source.isValid() ? m_source->at(source.row()) : nullptr;
}

int ClientInvoiceFilterModel::rowsShown() const
{
    int shown = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (hasRow(entityAt(row)))
            ++shown;
    }
    return shown;
}

QList<InvoiceEntity *> ClientInvoiceFilterModel::items() const
{
    QList<InvoiceEntity *> list;
    for (int row = 0; row < rowCount(); ++row)
        list.append(entityAt(row));
    return list;
}

QVariant ClientInvoiceFilterModel::data(const QModelIndex &index, int role) const
{
    // Only these two roles are answered here; every other role goes to the source through the
    // proxy's own mapping.
    if (role == CurrencyCodeRole || role == HasRowRole) {
        const InvoiceEntity *invoice = entityAt(index.row());
        if (!invoice)
            return {};
        if (role == HasRowRole)
            return hasRow(invoice);
        // An absent code is passed on as an empty string. currencyOrUSD then picks the Currency,
        // and its raw value is what QML receives.
        return rawValue(currencyOrUSD(invoice->currency().value_or(QString())));
    }
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> ClientInvoiceFilterModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    // The two roles are registered under these names so that QML delegates can read them as
    // currencyCode and hasRow.
    names.insert(CurrencyCodeRole, "currencyCode");
    names.insert(HasRowRole, "hasRow");
    return names;
}
