#pragma once

#include "BusinessProfileEntity.h"
#include "ChooseTemplateInvoiceModel.h"
#include "ClientEntity.h"
#include "Currency.h"
#include "Decimal.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "ViewTypes.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Coordinator;
class CoreDataManager;

// The lines of the document being edited, in display order (role "itemService").
class EditorLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor owns its lines")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ItemServiceRole = Qt::UserRole + 1 };

    explicit EditorLinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    const QList<ItemServiceEntity *> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE ItemServiceEntity *at(int row) const;

    void assign(const QList<ItemServiceEntity *> &items);
    void append(ItemServiceEntity *line);
    void replace(int row, ItemServiceEntity *line);
    void removeAt(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // Any change of the lines or of what they hold.
    void linesChanged();

private:
    QList<ItemServiceEntity *> m_items;
};

// The document editor: the editable state of one invoice or estimate, its totals, the
// choices that come back from the client list, the catalogue and the profile form, and the
// checks before the template chooser opens. It stores nothing.
class CreateInvoiceViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the editor's destination")

    Q_PROPERTY(
        double bottomHeight READ bottomHeight WRITE setBottomHeight NOTIFY bottomHeightChanged)
    Q_PROPERTY(
        QString invoiceNumber READ invoiceNumber WRITE setInvoiceNumber NOTIFY invoiceNumberChanged)
    Q_PROPERTY(QString currency READ currencyCode WRITE setCurrencyCode NOTIFY currencyChanged)
    Q_PROPERTY(
        QDateTime invoiceDate READ invoiceDate WRITE setInvoiceDate NOTIFY invoiceDateChanged)
    Q_PROPERTY(QDateTime dueDate READ dueDate WRITE setDueDate NOTIFY dueDateChanged)
    Q_PROPERTY(QString freeField READ freeField WRITE setFreeField NOTIFY freeFieldChanged)
    Q_PROPERTY(ClientEntity *client READ client NOTIFY clientChanged)
    Q_PROPERTY(EditorLinesModel *itemServices READ itemServices CONSTANT)
    Q_PROPERTY(QString discount READ discount WRITE setDiscount NOTIFY discountChanged)
    Q_PROPERTY(QString tax READ tax WRITE setTax NOTIFY taxChanged)
    Q_PROPERTY(bool sholdShowCurrencyPicker READ sholdShowCurrencyPicker WRITE
                   setSholdShowCurrencyPicker NOTIFY sholdShowCurrencyPickerChanged)
    Q_PROPERTY(bool showInvoiceDatePicker READ showInvoiceDatePicker WRITE setShowInvoiceDatePicker
                   NOTIFY showInvoiceDatePickerChanged)
    Q_PROPERTY(bool showDueDatePicker READ showDueDatePicker WRITE setShowDueDatePicker NOTIFY
                   showDueDatePickerChanged)
    Q_PROPERTY(bool shouldShowErrorView READ shouldShowErrorView NOTIFY shouldShowErrorViewChanged)
    Q_PROPERTY(bool isPresenterDiskont READ isPresenterDiskont WRITE setIsPresenterDiskont NOTIFY
                   isPresenterDiskontChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString viewType READ viewTypeText CONSTANT)
    Q_PROPERTY(bool isInvoice READ isInvoice CONSTANT)
    Q_PROPERTY(
        BusinessProfileEntity *bussinesProfile READ bussinesProfile NOTIFY bussinesProfileChanged)
    // The amounts as shown: the currency code, a blank, two decimals.
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(int errorBannerMs READ errorBannerMs WRITE setErrorBannerMs)

public:
    // The largest document total the store keeps to the cent: 12 digits before the point.
    static const Decimal &largestTotal();

    CreateInvoiceViewModel(InvoiceViewType viewType, CoreDataManager *dataBaseManager,
                           Coordinator *coordinator, QObject *parent = nullptr);

    // The free text a new document starts with (translated once per process).
    static QString defaultFreeField();

    double bottomHeight() const { return m_bottomHeight; }
    void setBottomHeight(double height);
    QString invoiceNumber() const { return m_invoiceNumber; }
    void setInvoiceNumber(const QString &number);
    Currency currency() const { return m_currency; }
    void setCurrency(Currency currency);
    QString currencyCode() const { return rawValue(m_currency); }
    // A code outside the list is refused.
    void setCurrencyCode(const QString &code);
    QDateTime invoiceDate() const { return m_invoiceDate; }
    void setInvoiceDate(const QDateTime &date);
    QDateTime dueDate() const { return m_dueDate; }
    void setDueDate(const QDateTime &date);
    QString freeField() const { return m_freeField; }
    void setFreeField(const QString &text);
    ClientEntity *client() const { return m_client; }
    EditorLinesModel *itemServices() const { return m_itemServices; }
    QString discount() const { return m_discount; }
    void setDiscount(const QString &text);
    QString tax() const { return m_tax; }
    void setTax(const QString &text);
    bool sholdShowCurrencyPicker() const { return m_sholdShowCurrencyPicker; }
    void setSholdShowCurrencyPicker(bool shown);
    bool showInvoiceDatePicker() const { return m_showInvoiceDatePicker; }
    void setShowInvoiceDatePicker(bool shown);
    bool showDueDatePicker() const { return m_showDueDatePicker; }
    void setShowDueDatePicker(bool shown);
    bool shouldShowErrorView() const { return m_shouldShowErrorView; }
    bool isPresenterDiskont() const { return m_isPresenterDiskont; }
    void setIsPresenterDiskont(bool expanded);
    QString errorText() const { return m_errorText; }
    InvoiceViewType viewType() const { return m_viewType; }
    QString viewTypeText() const;
    bool isInvoice() const;
    BusinessProfileEntity *bussinesProfile() const { return m_bussinesProfile; }
    std::optional<QUuid> invoiceId() const { return m_invoiceId; }
    std::optional<QUrl> pdfPath() const { return m_pdfPath; }

    // The sum of the line totals, rounded to the cent.
    Decimal subtotal() const;
    // The document total, rounded to the cent, never below zero.
    Decimal totalDecimal() const;
    double total() const { return totalDecimal().toDouble(); }
    QString subtotalText() const;
    QString totalText() const;

    // Shows the banner with the text for errorBannerMs (two seconds).
    void showError(const QString &text);
    // How long each failure's banner stays, in milliseconds; tests shorten it.
    int errorBannerMs() const { return m_errorBannerMs; }
    void setErrorBannerMs(int ms) { m_errorBannerMs = ms; }
    // Removes every line with the same id as the line at the row (the catalogue keeps it).
    Q_INVOKABLE void removeLine(int row);
    // The create button: the checks in order, the first failure shown in the banner; when
    // all pass, the template chooser opens. Returns whether it opened.
    Q_INVOKABLE bool validateAndContinue();
    // The client list for choosing, with the current client marked.
    Q_INVOKABLE bool openClientsList();
    // The catalogue for choosing in the document's currency, with the current lines marked.
    Q_INVOKABLE bool openItemsServicesList();
    // The hand-over to the chooser; none without a client.
    std::optional<ChooseTemplateInvoiceModel> makeChooseTemplateModel() const;

signals:
    void bottomHeightChanged();
    void invoiceNumberChanged();
    void currencyChanged();
    void invoiceDateChanged();
    void dueDateChanged();
    void freeFieldChanged();
    void clientChanged();
    void discountChanged();
    void taxChanged();
    void sholdShowCurrencyPickerChanged();
    void showInvoiceDatePickerChanged();
    void showDueDatePickerChanged();
    void shouldShowErrorViewChanged();
    void isPresenterDiskontChanged();
    void errorTextChanged();
    void bussinesProfileChanged();
    void totalsChanged();

private:
    void configure();
    void proposeNumber(bool isInvoice);
    void subscribeToUpdates();
    void fetchProfile();
    void setClient(ClientEntity *client);
    void setBussinesProfile(BusinessProfileEntity *profile);
    void setShouldShowErrorView(bool shown);
    void filterByCurrency();
    void removeLinesWithId(const QUuid &id);
    // A record this document cannot hold: removed from the store, or deleted from the lists
    // while the stored document did not hold it (a new document holds nothing hidden).
    bool isGone(const ClientEntity *client) const;
    bool isGone(const ItemServiceEntity *line) const;
    void watchLine(ItemServiceEntity *line);

    InvoiceViewType m_viewType;
    QPointer<CoreDataManager> m_dataBaseManager;
    QPointer<Coordinator> m_coordinator;

    double m_bottomHeight = 0;
    QString m_invoiceNumber = QStringLiteral("1");
    Currency m_currency = Currency::USD;
    QDateTime m_invoiceDate = QDateTime::currentDateTime();
    QDateTime m_dueDate = m_invoiceDate;
    QString m_freeField = defaultFreeField();
    QPointer<ClientEntity> m_client;
    EditorLinesModel *m_itemServices;
    QString m_discount = QStringLiteral("0");
    QString m_tax = QStringLiteral("0");
    bool m_sholdShowCurrencyPicker = false;
    bool m_showInvoiceDatePicker = false;
    bool m_showDueDatePicker = false;
    bool m_shouldShowErrorView = false;
    int m_errorBannerMs = 2000;
    bool m_isPresenterDiskont = false;

    std::optional<QUuid> m_invoiceId;
    std::optional<QUrl> m_pdfPath;
    QPointer<BusinessProfileEntity> m_bussinesProfile;
    QString m_errorText;
};
