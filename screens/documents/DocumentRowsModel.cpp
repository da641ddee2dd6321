/*
 * Narrows an InvoiceListModel to the documents that can be drawn, in source order. setList
 * connects the list's insert and reset signals, and each document's changed signal is tied to
 * documentChanged, which re-runs the filter only when a document's drawability no longer matches
 * whether it is shown.
 */
#include "DocumentRowsModel.h"

#include "Currency.h"
#include "InvoiceEntity.h"
#include "InvoiceListModel.h"

DocumentRowsModel::DocumentRowsModel(bool requiresId, QObject *parent)
    : QSortFilterProxyModel(parent), m_requiresId(requiresId)
{
    // With dynamic filtering off, source data changes do not re-run the filter by themselves;
    // documentChanged and refilter call invalidateFilter instead.
    setDynamicSortFilter(false);
}

void DocumentRowsModel::setList(InvoiceListModel *list)
{
    if (m_list == list)
        return;
    // Drops the old list's connections so its insert and reset signals stop reaching this proxy.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    setSourceModel(list);
    if (!list)
        return;
    connect(list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { watchDocuments(first, last); });
    connect(list, &QAbstractItemModel::modelReset, this,
            [this] { watchDocuments(0, int(m_list->count()) - 1); });
    // Watches the rows already present; an empty list gives watchDocuments(0, -1), which loops
    // zero times.
    watchDocuments(0, int(list->count()) - 1);
}

void DocumentRowsModel::watchDocuments(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // UniqueConnection keeps a reset, which watches every row again, from connecting a
        // document twice.
        if (InvoiceEntity *document = m_list->at(row))
            connect(document, &InvoiceEntity::changed, this, &DocumentRowsModel::documentChanged,
                    Qt::UniqueConnection);
    }
}

void DocumentRowsModel::documentChanged()
{
    auto *document = qobject_cast<InvoiceEntity *>(sender());
    if (!m_list || !document)
        return;
    const qsizetype row = m_list->items().indexOf(document);
    if (row < 0)
        return;
    // Invalidates only when the proxy's current answer and the rule disagree: a shown document
    // whose client was deleted is no longer drawable, so it leaves; edits that change neither cost
    // nothing.
    const bool shown = mapFromSource(m_list->index(int(row))).isValid();
    if (shown != isDrawable(document, m_requiresId))
        invalidateFilter();
}

void DocumentRowsModel::refilter()
{
    invalidateFilter();
}

bool DocumentRowsModel::isDrawable(const InvoiceEntity *document, bool requiresId)
{
    if (!document || document->isDeleted())
        return false;
    if (requiresId && document->id().isNull())
        return false;
    const ClientEntity *client = document->client();
    if (!client || client->isDeleted() || !client->clientName().has_value())
        return false;
    return document->dueDate().has_value();
}

bool DocumentRowsModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || !m_list)
        return false;
    return isDrawable(m_list->at(sourceRow), m_requiresId);
}

InvoiceEntity *DocumentRowsModel::entityAt(int row) const
{
    // The row is a proxy row, checked against the proxy's count, then mapped to the list's row.
    if (!m_list || row < 0 || row >= rowCount())
        return nullptr;
    return m_list->at(mapToSource(index(row, 0)).row());
}

QVariant DocumentRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != CurrencyCodeRole)
        return QSortFilterProxyModel::data(index, role);
    const InvoiceEntity *document = entityAt(index.row());
    if (!document)
        return {};
    return rawValue(currencyOrUSD(document->currencyText()));
}

QHash<int, QByteArray> DocumentRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(CurrencyCodeRole, "currencyCode");
    return names;
}
