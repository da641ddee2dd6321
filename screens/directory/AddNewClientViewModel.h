#pragma once

#include "AlertModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "ClientEntity.h"
class Coordinator;
class CoreDataManager;

// The client form: the ten texts of one client, their checks, creating a client or
// updating the stored one, deleting it, and whether leaving needs a confirmation. The form
// leaves only once the store took the change.
class AddNewClientViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(bool nameError READ nameError WRITE setNameError NOTIFY nameErrorChanged)
    Q_PROPERTY(bool eMailError READ eMailError WRITE setEMailError NOTIFY eMailErrorChanged)
    Q_PROPERTY(QString clientName READ clientName WRITE setClientName NOTIFY textsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY textsChanged)
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY textsChanged)
    Q_PROPERTY(QString fax READ fax WRITE setFax NOTIFY textsChanged)
    Q_PROPERTY(QString bankDetails READ bankDetails WRITE setBankDetails NOTIFY textsChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY textsChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY textsChanged)
    Q_PROPERTY(QString street READ street WRITE setStreet NOTIFY textsChanged)
    Q_PROPERTY(QString apartment READ apartment WRITE setApartment NOTIFY textsChanged)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode NOTIFY textsChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(bool showLeaveWithoutSavingAlert READ showLeaveWithoutSavingAlert WRITE
                   setShowLeaveWithoutSavingAlert NOTIFY showLeaveWithoutSavingAlertChanged)
    Q_PROPERTY(bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY
                   shouldShowAlertChanged)
    Q_PROPERTY(bool isShowDeleteAlert READ isShowDeleteAlert WRITE setIsShowDeleteAlert NOTIFY
                   isShowDeleteAlertChanged)
    // What the delete confirmation adds when documents hold the client.
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY isShowDeleteAlertChanged)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY shouldShowAlertChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool hasRequiredFields READ hasRequiredFields NOTIFY textsChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY textsChanged)

public:
    // How the form was opened: editing a stored client, or creating one (no client).
    struct ViewState
    {
        ClientEntity *client = nullptr;

        static ViewState editing(ClientEntity *client) { return {client}; }
        static ViewState initial() { return {nullptr}; }
        bool isEditing() const { return client != nullptr; }
    };

    AddNewClientViewModel(CoreDataManager *coreDataManager, ViewState viewState,
                          Coordinator *coordinator = nullptr, QObject *parent = nullptr);

    bool nameError() const { return m_nameError; }
    void setNameError(bool value);
    bool eMailError() const { return m_eMailError; }
    void setEMailError(bool value);

    QString clientName() const { return m_texts[0]; }
    void setClientName(const QString &value) { setText(0, value); }
    QString email() const { return m_texts[1]; }
    void setEmail(const QString &value) { setText(1, value); }
    QString phoneNumber() const { return m_texts[2]; }
    void setPhoneNumber(const QString &value) { setText(2, value); }
    QString fax() const { return m_texts[3]; }
    void setFax(const QString &value) { setText(3, value); }
    QString bankDetails() const { return m_texts[4]; }
    void setBankDetails(const QString &value) { setText(4, value); }
    QString country() const { return m_texts[5]; }
    void setCountry(const QString &value) { setText(5, value); }
    QString city() const { return m_texts[6]; }
    void setCity(const QString &value) { setText(6, value); }
    QString street() const { return m_texts[7]; }
    void setStreet(const QString &value) { setText(7, value); }
    QString apartment() const { return m_texts[8]; }
    void setApartment(const QString &value) { setText(8, value); }
    QString postalCode() const { return m_texts[9]; }
    void setPostalCode(const QString &value) { setText(9, value); }

    bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool value);
    bool showLeaveWithoutSavingAlert() const { return m_showLeaveWithoutSavingAlert; }
    void setShowLeaveWithoutSavingAlert(bool value);
    bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool value);
    bool isShowDeleteAlert() const { return m_isShowDeleteAlert; }
    QString deleteNote() const;
    void setIsShowDeleteAlert(bool value);
    AlertModel alert() const { return m_alert; }

    ViewState viewState() const { return m_viewState; }
    bool isEditing() const { return m_viewState.isEditing(); }
    QString title() const { return m_title; }
    QString buttonTitle() const { return m_buttonTitle; }

    // Name and e-mail are both filled.
    bool hasRequiredFields() const;
    // Some text differs from the stored client's (editing only; an absent attribute reads as
    // empty).
    bool hasUnsavedChanges() const;
    // Whether the back button must ask before leaving.
    bool needsLeaveConfirmation() const;

    // Checks the texts and, when they pass, stores the client (a creation posts
    // "updateClients" with the new client) and then calls the completion; a failure shows its
    // alert and the completion is not called.
    void saveClient(const std::function<void()> &completion);
    // Deletes the client and posts "updateClients" with its id; returns whether the store
    // took it (a failure shows its alert and posts nothing).
    bool deleteClient(ClientEntity *client);

    // The screen's actions.
    Q_INVOKABLE void save();          // the main button: saves, then leaves
    Q_INVOKABLE void back();          // asks first when there is something to lose
    Q_INVOKABLE void leave();         // "Leave" of the confirmation
    Q_INVOKABLE void confirmDelete(); // "Delete": deletes, then leaves

signals:
    void nameErrorChanged();
    void eMailErrorChanged();
    void textsChanged();
    void isExpandedChanged();
    void showLeaveWithoutSavingAlertChanged();
    void shouldShowAlertChanged();
    void isShowDeleteAlertChanged();

private:
    void setText(int index, const QString &value);
    void showAlert(const AlertModel &alert);
    void showStoreFailure(const QString &title, const QString &message,
                          const class StoreError &error);
    QString storedText(int index) const;
    void pop();

    CoreDataManager *m_coreDataManager;
    ViewState m_viewState;
    QPointer<ClientEntity> m_client;
    QPointer<Coordinator> m_coordinator;
    QString m_title;
    QString m_buttonTitle;

    bool m_nameError = false;
    bool m_eMailError = false;
    QString m_texts[10];
    bool m_isExpanded = false;
    bool m_showLeaveWithoutSavingAlert = false;
    bool m_shouldShowAlert = false;
    bool m_isShowDeleteAlert = false;
    AlertModel m_alert;
    // Set when the store refused the client as gone: the form leaves once its alert is closed.
    bool m_leavesAfterAlert = false;
};
