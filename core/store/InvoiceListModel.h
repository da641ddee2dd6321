#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

class InvoiceEntity;
class InvoiceDataBaseService;

// One published list of documents. QML shows it as a model (role "entity"); C++ reads
// items() or subscribes. Every change publishes the new whole list once.
class InvoiceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists are owned by InvoiceDataBaseService")
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    enum Role { EntityRole = Qt::UserRole + 1 };

    explicit InvoiceListModel(QObject *parent = nullptr);

    const QList<InvoiceEntity *> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE InvoiceEntity *at(int row) const;
    bool containsId(const QUuid &id) const { return indexOfId(id) >= 0; }

    // Calls the handler at once with the current list, then with every new list, until
    // the context object is destroyed.
    QMetaObject::Connection subscribe(QObject *context,
                                      std::function<void(const QList<InvoiceEntity *> &)> handler);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemsChanged(const QList<InvoiceEntity *> &items);

private:
    friend class InvoiceDataBaseService;

    qsizetype indexOfId(const QUuid &id) const;
    void assign(const QList<InvoiceEntity *> &items);
    void insertAtHead(InvoiceEntity *invoice);
    void append(InvoiceEntity *invoice);
    // Removes every entry with the id (a null id matches nothing); true when any went.
    bool removeId(const QUuid &id);
    // Removes the entry that is this very object, if any.
    void removeEntity(InvoiceEntity *invoice);
    void publish();

    QList<InvoiceEntity *> m_items;
};
