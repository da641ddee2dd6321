#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "ItemServiceEntity.h"

// One segment of the items-and-services list: catalogue lines in the order shown. QML
// reads the roles "entity" (the ItemServiceEntity) and "isSelected" (the line is one of
// the document's lines).
class ItemServiceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists are owned by their view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { EntityRole = Qt::UserRole + 1, IsSelectedRole };

    explicit ItemServiceListModel(QObject *parent = nullptr);

    const QList<ItemServiceEntity *> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE ItemServiceEntity *at(int row) const;

    // Replaces the whole list.
    void assign(const QList<ItemServiceEntity *> &items);
    // Changes the list to `items` with as few row changes as a single insertion, removal
    // or replacement needs; any other change resets it.
    void update(const QList<ItemServiceEntity *> &items);
    // How the "isSelected" role is decided; rows are re-read by refreshSelection().
    void setSelectionTest(std::function<bool(const ItemServiceEntity *)> test);
    void refreshSelection();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<ItemServiceEntity *> m_items;
    std::function<bool(const ItemServiceEntity *)> m_isSelected;
};
