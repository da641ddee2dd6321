/*
 * Backs the item-or-service form. One of two text tables supplies the item or service wording,
 * `validate` checks the typed texts, and `makeInput` turns them into an `ItemServiceInput` that
 * the store creates or updates; deletion goes to the store as well. The screen actions (`submit`,
 * `backAction`, `leave`, `confirmDelete`) run through `validate` and the store operations to
 * `popScreen`, which sets `m_hasLeft` so every later action does nothing. `raiseStoreFailure` and
 * `raiseAlert` share `m_alert` and the `showErrorAlert` flag. A `recordMissing` failure also sets
 * `m_leavesAfterAlert`, so closing that alert pops the screen.
 */
#include "AddNewItemServiceViewModel.h"

#include "AmountMessages.h"
#include "CatalogueFormRules.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DeleteNote.h"
#include "FormState.h"
#include "FormValidation.h"
#include "ItemServiceEntity.h"
#include "NotificationService.h"
#include "StoreError.h"

#include <QUuid>

namespace {

// The texts that differ between items and services; English keys, translated when shown.
struct OfferTexts
{
    const char *nameFieldTitle;
    const char *addTitle;
    const char *editTitle;
    const char *addButton;
    const char *leaveMessage;
    const char *subtitle1;
    const char *subtitle2;
    const char *deleteTitle;
    const char *deleteMessage;
    const char *saveFailedTitle;
    const char *saveFailedMessage;
    const char *updateFailedTitle;
    const char *updateFailedMessage;
    const char *deleteFailedTitle;
    const char *deleteFailedMessage;
};

// The initialisers fill `OfferTexts` by position, so their order must match the field order: a
// swapped pair would show one text where the other belongs.
const OfferTexts itemTexts{
    QT_TR_NOOP("Item name"),
    QT_TR_NOOP("Add item"),
    QT_TR_NOOP("Edit item"),
    QT_TR_NOOP("Add new item"),
    QT_TR_NOOP("If you close this item, all changes will be lost."),
    QT_TR_NOOP("Item info"),
    QT_TR_NOOP("Item price"),
    QT_TR_NOOP("Delete item"),
    QT_TR_NOOP("Are you sure you want to delete this item?"),
    QT_TR_NOOP("Failed to Save Item"),
    QT_TR_NOOP("An error occurred while saving your Item. Please try again later."),
    QT_TR_NOOP("Failed to update Item"),
    QT_TR_NOOP("An error occurred while updating your Item. Please try again later."),
    QT_TR_NOOP("Failed to Delete Item"),
    QT_TR_NOOP("An error occurred while deleting your Item. Please try again later."),
};

const OfferTexts serviceTexts{
    QT_TR_NOOP("Service name"),
    QT_TR_NOOP("Add service"),
    QT_TR_NOOP("Edit service"),
    QT_TR_NOOP("Add new service"),
    QT_TR_NOOP("If you close this service, all changes will be lost."),
    QT_TR_NOOP("Service info"),
    QT_TR_NOOP("Service price"),
    QT_TR_NOOP("Delete service"),
    QT_TR_NOOP("Are you sure you want to delete this service?"),
    QT_TR_NOOP("Failed to Save Service"),
    QT_TR_NOOP("An error occurred while saving your Service. Please try again later."),
    QT_TR_NOOP("Failed to update Service"),
    QT_TR_NOOP("An error occurred while updating your Service. Please try again later."),
    QT_TR_NOOP("Failed to Delete Service"),
    QT_TR_NOOP("An error occurred while deleting your Service. Please try again later."),
};

const OfferTexts &textsFor(SegmentOfferType offerType)
{
    // Any offer type other than items gets the service texts.
    return offerType == SegmentOfferType::items ? itemTexts : serviceTexts;
}

QString textOrEmpty(const std::optional<QString> &text)
{
    // An absent value reads as the empty string, so in `hasUnsavedChanges` an absent attribute and
    // an empty field compare equal.
    return text.value_or(QString());
}

DiscountType discountTypeOf(const ItemServiceEntity *entity)
{
    const std::optional<QString> stored = entity->discountType();
    // An absent stored text and one that `fromRawValue` does not recognise both read as `none`, so
    // a line with an unknown type loads and compares as having no discount.
    if (!stored)
        return DiscountType::none;
    return fromRawValue<DiscountType>(*stored).value_or(DiscountType::none);
}

using AmountField = CatalogueFormRules::AmountField;

// What the alert says of an amount that cannot be read; the text is left as typed.
QString unreadableAmountMessage(AmountField field)
{
    // The second argument is the example the message offers for that field. `none` yields an empty
    // string, which `validate` never asks for since it only calls this with another field.
    switch (field) {
    case AmountField::price:
        return Amounts::unreadableMessage(u"price", u"1234.56");
    case AmountField::quantity:
        return Amounts::unreadableMessage(u"quantity", u"2 or 1.5");
    case AmountField::discount:
        return Amounts::unreadableMessage(u"discount", u"10 or 7.5");
    case AmountField::tax:
        return Amounts::unreadableMessage(u"tax", u"5 or 7.5");
    case AmountField::none:
        break;
    }
    return QString();
}

} // namespace

AddNewItemServiceViewModel::AddNewItemServiceViewModel(SegmentOfferType offerType,
                                                       ViewState viewState,
                                                       CoreDataManager *coreDataManager,
                                                       Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_store(coreDataManager), m_coordinator(coordinator), m_viewState(viewState),
      m_offerType(offerType)
{
    // An editing state with a null entity keeps the defaults (quantity "1", discount and tax "0",
    // USD) yet still counts as editing, so `submit` then reaches `updateItemService` with null and
    // shows the update failure.
    if (m_viewState.kind == ViewState::Case::editing && m_viewState.entity)
        loadEntity(m_viewState.entity);
}

// ---- Published state -------------------------------------------------------------------

#define QUORVEL_SETTER(Setter, field, Signal, Type)                                                \
    void AddNewItemServiceViewModel::Setter(Type value)                                            \
    {                                                                                              \
        FormState::set(this, field, value, &AddNewItemServiceViewModel::Signal);                   \
    }

// Each setter forwards its value, its field and its change signal to `FormState::set`; the macro
// is undefined right after the list.
QUORVEL_SETTER(setNameError, m_nameError, nameErrorChanged, bool)
QUORVEL_SETTER(setPriceError, m_priceError, priceErrorChanged, bool)
QUORVEL_SETTER(setName, m_name, nameChanged, const QString &)
QUORVEL_SETTER(setPrice, m_price, priceChanged, const QString &)
QUORVEL_SETTER(setQuantity, m_quantity, quantityChanged, const QString &)
QUORVEL_SETTER(setDiscountType, m_discountType, discountTypeChanged, DiscountType)
QUORVEL_SETTER(setDiscount, m_discount, discountChanged, const QString &)
QUORVEL_SETTER(setTax, m_tax, taxChanged, const QString &)
QUORVEL_SETTER(setCurrency, m_currency, currencyChanged, Currency)
QUORVEL_SETTER(setSholdShowCurrencyPicker, m_sholdShowCurrencyPicker,
               sholdShowCurrencyPickerChanged, bool)
QUORVEL_SETTER(setShowLeaveWithoutSavingAlert, m_showLeaveWithoutSavingAlert,
               showLeaveWithoutSavingAlertChanged, bool)
QUORVEL_SETTER(setIsDiscountPopShow, m_isDiscountPopShow, isDiscountPopShowChanged, bool)
QUORVEL_SETTER(setIsShowDeleteAlert, m_isShowDeleteAlert, isShowDeleteAlertChanged, bool)

#undef QUORVEL_SETTER

void AddNewItemServiceViewModel::setShowErrorAlert(bool value)
{
    // Every `raiseAlert` passes through here twice, so the pop check below also runs on its reset
    // to false.
    FormState::set(this, m_showErrorAlert, value,
                   &AddNewItemServiceViewModel::showErrorAlertChanged);
    // The line is gone from the catalogue: once that is read, there is nothing left to edit.
    if (!value && m_leavesAfterAlert && !m_hasLeft)
        popScreen();
}

QString AddNewItemServiceViewModel::discountTypeText() const
{
    return rawValue(m_discountType);
}

void AddNewItemServiceViewModel::setDiscountTypeText(const QString &value)
{
    // Text that `fromRawValue` does not recognise is ignored: the type stays as it was and no
    // signal is sent.
    if (const std::optional<DiscountType> type = fromRawValue<DiscountType>(value))
        setDiscountType(*type);
}

QString AddNewItemServiceViewModel::currencyCode() const
{
    return rawValue(m_currency);
}

void AddNewItemServiceViewModel::setCurrencyCode(const QString &code)
{
    // An unknown code is ignored the same way, keeping the current currency.
    if (const std::optional<Currency> currency = fromRawValue<Currency>(code))
        setCurrency(*currency);
}

QStringList AddNewItemServiceViewModel::discountTypeChoices()
{
    return {rawValue(DiscountType::none), rawValue(DiscountType::flatAmount),
            rawValue(DiscountType::percentage)};
}

QString AddNewItemServiceViewModel::nameFieldTitle() const
{
    return QString::fromLatin1(textsFor(m_offerType).nameFieldTitle);
}

QString AddNewItemServiceViewModel::title() const
{
    const OfferTexts &texts = textsFor(m_offerType);
    // `isEditing` is fixed by the view state given at construction, so the title cannot change
    // while the form lives.
    return QString::fromLatin1(isEditing() ? texts.editTitle : texts.addTitle);
}

QString AddNewItemServiceViewModel::buttonTitle() const
{
    return isEditing() ? QStringLiteral("Save")
                       : QString::fromLatin1(textsFor(m_offerType).addButton);
}

QString AddNewItemServiceViewModel::alertLeavewithoutSavingMessage() const
{
    return QString::fromLatin1(textsFor(m_offerType).leaveMessage);
}

QString AddNewItemServiceViewModel::subtitle1() const
{
    return QString::fromLatin1(textsFor(m_offerType).subtitle1);
}

QString AddNewItemServiceViewModel::subtitle2() const
{
    return QString::fromLatin1(textsFor(m_offerType).subtitle2);
}

QString AddNewItemServiceViewModel::deleteAlertTitle() const
{
    return QString::fromLatin1(textsFor(m_offerType).deleteTitle);
}

QString AddNewItemServiceViewModel::deleteAlertMassage() const
{
    return QString::fromLatin1(textsFor(m_offerType).deleteMessage);
}

// ---- Reading and comparing -------------------------------------------------------------

void AddNewItemServiceViewModel::loadEntity(ItemServiceEntity *entity)
{
    // A null entity leaves every field as it is.
    if (!entity)
        return;
    setName(textOrEmpty(entity->name()));
    setPrice(textOrEmpty(entity->price()));
    setQuantity(textOrEmpty(entity->quantity()));
    setDiscount(textOrEmpty(entity->discount()));
    setTax(textOrEmpty(entity->tax()));
    setDiscountType(discountTypeOf(entity));
    // An absent currency passes an empty code to `currencyOrUSD`.
    setCurrency(currencyOrUSD(entity->currency().value_or(QString())));
}

bool AddNewItemServiceViewModel::isFormFilled() const
{
    // Checks emptiness only, not the rules of `validate`; `backAction` uses it on a new line to
    // decide whether anything would be lost.
    return !m_name.isEmpty() && !m_price.isEmpty();
}

bool AddNewItemServiceViewModel::hasUnsavedChanges() const
{
    const ItemServiceEntity *entity = m_viewState.entity;
    // A creating form has no entity, so this is always false there; `backAction` asks
    // `isFormFilled` instead.
    if (!entity)
        return false;
    // Texts are compared as typed, not as amounts: a stored price "10" against a typed "10.00"
    // counts as a change.
    return m_name != textOrEmpty(entity->name()) || m_price != textOrEmpty(entity->price()) ||
           m_quantity != textOrEmpty(entity->quantity()) ||
           m_discountType != discountTypeOf(entity) ||
           m_discount != textOrEmpty(entity->discount()) || m_tax != textOrEmpty(entity->tax());
}

QString AddNewItemServiceViewModel::calculateTotal() const
{
    // `validate` checks this same `lineTotal` against `fitsDocumentTotal`, so the total stored by
    // `makeInput` is one that passed that check.
    return CatalogueFormRules::totalText(
        CatalogueFormRules::lineTotal(m_price, m_quantity, m_discountType, m_discount, m_tax));
}

// ---- Store operations ------------------------------------------------------------------

ItemServiceInput AddNewItemServiceViewModel::makeInput() const
{
    ItemServiceInput input;
    // A new id is drawn on every call.
    input.id = QUuid::createUuid();
    input.isItem = isItem();
    input.name = m_name;
    input.price = m_price;
    input.quantity = m_quantity;
    input.discountType = m_discountType;
    // A "%" typed after a percentage is not kept: the rows print their own.
    input.discount = m_discountType == DiscountType::percentage
                         ? Amounts::withoutPercentSign(m_discount)
                         : m_discount;
    // Tax is stripped of "%" whatever the discount type, so a typed "5%" is stored as "5", while a
    // flat-amount discount keeps its text as typed.
    input.tax = Amounts::withoutPercentSign(m_tax);
    input.currency = m_currency;
    // The total is recomputed from the same fields the input carries, so it matches them.
    input.total = calculateTotal();
    return input;
}

void AddNewItemServiceViewModel::raiseAlert(const QString &title, const QString &subtitle)
{
    // The alert model is replaced and announced before the flag flips, so the view has the new
    // texts when it shows.
    m_alert = AlertModel{title, subtitle};
    emit alertChanged();
    // A new alert shows even when the previous one was never dismissed.
    setShowErrorAlert(false);
    setShowErrorAlert(true);
}

void AddNewItemServiceViewModel::raiseStoreFailure(Operation operation, const StoreError &error)
{
    // A line deleted meanwhile, or kept only for the documents that use it, is not the
    // form's to change: the store says why, and the form goes back.
    if (error.code() != StoreError::recordMissing) {
        // Every code other than `recordMissing` falls back to the operation's generic title and
        // message, leaving out the error's own description.
        raiseStoreFailure(operation);
        return;
    }
    const OfferTexts &texts = textsFor(m_offerType);
    // For `recordMissing`, a removal gets the delete title and anything else the update title; the
    // body is the store's own description.
    raiseAlert(QString::fromLatin1(operation == Operation::remove ? texts.deleteFailedTitle
                                                                  : texts.updateFailedTitle),
               error.localizedDescription());
    // Set only after `raiseAlert`: that call resets `showErrorAlert` to false, which with this
    // flag already set would pop the screen before the alert is seen.
    m_leavesAfterAlert = true;
}

void AddNewItemServiceViewModel::raiseStoreFailure(Operation operation)
{
    const OfferTexts &texts = textsFor(m_offerType);
    switch (operation) {
    case Operation::save:
        raiseAlert(QString::fromLatin1(texts.saveFailedTitle),
                   QString::fromLatin1(texts.saveFailedMessage));
        break;
    case Operation::update:
        raiseAlert(QString::fromLatin1(texts.updateFailedTitle),
                   QString::fromLatin1(texts.updateFailedMessage));
        break;
    case Operation::remove:
        raiseAlert(QString::fromLatin1(texts.deleteFailedTitle),
                   QString::fromLatin1(texts.deleteFailedMessage));
        break;
    }
}

bool AddNewItemServiceViewModel::saveItemService()
{
    // A store that is gone or was never given counts as a failed save.
    if (!m_store) {
        raiseStoreFailure(Operation::save);
        return false;
    }
    ItemServiceEntity *created = nullptr;
    try {
        created = m_store->createItemService(makeInput());
    } catch (const StoreError &) {
        raiseStoreFailure(Operation::save);
        return false;
    }
    // The new line travels as a `QObject` pointer inside a `QVariant`, so receivers cast it back
    // to the entity.
    NotificationService::post(AppNotification::createItemService,
                              QVariant::fromValue(static_cast<QObject *>(created)));
    return true;
}

bool AddNewItemServiceViewModel::updateItemService(ItemServiceEntity *entity)
{
    // A null entity is reported as a failed update rather than skipped silently.
    if (!m_store || !entity) {
        raiseStoreFailure(Operation::update);
        return false;
    }
    ItemServiceEntity *updated = nullptr;
    try {
        // The line keeps its own id: the store does not write the input's.
        updated = m_store->updateItemService(entity, makeInput());
    } catch (const StoreError &error) {
        raiseStoreFailure(Operation::update, error);
        return false;
    }
    // Posted only after the store returned, so a refused update leaves the bus quiet.
    NotificationService::post(AppNotification::updateItemsServices,
                              QVariant::fromValue(static_cast<QObject *>(updated)));
    return true;
}

QString AddNewItemServiceViewModel::deleteNote() const
{
    // A creating form has no stored line for documents to hold, so its note is empty.
    return isEditing() ? ::deleteNote(m_viewState.entity) : QString();
}

bool AddNewItemServiceViewModel::deleteItemService(ItemServiceEntity *entity)
{
    if (!m_store || !entity) {
        raiseStoreFailure(Operation::remove);
        return false;
    }
    try {
        m_store->deleteItemService(entity);
    } catch (const StoreError &error) {
        raiseStoreFailure(Operation::remove, error);
        return false;
    }
    // The notification carries the same entity pointer that was handed to the store for deletion.
    NotificationService::post(AppNotification::deleteItemService,
                              QVariant::fromValue(static_cast<QObject *>(entity)));
    return true;
}

// ---- The screen's decisions ------------------------------------------------------------

bool AddNewItemServiceViewModel::validate()
{
    // Checks stop at the first failure, so only one problem shows at a time: with name and price
    // both empty, only `nameError` is set, and the price flag waits for the next submit.
    if (FormValidation::isRequiredTextMissing(m_name)) {
        setNameError(true);
        return false;
    }
    if (FormValidation::isRequiredTextMissing(m_price)) {
        setPriceError(true);
        return false;
    }
    if (FormValidation::isPunctuationOrSpacingOnly(m_name)) {
        raiseAlert(QStringLiteral("Invalid Name"),
                   QStringLiteral("The name you entered contains only punctuation or spacing "
                                  "characters. Please enter a valid name using letters or "
                                  "numbers."));
        return false;
    }
    // Amounts are read only once both required texts and the name's content have passed.
    if (const AmountField field = CatalogueFormRules::unreadableField(
            m_price, m_quantity, m_discountType, m_discount, m_tax);
        field != AmountField::none) {
        raiseAlert(QStringLiteral("Invalid Amount"), unreadableAmountMessage(field));
        return false;
    }
    const Decimal total =
        CatalogueFormRules::lineTotal(m_price, m_quantity, m_discountType, m_discount, m_tax);
    // The total is computed exactly as `calculateTotal` does, so a line refused here would have
    // been stored with this total.
    if (!CatalogueFormRules::fitsDocumentTotal(total)) {
        raiseAlert(QStringLiteral("Total Too Large"),
                   QStringLiteral("The total of this line has more than 12 digits before the "
                                  "decimal point. Please enter a smaller price or quantity."));
        return false;
    }
    return true;
}

void AddNewItemServiceViewModel::popScreen()
{
    // Set before the pop and even with no coordinator, so a form without one still acts as left
    // and ignores later taps.
    m_hasLeft = true;
    if (m_coordinator)
        m_coordinator->pop();
}

void AddNewItemServiceViewModel::submit()
{
    // Once left, a second tap does nothing; a failed check has already flagged a field or raised
    // an alert.
    if (m_hasLeft || !validate())
        return;
    // A refused store call keeps the screen and everything typed, with the failure alert already
    // raised.
    const bool stored = isEditing() ? updateItemService(m_viewState.entity) : saveItemService();
    if (stored)
        popScreen();
}

void AddNewItemServiceViewModel::backAction()
{
    if (m_hasLeft)
        return;
    // Example: a new form with name "Bolt" and an empty price is not filled, so back leaves at
    // once and the name is dropped without asking.
    const bool wouldLose = isEditing() ? hasUnsavedChanges() : isFormFilled();
    if (!wouldLose) {
        popScreen();
        return;
    }
    // Nothing is popped here; the screen waits for the alert's choice.
    setShowLeaveWithoutSavingAlert(true);
}

void AddNewItemServiceViewModel::leave()
{
    if (!m_hasLeft)
        popScreen();
}

void AddNewItemServiceViewModel::confirmDelete()
{
    if (m_hasLeft)
        return;
    // A new line has nothing stored to delete, so the confirmation just leaves.
    if (!isEditing()) {
        popScreen();
        return;
    }
    // On a refused delete the screen stays; when the refusal was `recordMissing`, closing its
    // alert pops it.
    if (deleteItemService(m_viewState.entity))
        popScreen();
}
