#include "InvoiceListModel.h"

#include "InvoiceEntity.h"

InvoiceListModel::InvoiceListModel(QObject *parent) : QAbstractListModel(parent) {}

InvoiceEntity *InvoiceListModel::at(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

QMetaObject::Connection
InvoiceListModel::subscribe(QObject *context,
                            std::function<void(const QList<InvoiceEntity *> &)> handler)
{
    handler(m_items);
    return connect(this, &InvoiceListModel::itemsChanged, context, std::move(handler));
}

int InvoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InvoiceListModel::data(const QModelIndex &index, int role) const
{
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
    if (id.isNull())
        return -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->id() == id)
            return i;
    }
    return -1;
}

void InvoiceListModel::assign(const QList<InvoiceEntity *> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
    publish();
}

void InvoiceListModel::insertAtHead(InvoiceEntity *invoice)
{
    beginInsertRows(QModelIndex(), 0, 0);
    m_items.prepend(invoice);
    endInsertRows();
    publish();
}

void InvoiceListModel::append(InvoiceEntity *invoice)
{
    const int row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(invoice);
    endInsertRows();
    publish();
}

bool InvoiceListModel::removeId(const QUuid &id)
{
    bool removed = false;
    for (qsizetype i = indexOfId(id); i >= 0; i = indexOfId(id)) {
        beginRemoveRows(QModelIndex(), int(i), int(i));
        m_items.removeAt(i);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        publish();
    return removed;
}

void InvoiceListModel::removeEntity(InvoiceEntity *invoice)
{
    const qsizetype i = m_items.indexOf(invoice);
    if (i < 0)
        return;
    beginRemoveRows(QModelIndex(), int(i), int(i));
    m_items.removeAt(i);
    endRemoveRows();
    publish();
}

void InvoiceListModel::publish()
{
    emit itemsChanged(m_items);
}
