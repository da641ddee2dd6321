#pragma once

#include <QAbstractListModel>
#include <QHash>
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
    bool containsId(const QUuid &id) const { return !id.isNull() && m_keyById.contains(id); }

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
    // Both put the document where they say; a document the list already holds leaves its
    // old place first, so that no list holds a document twice.
    void insertAtHead(InvoiceEntity *invoice);
    void append(InvoiceEntity *invoice);
    // Replaces the list by itself less the entry with the id (a null id matches nothing),
    // and publishes the list whether or not an entry went; true when one went.
    bool removeId(const QUuid &id);
    // Removes the entry that is this very object, if any, publishing only then.
    void removeEntity(InvoiceEntity *invoice);
    void publish();

    qsizetype rowOf(InvoiceEntity *invoice) const;
    void removeRow(qsizetype row);
    void insertRow(qsizetype row, InvoiceEntity *invoice, qint64 key);

    // The entries, each with a key that rises along the list: the first entries of a load
    // get 0, 1, 2 ..., a new head one less than the first key, a new end one more than the
    // last. So an entry's row is found from its key by a binary search, and a change of one
    // entry costs the same however long the list is.
    QList<InvoiceEntity *> m_items;
    QList<qint64> m_keys;
    QHash<QUuid, qint64> m_keyById; // the entries with an id
    qint64 m_headKey = -1;
    qint64 m_tailKey = 0;
};
