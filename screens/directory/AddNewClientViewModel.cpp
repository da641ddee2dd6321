/*
 * Backs the add and edit client form: ten texts kept in m_texts, flags for field errors and
 * alerts, and the actions save, back, leave and confirmDelete. When editing, the texts start from
 * the stored client, and leaving asks for confirmation only when a text differs from it; when
 * adding, it asks once both name and email are filled. Saving and deleting go through the store,
 * post an updateClients notification on success and pop the screen through the coordinator. A
 * store failure shows an alert, and when the client is missing, dismissing that alert also pops
 * the screen.
 */
#include "AddNewClientViewModel.h"

#include "ClientEntity.h"
#include "ClientInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DeleteNote.h"
#include "FormState.h"
#include "FormValidation.h"
#include "NotificationService.h"
#include "StoreError.h"

namespace {

// Maps a field index to a client attribute in the order saveClient() reads m_texts: 0 is the name,
// 1 the email, and so on up to 9, the postal code. Any index above 8 gives the postal code.
std::optional<QString> attribute(const ClientEntity *client, int index)
{
    switch (index) {
    case 0:
        return client->clientName();
    case 1:
        return client->email();
    case 2:
        return client->phoneNumber();
    case 3:
        return client->fax();
    case 4:
        return client->bankDetails();
    case 5:
        return client->country();
    case 6:
        return client->city();
    case 7:
        return client->street();
    case 8:
        return client->apartment();
    default:
        return client->postalCode();
    }
}

} // namespace

AddNewClientViewModel::AddNewClientViewModel(CoreDataManager *coreDataManager, ViewState viewState,
                                             Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_coreDataManager(coreDataManager), m_viewState(viewState),
      m_client(viewState.client), m_coordinator(coordinator)
{
    if (m_viewState.isEditing()) {
        m_title = tr("Edit client");
        m_buttonTitle = tr("Save");
        // All ten texts are copied from the client, so hasUnsavedChanges() starts out false.
        for (int i = 0; i < 10; ++i)
            m_texts[i] = storedText(i);
    } else {
        m_title = tr("Add new client");
        m_buttonTitle = tr("Add new client");
    }
}

QString AddNewClientViewModel::storedText(int index) const
{
    // With no client, every stored text is empty.
    return m_client ? attribute(m_client, index).value_or(QString()) : QString();
}

void AddNewClientViewModel::setText(int index, const QString &value)
{
    // Repeated writes of the same text emit nothing.
    if (m_texts[index] == value)
        return;
    m_texts[index] = value;
    emit textsChanged();
}

void AddNewClientViewModel::setNameError(bool value)
{
    FormState::set(this, m_nameError, value, &AddNewClientViewModel::nameErrorChanged);
}

void AddNewClientViewModel::setEMailError(bool value)
{
    FormState::set(this, m_eMailError, value, &AddNewClientViewModel::eMailErrorChanged);
}

void AddNewClientViewModel::setIsExpanded(bool value)
{
    FormState::set(this, m_isExpanded, value, &AddNewClientViewModel::isExpandedChanged);
}

void AddNewClientViewModel::setShowLeaveWithoutSavingAlert(bool value)
{
    FormState::set(this, m_showLeaveWithoutSavingAlert, value,
                   &AddNewClientViewModel::showLeaveWithoutSavingAlertChanged);
}

void AddNewClientViewModel::setShouldShowAlert(bool value)
{
    FormState::set(this, m_shouldShowAlert, value, &AddNewClientViewModel::shouldShowAlertChanged);
    // The client is gone from the list: once that is read, there is nothing left to edit.
    if (!value && m_leavesAfterAlert) {
        m_leavesAfterAlert = false;
        pop();
    }
}

void AddNewClientViewModel::setIsShowDeleteAlert(bool value)
{
    FormState::set(this, m_isShowDeleteAlert, value,
                   &AddNewClientViewModel::isShowDeleteAlertChanged);
}

void AddNewClientViewModel::showAlert(const AlertModel &alert)
{
    FormState::showAlert(this, m_alert, m_shouldShowAlert, alert,
                         &AddNewClientViewModel::shouldShowAlertChanged);
}

void AddNewClientViewModel::showStoreFailure(const QString &title, const QString &message,
                                             const StoreError &error)
{
    // A client deleted meanwhile, or kept only for the documents that use it, is not the
    // form's to change: the store says why, and the form goes back.
    const bool gone = error.code() == StoreError::recordMissing;
    // Only recordMissing shows the store's own description and arms the leave. Any other error
    // shows the generic message and disarms it, so that failure keeps the form open.
    showAlert({title, gone ? error.localizedDescription() : message});
    m_leavesAfterAlert = gone;
}

bool AddNewClientViewModel::hasRequiredFields() const
{
    return !clientName().isEmpty() && !email().isEmpty();
}

bool AddNewClientViewModel::hasUnsavedChanges() const
{
    if (!m_viewState.isEditing())
        return false;
    // When the client is gone, the stored texts are empty, so any filled field counts as a change.
    for (int i = 0; i < 10; ++i) {
        if (m_texts[i] != storedText(i))
            return true;
    }
    return false;
}

bool AddNewClientViewModel::needsLeaveConfirmation() const
{
    // When adding with the name filled but the email empty, back() pops without asking.
    return m_viewState.isEditing() ? hasUnsavedChanges() : hasRequiredFields();
}

void AddNewClientViewModel::saveClient(const std::function<void()> &completion)
{
    // The checks run in this order and stop at the first failure: missing name, missing email,
    // then name format and email format. With both fields empty, only the name error is shown.
    if (FormValidation::isRequiredTextMissing(clientName())) {
        setNameError(true);
        return;
    }
    if (FormValidation::isRequiredTextMissing(email())) {
        setEMailError(true);
        return;
    }
    if (!FormValidation::isValidName(clientName())) {
        showAlert(FormValidation::invalidNameAlert());
        return;
    }
    if (!FormValidation::isValidEmail(email())) {
        showAlert(FormValidation::invalidEmailAlert());
        return;
    }

    ClientInput input;
    // A new id is made on every save, edits included.
    input.id = QUuid::createUuid();
    input.clientName = m_texts[0];
    input.email = m_texts[1];
    input.phoneNumber = m_texts[2];
    input.fax = m_texts[3];
    input.bankDetails = m_texts[4];
    input.country = m_texts[5];
    input.city = m_texts[6];
    input.street = m_texts[7];
    input.apartment = m_texts[8];
    input.postalCode = m_texts[9];

    try {
        if (m_viewState.isEditing()) {
            // Raised as recordMissing so that a client gone while editing takes the same
            // alert-and-leave path as a store refusal.
            if (!m_client)
                throw StoreError(StoreError::storeDomain, StoreError::recordMissing,
                                 QStringLiteral("The client is no longer stored."));
            m_coreDataManager->updateClient(m_client, input);
        } else {
            ClientEntity *created = m_coreDataManager->createClient(input);
            // The payload is the created client object itself, whereas deletion sends only the id.
            NotificationService::post(AppNotification::updateClients,
                                      QVariant::fromValue<QObject *>(created));
        }
    } catch (const StoreError &error) {
        showStoreFailure(tr("Failed to Save Client"),
                         tr("An error occurred while saving your client. Please try again later."),
                         error);
        return;
    }
    // Runs only after a successful save; every failure above returns before it, so the screen
    // stays.
    if (completion)
        completion();
}

bool AddNewClientViewModel::deleteClient(ClientEntity *client)
{
    // The id is read before deleteClient() is called, so the notification can still carry it.
    const QUuid id = client ? client->id() : QUuid();
    try {
        if (!client)
            throw StoreError(StoreError::storeDomain, StoreError::recordMissing,
                             QStringLiteral("The client is no longer stored."));
        m_coreDataManager->deleteClient(client);
    } catch (const StoreError &error) {
        showStoreFailure(
            tr("Failed to Delete Client"),
            tr("An error occurred while deleting your client. Please try again later."), error);
        return false;
    }
    // Posted only after a successful delete; a null id gives an empty payload.
    NotificationService::post(AppNotification::updateClients,
                              id.isNull() ? QVariant() : QVariant::fromValue(id));
    return true;
}

QString AddNewClientViewModel::deleteNote() const
{
    return ::deleteNote(m_client.data());
}

void AddNewClientViewModel::pop()
{
    if (m_coordinator)
        m_coordinator->pop();
}

void AddNewClientViewModel::save()
{
    // The pop after saving runs only if this view model still exists, which the QPointer checks.
    QPointer<AddNewClientViewModel> self(this);
    saveClient([self] {
        if (self)
            self->pop();
    });
}

void AddNewClientViewModel::back()
{
    if (needsLeaveConfirmation())
        setShowLeaveWithoutSavingAlert(true);
    else
        pop();
}

void AddNewClientViewModel::leave()
{
    setShowLeaveWithoutSavingAlert(false);
    pop();
}

void AddNewClientViewModel::confirmDelete()
{
    setIsShowDeleteAlert(false);
    // When adding, nothing is stored yet, so confirming the delete only leaves the screen.
    if (!m_viewState.isEditing()) {
        pop();
        return;
    }
    // The form stays when the store refused, so the failure is seen.
    if (deleteClient(m_client))
        pop();
}
