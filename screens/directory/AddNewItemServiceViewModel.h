#pragma once

#include "AlertModel.h"
#include "Currency.h"
#include "DiscountType.h"
#include "ItemServiceInput.h"
#include "SegmentedItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Coordinator;
class CoreDataManager;
#include "ItemServiceEntity.h"

// The item-or-service form: creates a new catalogue line or edits a stored one. It holds
// the texts as typed, computes the line total that is stored with the line, checks the
// form, and creates, updates or deletes the line in the store, announcing each stored
// change on the notification bus. The form leaves its screen only once the store took the
// change; a refused change shows the failure alert and keeps everything typed.
class AddNewItemServiceViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(bool nameError READ nameError WRITE setNameError NOTIFY nameErrorChanged)
    Q_PROPERTY(bool priceError READ priceError WRITE setPriceError NOTIFY priceErrorChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY priceChanged)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY quantityChanged)
    // The stored text of the discount type: "None", "Percentage" or "Flat amount".
    Q_PROPERTY(QString discountType READ discountTypeText WRITE setDiscountTypeText NOTIFY
                   discountTypeChanged)
    Q_PROPERTY(QString discount READ discount WRITE setDiscount NOTIFY discountChanged)
    Q_PROPERTY(QString tax READ tax WRITE setTax NOTIFY taxChanged)
    // The ISO code of the line's currency.
    Q_PROPERTY(QString currency READ currencyCode WRITE setCurrencyCode NOTIFY currencyChanged)
    Q_PROPERTY(bool sholdShowCurrencyPicker READ sholdShowCurrencyPicker WRITE
                   setSholdShowCurrencyPicker NOTIFY sholdShowCurrencyPickerChanged)
    Q_PROPERTY(bool showLeaveWithoutSavingAlert READ showLeaveWithoutSavingAlert WRITE
                   setShowLeaveWithoutSavingAlert NOTIFY showLeaveWithoutSavingAlertChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY
                   showErrorAlertChanged)
    Q_PROPERTY(bool isDiscountPopShow READ isDiscountPopShow WRITE setIsDiscountPopShow NOTIFY
                   isDiscountPopShowChanged)
    Q_PROPERTY(bool isShowDeleteAlert READ isShowDeleteAlert WRITE setIsShowDeleteAlert NOTIFY
                   isShowDeleteAlertChanged)
    // What the delete confirmation adds when documents hold the line.
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY isShowDeleteAlertChanged)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY alertChanged)

    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool isItem READ isItem CONSTANT)
    Q_PROPERTY(QString nameFieldTitle READ nameFieldTitle CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    Q_PROPERTY(QString alertLeavewithoutSavingMessage READ alertLeavewithoutSavingMessage CONSTANT)
    Q_PROPERTY(QString subtitle1 READ subtitle1 CONSTANT)
    Q_PROPERTY(QString subtitle2 READ subtitle2 CONSTANT)
    Q_PROPERTY(QString deleteAlertTitle READ deleteAlertTitle CONSTANT)
    Q_PROPERTY(QString deleteAlertMassage READ deleteAlertMassage CONSTANT)
    // The discount types in the order the form's menu offers them, as stored texts.
    Q_PROPERTY(QStringList discountTypeChoices READ discountTypeChoices CONSTANT)

public:
    // Whether the form edits a stored line (with the line) or creates a new one.
    struct ViewState
    {
        enum class Case { editing, initial };
        Case kind = Case::initial;
        ItemServiceEntity *entity = nullptr;

        static ViewState editing(ItemServiceEntity *entity) { return {Case::editing, entity}; }
        static ViewState initial() { return {Case::initial, nullptr}; }
    };

    // The store is the one the form writes to; the coordinator is the one it pops (none in
    // a test that only reads the state).
    AddNewItemServiceViewModel(SegmentOfferType offerType, ViewState viewState,
                               CoreDataManager *coreDataManager, Coordinator *coordinator,
                               QObject *parent = nullptr);

    bool nameError() const { return m_nameError; }
    void setNameError(bool value);
    bool priceError() const { return m_priceError; }
    void setPriceError(bool value);
    QString name() const { return m_name; }
    void setName(const QString &value);
    QString price() const { return m_price; }
    void setPrice(const QString &value);
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString &value);
    DiscountType discountType() const { return m_discountType; }
    void setDiscountType(DiscountType value);
    QString discountTypeText() const;
    void setDiscountTypeText(const QString &value);
    QString discount() const { return m_discount; }
    void setDiscount(const QString &value);
    QString tax() const { return m_tax; }
    void setTax(const QString &value);
    Currency currency() const { return m_currency; }
    void setCurrency(Currency value);
    QString currencyCode() const;
    void setCurrencyCode(const QString &code);
    bool sholdShowCurrencyPicker() const { return m_sholdShowCurrencyPicker; }
    void setSholdShowCurrencyPicker(bool value);
    bool showLeaveWithoutSavingAlert() const { return m_showLeaveWithoutSavingAlert; }
    void setShowLeaveWithoutSavingAlert(bool value);
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool value);
    bool isDiscountPopShow() const { return m_isDiscountPopShow; }
    void setIsDiscountPopShow(bool value);
    bool isShowDeleteAlert() const { return m_isShowDeleteAlert; }
    QString deleteNote() const;
    void setIsShowDeleteAlert(bool value);
    AlertModel alert() const { return m_alert; }

    ViewState viewState() const { return m_viewState; }
    SegmentOfferType offerType() const { return m_offerType; }
    bool isEditing() const { return m_viewState.kind == ViewState::Case::editing; }
    bool isItem() const { return m_offerType == SegmentOfferType::items; }
    QString nameFieldTitle() const;
    QString title() const;
    QString buttonTitle() const;
    QString alertLeavewithoutSavingMessage() const;
    QString subtitle1() const;
    QString subtitle2() const;
    QString deleteAlertTitle() const;
    QString deleteAlertMassage() const;
    static QStringList discountTypeChoices();

    // Copies the line's values into the form.
    void loadEntity(ItemServiceEntity *entity);
    // Name and price are both filled in.
    bool isFormFilled() const;
    // One of the six compared values differs from the edited line (the currency is not
    // compared).
    bool hasUnsavedChanges() const;
    // The line total as stored, with two decimals.
    Q_INVOKABLE QString calculateTotal() const;

    // The store operations; each returns whether the store took the change and, when it
    // did not, raises the failure alert.
    bool saveItemService();
    bool updateItemService(ItemServiceEntity *entity);
    bool deleteItemService(ItemServiceEntity *entity);

    // The main button and the leave alert's "Save": checks the form, stores the line and,
    // once stored, leaves the screen.
    Q_INVOKABLE void submit();
    // The back button: leaves at once, or asks first when something would be lost.
    Q_INVOKABLE void backAction();
    // The leave alert's "Leave".
    Q_INVOKABLE void leave();
    // The delete confirmation's "Delete": deletes the edited line and, once deleted,
    // leaves the screen.
    Q_INVOKABLE void confirmDelete();

signals:
    void nameErrorChanged();
    void priceErrorChanged();
    void nameChanged();
    void priceChanged();
    void quantityChanged();
    void discountTypeChanged();
    void discountChanged();
    void taxChanged();
    void currencyChanged();
    void sholdShowCurrencyPickerChanged();
    void showLeaveWithoutSavingAlertChanged();
    void showErrorAlertChanged();
    void isDiscountPopShowChanged();
    void isShowDeleteAlertChanged();
    void alertChanged();

private:
    enum class Operation { save, update, remove };
    ItemServiceInput makeInput() const;
    void raiseAlert(const QString &title, const QString &subtitle);
    void raiseStoreFailure(Operation operation);
    void raiseStoreFailure(Operation operation, const class StoreError &error);
    // The form's own checks before a store call; false when one failed (and said so).
    bool validate();
    void popScreen();

    QPointer<CoreDataManager> m_store;
    QPointer<Coordinator> m_coordinator;
    ViewState m_viewState;
    SegmentOfferType m_offerType;

    bool m_nameError = false;
    bool m_priceError = false;
    QString m_name;
    QString m_price;
    QString m_quantity = QStringLiteral("1");
    DiscountType m_discountType = DiscountType::none;
    QString m_discount = QStringLiteral("0");
    QString m_tax = QStringLiteral("0");
    Currency m_currency = Currency::USD;
    bool m_sholdShowCurrencyPicker = false;
    bool m_showLeaveWithoutSavingAlert = false;
    bool m_showErrorAlert = false;
    bool m_isDiscountPopShow = false;
    bool m_isShowDeleteAlert = false;
    AlertModel m_alert;
    // Set once the form has asked to leave its screen: a second tap on the way out must
    // neither store the line again nor pop the screen beneath.
    bool m_hasLeft = false;
    // Set when the store refused the line as gone: the form leaves once its alert is closed.
    bool m_leavesAfterAlert = false;
};
