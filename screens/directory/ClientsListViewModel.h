#pragma once

#include "AlertModel.h"
#include "ClientListModel.h"
#include "ViewTypes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "ClientEntity.h"
class Coordinator;
class CoreDataManager;

// The client list, opened to choose the client of a document or to manage clients. It
// loads every stored client at once, follows the client form's "updateClients" posts, and
// deletes a client after a confirmation.
class ClientsListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(ClientListModel *clients READ clients CONSTANT)
    Q_PROPERTY(bool isShowDeleteAlert READ isShowDeleteAlert WRITE setIsShowDeleteAlert NOTIFY
                   isShowDeleteAlertChanged)
    Q_PROPERTY(bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY
                   shouldShowAlertChanged)
    Q_PROPERTY(ClientEntity *clientToDelete READ clientToDelete NOTIFY clientToDeleteChanged)
    // What the delete confirmation adds when documents hold the client.
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY isShowDeleteAlertChanged)
    Q_PROPERTY(ClientEntity *selectedClient READ selectedClient CONSTANT)
    Q_PROPERTY(bool isChoosing READ isChoosing CONSTANT)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY shouldShowAlertChanged)

public:
    ClientsListViewModel(ClientViewType viewType, ClientEntity *selectedClient,
                         CoreDataManager *store, Coordinator *coordinator = nullptr,
                         QObject *parent = nullptr);

    ClientListModel *clients() { return &m_clients; }
    bool isShowDeleteAlert() const { return m_isShowDeleteAlert; }
    void setIsShowDeleteAlert(bool value);
    bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool value);
    ClientEntity *clientToDelete() const { return m_clientToDelete; }
    QString deleteNote() const;
    ClientEntity *selectedClient() const { return m_selectedClient; }
    ClientViewType viewType() const { return m_viewType; }
    bool isChoosing() const { return m_viewType == ClientViewType::choiseClient; }
    AlertModel alert() const { return m_alert; }

    // Reloads every stored client, in store order; a failure keeps the rows.
    void fetchClients();
    // Deletes one client and drops its rows; posts nothing.
    void removeClient(ClientEntity *client);
    // The row of the editor's current client is marked (ids compared, absent equals absent).
    Q_INVOKABLE bool isSelected(ClientEntity *client) const;

    // The screen's actions.
    Q_INVOKABLE void rowTapped(ClientEntity *client);
    Q_INVOKABLE void deleteRequested(ClientEntity *client);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void addNewClient();
    Q_INVOKABLE void back();

signals:
    void isShowDeleteAlertChanged();
    void shouldShowAlertChanged();
    void clientToDeleteChanged();

private:
    void showAlert(const AlertModel &alert);
    void setClientToDelete(ClientEntity *client);

    ClientViewType m_viewType;
    QPointer<ClientEntity> m_selectedClient;
    CoreDataManager *m_store;
    QPointer<Coordinator> m_coordinator;
    ClientListModel m_clients;
    bool m_isShowDeleteAlert = false;
    bool m_shouldShowAlert = false;
    QPointer<ClientEntity> m_clientToDelete;
    AlertModel m_alert;
};
