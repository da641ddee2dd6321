/*
 * Holds the client list's rows as ClientEntity pointers and shows each to QML as "client" and
 * "clientId". replace resets the whole list, while append inserts a single row so views keep their
 * place. countChanged follows every change of size.
 */
#include "ClientListModel.h"

#include "ClientEntity.h"

ClientListModel::ClientListModel(QObject *parent) : QAbstractListModel(parent) {}

int ClientListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_clients.size());
}

QVariant ClientListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects child indexes and rows out of range, so the at() below always has a valid
    // row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    ClientEntity *client = m_clients.at(index.row());
    switch (role) {
    case ClientRole:
        return QVariant::fromValue(client);
    case IdRole:
        return client->id();
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientListModel::roleNames() const
{
    return {{ClientRole, "client"}, {IdRole, "clientId"}};
}

ClientEntity *ClientListModel::clientAt(int row) const
{
    // QML may pass any row; one outside the list gives nullptr instead of failing.
    return row >= 0 && row < m_clients.size() ? m_clients.at(row) : nullptr;
}

void ClientListModel::replace(const QList<ClientEntity *> &clients)
{
    // The size is compared before the reset, so swapping three clients for three others resets the
    // rows without countChanged.
    const bool countChanges = clients.size() != m_clients.size();
    beginResetModel();
    m_clients = clients;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void ClientListModel::append(ClientEntity *client)
{
    const int row = int(m_clients.size());
    beginInsertRows(QModelIndex(), row, row);
    m_clients.append(client);
    endInsertRows();
    emit countChanged();
}
