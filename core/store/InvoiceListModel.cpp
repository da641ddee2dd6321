/*
 * Keeps a flat list of documents, with a parallel list of keys that rise along it and a hash from
 * id to key. indexOfId finds an entry by looking up its key, then binary-searching the keys. Every
 * single-entry change goes through insertRow or removeRow, which tell attached views, and then
 * publish() sends the whole new list to subscribers. assign() rebuilds everything as a model
 * reset.
 */
#include "InvoiceListModel.h"

#include "InvoiceEntity.h"

#include <algorithm>

InvoiceListModel::InvoiceListModel(QObject *parent) : QAbstractListModel(parent) {}

InvoiceEntity *InvoiceListModel::at(int row) const
{
    // A row outside 0..count-1 gives null instead of failing.
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

QMetaObject::Connection
InvoiceListModel::subscribe(QObject *context,
                            std::function<void(const QList<InvoiceEntity *> &)> handler)
{
    // The handler gets the current list at once, before it is connected, so a subscriber has a
    // state even if no change ever follows.
    handler(m_items);
    return connect(this, &InvoiceListModel::itemsChanged, context, std::move(handler));
}

int InvoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InvoiceListModel::data(const QModelIndex &index, int role) const
{
    // Only valid top-level indexes are answered, since the list has no children.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    InvoiceEntity *invoice = m_items.at(index.row());
    switch (role) {
    case EntityRole:
        return QVariant::fromValue(invoice);
    case Qt::DisplayRole:
        return invoice->invoiceNumberText();
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceListModel::roleNames() const
{
    return {{EntityRole, "entity"}, {Qt::DisplayRole, "display"}};
}

qsizetype InvoiceListModel::indexOfId(const QUuid &id) const
{
    // Entries without an id are never in m_keyById, so a null id matches nothing.
    if (id.isNull())
        return -1;
    const auto found = m_keyById.constFind(id);
    if (found == m_keyById.cend())
        return -1;
    // Keys rise along the list, so the row is the key's place in m_keys: with keys -2, -1, 0, 1,
    // key 0 is found at row 2.
    const auto at = std::lower_bound(m_keys.cbegin(), m_keys.cend(), *found);
    return at != m_keys.cend() && *at == *found ? at - m_keys.cbegin() : -1;
}

qsizetype InvoiceListModel::rowOf(InvoiceEntity *invoice) const
{
    if (!invoice)
        return -1;
    if (!invoice->id().isNull()) {
        const qsizetype row = indexOfId(invoice->id());
        // An id match counts only when that row holds this very object; another object with the
        // same id gives -1.
        return row >= 0 && m_items.at(row) == invoice ? row : -1;
    }
    // Entries without an id can only be found by a linear scan.
    return m_items.indexOf(invoice);
}

void InvoiceListModel::removeRow(qsizetype row)
{
    // The id and key must be read and removed between begin and end, so views see the old and new
    // counts around the change.
    beginRemoveRows(QModelIndex(), int(row), int(row));
    const QUuid id = m_items.at(row)->id();
    if (!id.isNull())
        m_keyById.remove(id);
    m_items.removeAt(row);
    m_keys.removeAt(row);
    endRemoveRows();
}

void InvoiceListModel::insertRow(qsizetype row, InvoiceEntity *invoice, qint64 key)
{
    beginInsertRows(QModelIndex(), int(row), int(row));
    m_items.insert(row, invoice);
    m_keys.insert(row, key);
    if (!invoice->id().isNull())
        m_keyById.insert(invoice->id(), key);
    endInsertRows();
}

void InvoiceListModel::assign(const QList<InvoiceEntity *> &items)
{
    beginResetModel();
    m_items.clear();
    m_keys.clear();
    m_keyById.clear();
    m_items.reserve(items.size());
    m_keys.reserve(items.size());
    m_keyById.reserve(items.size());
    // Loaded entries get keys 0, 1, 2 ...; a skipped duplicate or null takes no key.
    qint64 key = 0;
    for (InvoiceEntity *invoice : items) {
        // One entry per document, at its first place.
        if (!invoice || (!invoice->id().isNull() && m_keyById.contains(invoice->id())))
            continue;
        m_items.append(invoice);
        m_keys.append(key);
        if (!invoice->id().isNull())
            m_keyById.insert(invoice->id(), key);
        ++key;
    }
    // New heads continue downward from -1 and new ends upward from the number loaded, so the keys
    // keep rising along the list.
    m_headKey = -1;
    m_tailKey = key;
    endResetModel();
    publish();
}

void InvoiceListModel::insertAtHead(InvoiceEntity *invoice)
{
    // First looks for this very object, else for another object with the same id, so a new object
    // for a stored document replaces the old entry.
    const qsizetype old = rowOf(invoice) >= 0 ? rowOf(invoice) : indexOfId(invoice->id());
    if (old >= 0)
        removeRow(old);
    // The key is one below the current first key, so the keys still rise along the list.
    insertRow(0, invoice, m_headKey--);
    publish();
}

void InvoiceListModel::append(InvoiceEntity *invoice)
{
    const qsizetype old = rowOf(invoice) >= 0 ? rowOf(invoice) : indexOfId(invoice->id());
    if (old >= 0)
        removeRow(old);
    insertRow(m_items.size(), invoice, m_tailKey++);
    publish();
}

bool InvoiceListModel::removeId(const QUuid &id)
{
    const qsizetype row = indexOfId(id);
    if (row >= 0)
        removeRow(row);
    // Publishes even when nothing was removed.
    publish();
    return row >= 0;
}

void InvoiceListModel::removeEntity(InvoiceEntity *invoice)
{
    const qsizetype row = rowOf(invoice);
    if (row < 0)
        return;
    removeRow(row);
    publish();
}

void InvoiceListModel::publish()
{
    emit itemsChanged(m_items);
}
