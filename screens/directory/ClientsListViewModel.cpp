/*
 * Drives the client list screen: it fills its ClientListModel from the store and keeps it current
 * from updateClients posts. A tapped client either opens in the client form or is posted as the
 * chosen client before going back. Deleting takes two steps: deleteRequested stores the client and
 * raises the confirmation, then confirmDelete deletes it through the store and drops its rows.
 * Store failures become the alert that alert and shouldShowAlert publish.
 */
#include "ClientsListViewModel.h"

#include "ClientEntity.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DeleteNote.h"
#include "NotificationService.h"
#include "StoreError.h"

ClientsListViewModel::ClientsListViewModel(ClientViewType viewType, ClientEntity *selectedClient,
                                           CoreDataManager *store, Coordinator *coordinator,
                                           QObject *parent)
    : QObject(parent), m_viewType(viewType), m_selectedClient(selectedClient), m_store(store),
      m_coordinator(coordinator), m_clients(this)
{
    // The store reads from memory: the first list is ready when the model is.
    fetchClients();
    // A live, non-deleted client in the post is appended at the end without a reload; a post with
    // no client, or with a deleted one, reloads the whole list.
    NotificationService::observe(
        AppNotification::updateClients, this, [this](const QVariant &object) {
            auto *client = qobject_cast<ClientEntity *>(object.value<QObject *>());
            if (client && !client->isDeleted())
                m_clients.append(client);
            else
                fetchClients();
        });
}

void ClientsListViewModel::setIsShowDeleteAlert(bool value)
{
    if (m_isShowDeleteAlert == value)
        return;
    m_isShowDeleteAlert = value;
    emit isShowDeleteAlertChanged();
}

void ClientsListViewModel::setShouldShowAlert(bool value)
{
    if (m_shouldShowAlert == value)
        return;
    m_shouldShowAlert = value;
    emit shouldShowAlertChanged();
}

void ClientsListViewModel::setClientToDelete(ClientEntity *client)
{
    if (m_clientToDelete == client)
        return;
    m_clientToDelete = client;
    emit clientToDeleteChanged();
}

void ClientsListViewModel::showAlert(const AlertModel &alert)
{
    m_alert = alert;
    // The flag is set directly and the signal goes out even when the flag stood already, which
    // setShouldShowAlert would skip, so new texts replace an alert already up.
    m_shouldShowAlert = true;
    emit shouldShowAlertChanged();
}

void ClientsListViewModel::fetchClients()
{
    try {
        m_clients.replace(m_store->fetchClients());
    } catch (const StoreError &) {
        showAlert({tr("Failed to Fetch Clients"),
                   tr("An error occurred while trying to load the client list.")});
    }
}

void ClientsListViewModel::removeClient(ClientEntity *client)
{
    if (!client)
        return;
    // Rows are matched by this id, taken before the store deletes the client.
    const QUuid id = client->id();
    try {
        m_store->deleteClient(client);
    } catch (const StoreError &) {
        showAlert({tr("Failed to Delete Client"),
                   tr("An error occurred while trying to delete the selected client.")});
        // On failure the rows and the pending client are left as they were.
        return;
    }
    // Every row carrying the deleted id goes, each with its own removal and countChanged.
    m_clients.removeWhere([&id](const ClientEntity *row) { return row->id() == id; });
    setClientToDelete(nullptr);
}

bool ClientsListViewModel::isSelected(ClientEntity *client) const
{
    if (!m_selectedClient || !client)
        return false;
    // Ids are compared, not pointers, so another object for the same stored client is still
    // marked.
    return client->id() == m_selectedClient->id();
}

void ClientsListViewModel::rowTapped(ClientEntity *client)
{
    // Only a client the list shows: a row left from an earlier state of the list does nothing.
    if (!client || !m_clients.clients().contains(client))
        return;
    if (m_viewType == ClientViewType::editClient) {
        if (m_coordinator)
            m_coordinator->push(
                QStringLiteral("AddNewClientView"),
                {{QStringLiteral("client"), QVariant::fromValue<QObject *>(client)}});
        return;
    }
    // The choice is posted before the pop, while this screen is still on the stack.
    NotificationService::post(AppNotification::selectedClient,
                              QVariant::fromValue<QObject *>(client));
    if (m_coordinator)
        m_coordinator->pop();
}

void ClientsListViewModel::deleteRequested(ClientEntity *client)
{
    setClientToDelete(client);
    setIsShowDeleteAlert(true);
}

QString ClientsListViewModel::deleteNote() const
{
    // The note follows the client pending deletion; with none pending it is empty.
    return ::deleteNote(m_clientToDelete.data());
}

void ClientsListViewModel::confirmDelete()
{
    setIsShowDeleteAlert(false);
    // The alert is closed first in every case; m_clientToDelete is a QPointer, so a client
    // destroyed while the confirmation was up deletes nothing.
    if (m_clientToDelete)
        removeClient(m_clientToDelete);
}

void ClientsListViewModel::addNewClient()
{
    if (m_coordinator)
        m_coordinator->push(QStringLiteral("AddNewClientView"));
}

void ClientsListViewModel::back()
{
    if (m_coordinator)
        m_coordinator->pop();
}
