/*
 * Holds one segment of catalogue lines for QML and keeps the views' rows in step. assign resets
 * the rows. update turns a new list into a single insertion, removal or in-place replacement when
 * it can. The "isSelected" role is computed on each read from the test that setSelectionTest
 * installs, and refreshSelection announces it again.
 */
#include "ItemServiceListModel.h"

#include "ItemServiceEntity.h"

ItemServiceListModel::ItemServiceListModel(QObject *parent) : QAbstractListModel(parent) {}

ItemServiceEntity *ItemServiceListModel::at(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

void ItemServiceListModel::assign(const QList<ItemServiceEntity *> &items)
{
    // countChanged goes out only when the reset changes the number of rows.
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    if (before != count())
        emit countChanged();
}

void ItemServiceListModel::update(const QList<ItemServiceEntity *> &items)
{
    const qsizetype oldSize = m_items.size();
    const qsizetype newSize = items.size();
    // The common prefix and suffix tell a single insertion, removal or replacement apart.
    qsizetype head = 0;
    // Prefix and suffix are matched by pointer: old [A,B,C] and new [A,X,B,C] give head 1 and tail
    // 2, hence one row inserted at row 1.
    while (head < oldSize && head < newSize && m_items.at(head) == items.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail stops at size minus head so it never overlaps the prefix: old [A,A] and new [A]
    // give head 1 and tail 0, hence row 1 removed.
    while (tail < oldSize - head && tail < newSize - head &&
           m_items.at(oldSize - 1 - tail) == items.at(newSize - 1 - tail))
        ++tail;
    const qsizetype removed = oldSize - head - tail;
    const qsizetype inserted = newSize - head - tail;
    if (removed == 0 && inserted == 0)
        return;
    if (removed == 0) {
        beginInsertRows({}, int(head), int(head + inserted - 1));
        m_items = items;
        endInsertRows();
    } else if (inserted == 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_items = items;
        endRemoveRows();
    } else if (removed == inserted) {
        // The same count was swapped in place, so the rows only report new data, and the count is
        // unchanged.
        m_items = items;
        emit dataChanged(index(int(head)), index(int(head + removed - 1)));
        return;
    } else {
        // Rows both removed and inserted fall back to a reset; assign emits countChanged itself,
        // hence the early return.
        assign(items);
        return;
    }
    // Only an insertion or a removal reaches here, and each changes the size.
    emit countChanged();
}

void ItemServiceListModel::setSelectionTest(std::function<bool(const ItemServiceEntity *)> test)
{
    m_isSelected = std::move(test);
    refreshSelection();
}

void ItemServiceListModel::refreshSelection()
{
    // Only the isSelected role is announced, across every row; an empty list announces nothing.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(count() - 1), {IsSelectedRole});
}

int ItemServiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ItemServiceListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end yields an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    ItemServiceEntity *item = m_items.at(index.row());
    switch (role) {
    case EntityRole:
        return QVariant::fromValue(item);
    case IsSelectedRole:
        // Until a test is installed, every row reads as not selected.
        return m_isSelected ? m_isSelected(item) : false;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemServiceListModel::roleNames() const
{
    return {{EntityRole, "entity"}, {IsSelectedRole, "isSelected"}};
}
