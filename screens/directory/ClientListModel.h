#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "ClientEntity.h"

// The rows of the client list, in the order given: each row is one stored client.
class ClientListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the client list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ClientRole = Qt::UserRole + 1, IdRole };

    explicit ClientListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_clients.size()); }
    const QList<ClientEntity *> &clients() const { return m_clients; }
    Q_INVOKABLE ClientEntity *clientAt(int row) const;

    void replace(const QList<ClientEntity *> &clients);
    void append(ClientEntity *client);
    // Removes the rows for which the test holds, keeping the others in their order.
    template <typename Test> void removeWhere(Test test)
    {
        for (int row = int(m_clients.size()) - 1; row >= 0; --row) {
            if (test(m_clients.at(row))) {
                beginRemoveRows(QModelIndex(), row, row);
                m_clients.removeAt(row);
                endRemoveRows();
                emit countChanged();
            }
        }
    }

signals:
    void countChanged();

private:
    QList<ClientEntity *> m_clients;
};
