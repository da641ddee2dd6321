/*
 * Drives the invoice and estimate editor. EditorLinesModel keeps the chosen line entities as a
 * one-role list model for QML. Every change to it emits totalsChanged, as do changes to the
 * currency, discount and tax. The constructor loads the stored document for the edit and
 * conversion kinds, or asks the store for the next number for the create kinds, then listens to
 * app notifications for a chosen client, picked, updated or deleted lines, and profile changes;
 * the store reads wait for the event loop. Totals are computed in Decimal from the line totals and
 * the percentage fields. validateAndContinue checks the fields in a fixed order, shows the first
 * failure in a timed banner, and otherwise pushes the template chooser with a
 * ChooseTemplateInvoiceModel.
 */
#include "CreateInvoiceViewModel.h"

#include "AmountMessages.h"
#include "Amounts.h"
#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DocumentViewType.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "NotificationService.h"
#include "StoreError.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

// Banner texts, one for each check in validateAndContinue.
const QString dueDateText = QStringLiteral("The due date must be the same or later than the "
                                           "invoice date.");
const QString profileText = QStringLiteral("Please complete your business profile by providing "
                                           "both your name and email address.");
const QString clientText = QStringLiteral("Please select a client before creating the invoice.");
// The ninth word starts with the Cyrillic "с" (U+0441), the quotes are typographic.
const QString noItemsText = QString::fromUtf8(
    "No items added. To create an invoice, please \u0441lick the \u201cAdd item & service\u201d "
    "button and fill in the item details.");
const QString tooLargeText = QStringLiteral("The total is too large to be kept to the cent. "
                                            "Please check the amounts.");

// The messages for unreadable percentages are built once by Amounts, each with sample entries for
// its field.
const QString discountText = Amounts::unreadableMessage(u"discount", u"10 or 7.5");
const QString taxText = Amounts::unreadableMessage(u"tax", u"5 or 7.5");

// Lines are told apart by their optional id; two lines without one count as the same.
bool sameId(const ItemServiceEntity *a, const QUuid &id)
{
    // A null line never matches any id.
    return a && a->id() == id;
}

QString money(Currency currency, const Decimal &value)
{
    // Formats an amount as the currency's raw value, a space and two decimals: a raw value of USD
    // and 12.5 give "USD 12.50".
    return rawValue(currency) + QLatin1Char(' ') + value.toFixed(2);
}

} // namespace

ItemServiceEntity *EditorLinesModel::at(int row) const
{
    // A row out of range gives null rather than failing, and the row walks below rely on this.
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

void EditorLinesModel::assign(const QList<ItemServiceEntity *> &items)
{
    // The whole list is swapped in one reset; configure uses it to load a stored document's lines.
    beginResetModel();
    m_items = items;
    endResetModel();
    // countChanged and linesChanged follow the model signals, so the totals are recomputed from
    // the new list.
    emit countChanged();
    emit linesChanged();
}

void EditorLinesModel::append(ItemServiceEntity *line)
{
    const int row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(line);
    endInsertRows();
    emit countChanged();
    emit linesChanged();
}

void EditorLinesModel::replace(int row, ItemServiceEntity *line)
{
    // An out-of-range row is ignored. Replacing keeps the row count, so only dataChanged is sent
    // and no countChanged.
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = line;
    emit dataChanged(index(row), index(row));
    emit linesChanged();
}

void EditorLinesModel::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
    emit countChanged();
    emit linesChanged();
}

int EditorLinesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: no index has children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant EditorLinesModel::data(const QModelIndex &index, int role) const
{
    // Only the itemService role is answered. Any other role, or a row past the end, gives an empty
    // QVariant.
    if (!index.isValid() || index.row() >= m_items.size() || role != ItemServiceRole)
        return {};
    return QVariant::fromValue(m_items.at(index.row()));
}

QHash<int, QByteArray> EditorLinesModel::roleNames() const
{
    return {{ItemServiceRole, "itemService"}};
}

const Decimal &CreateInvoiceViewModel::largestTotal()
{
    // The largest total with twelve digits before the point. It is parsed once, on first use, and
    // the optional is taken as filled.
    static const Decimal largest = *Decimal::fromText(u"999999999999.99");
    return largest;
}

QString CreateInvoiceViewModel::defaultFreeField()
{
    // Translated once, on the first call. Used as the closing text of a stored document that has
    // none.
    static const QString text =
        QCoreApplication::translate("CreateInvoiceViewModel", "Thank you for your business.");
    return text;
}

CreateInvoiceViewModel::CreateInvoiceViewModel(InvoiceViewType viewType,
                                               CoreDataManager *dataBaseManager,
                                               Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_viewType(viewType), m_dataBaseManager(dataBaseManager),
      m_coordinator(coordinator), m_itemServices(new EditorLinesModel(this))
{
    // The banner's text until a check fails: what an empty document is told.
    m_errorText = noItemsText;
    // Any change to the lines, whether a reset, append, replace or removal, recomputes the totals.
    connect(m_itemServices, &EditorLinesModel::linesChanged, this,
            &CreateInvoiceViewModel::totalsChanged);
    // The currency filter starts only after a stored document's currency is loaded, so
    // loading keeps every stored line.
    configure();
    subscribeToUpdates();
    fetchProfile();
}

void CreateInvoiceViewModel::configure()
{
    using Case = InvoiceViewType::Case;
    // The create kinds only ask for a number and keep their defaults; the other kinds load the
    // stored document below.
    switch (m_viewType.kind) {
    case Case::createInvoice:
        proposeNumber(true);
        return;
    case Case::createEstimate:
        proposeNumber(false);
        return;
    case Case::editInvoice:
    case Case::editEstimate:
    case Case::convertEstimateToInvoice:
        break;
    }
    const InvoiceEntity *document = m_viewType.invoice;
    // An edit or conversion without a document keeps every default field.
    if (document) {
        m_invoiceId = document->id();
        // Missing stored values fall back: number "1", currency USD, both dates now, discount and
        // tax "0".
        m_invoiceNumber = document->invoiceNumber().value_or(QStringLiteral("1"));
        m_currency = currencyOrUSD(document->currency().value_or(QStringLiteral("USD")));
        const QDateTime now = QDateTime::currentDateTime();
        m_invoiceDate = document->invoiceDate().value_or(now);
        m_dueDate = document->dueDate().value_or(now);
        m_client = document->client();
        // A deleted client is dropped but a hidden one is kept, so an older document keeps its
        // client.
        if (m_client && m_client->isDeleted())
            m_client = nullptr;
        QList<ItemServiceEntity *> lines;
        // Deleted lines are left out. Each kept line is watched, so edits to it change the totals.
        for (ItemServiceEntity *line : document->itemService())
            if (line && !line->isDeleted())
                lines.append(line);
        m_itemServices->assign(lines);
        for (ItemServiceEntity *line : lines)
            watchLine(line);
        m_discount = document->discount().value_or(QStringLiteral("0"));
        m_tax = document->tax().value_or(QStringLiteral("0"));
        m_freeField = document->freeField().value_or(defaultFreeField());
        m_pdfPath = document->pdfFilePath();
    }
    // For a conversion the snapshot is the estimate's number, so the proposal replaces it unless
    // the owner types another number first.
    if (m_viewType.kind == Case::convertEstimateToInvoice)
        proposeNumber(true);
}

void CreateInvoiceViewModel::proposeNumber(bool isInvoice)
{
    // For example, with a snapshot of "12", a field that reads "15" when the timer fires keeps 15
    // and drops the proposal.
    const QString snapshot = m_invoiceNumber;
    // The answer arrives after the screen is up; a number the owner typed meanwhile stays.
    QTimer::singleShot(0, this, [this, snapshot, isInvoice] {
        if (!m_dataBaseManager)
            return;
        QString next;
        try {
            // A store error leaves the number as it is, and nothing is shown.
            next = m_dataBaseManager->nextInvoiceNumber(isInvoice);
        } catch (const StoreError &) {
            return;
        }
        if (m_invoiceNumber == snapshot)
            setInvoiceNumber(next);
    });
}

void CreateInvoiceViewModel::fetchProfile()
{
    // Deferred like the number. A missing profile leaves the current one, and errors are only
    // printed.
    QTimer::singleShot(0, this, [this] {
        if (!m_dataBaseManager)
            return;
        try {
            if (BusinessProfileEntity *profile = m_dataBaseManager->fetchBusinessProfile())
                setBussinesProfile(profile);
        } catch (const StoreError &error) {
            std::printf("Error fetching bussiness profile: %s\n",
                        qPrintable(error.localizedDescription()));
            std::fflush(stdout);
        }
    });
}

void CreateInvoiceViewModel::subscribeToUpdates()
{
    NotificationService::observe(
        AppNotification::selectedClient, this, [this](const QVariant &object) {
            // Payloads that are not clients are ignored.
            if (auto *client = qobject_cast<ClientEntity *>(object.value<QObject *>()))
                setClient(client);
        });
    NotificationService::observe(
        AppNotification::selectedItemService, this, [this](const QVariant &object) {
            auto *line = qobject_cast<ItemServiceEntity *>(object.value<QObject *>());
            if (!line)
                return;
            // A line whose id is already in the list is not added again.
            for (const ItemServiceEntity *present : m_itemServices->items())
                if (sameId(present, line->id()))
                    return;
            m_itemServices->append(line);
            watchLine(line);
        });
    NotificationService::observe(
        AppNotification::updateItemsServices, this, [this](const QVariant &object) {
            auto *line = qobject_cast<ItemServiceEntity *>(object.value<QObject *>());
            if (!line)
                return;
            const QList<ItemServiceEntity *> &items = m_itemServices->items();
            for (int row = 0; row < items.size(); ++row) {
                if (!sameId(items.at(row), line->id()))
                    continue;
                // An updated line stays only while its currency still matches the editor's;
                // otherwise its row is removed. Only the first row with that id is handled.
                if (line->currency() == std::optional<QString>(currencyCode())) {
                    m_itemServices->replace(row, line);
                    watchLine(line);
                } else {
                    m_itemServices->removeAt(row);
                }
                return;
            }
        });
    NotificationService::observe(
        AppNotification::deleteItemService, this, [this](const QVariant &object) {
            auto *line = qobject_cast<ItemServiceEntity *>(object.value<QObject *>());
            // Only a line that isGone is removed, so a hidden line that the stored document holds
            // stays on it.
            if (line && isGone(line))
                removeLinesWithId(line->id());
        });
    NotificationService::observe(
        AppNotification::cretaeOrUpdateBusinessProfile, this, [this](const QVariant &object) {
            if (auto *profile = qobject_cast<BusinessProfileEntity *>(object.value<QObject *>()))
                setBussinesProfile(profile);
        });
}

void CreateInvoiceViewModel::watchLine(ItemServiceEntity *line)
{
    // A line edited in the catalogue changes its total in place.
    connect(line, &ItemServiceEntity::changed, this, &CreateInvoiceViewModel::totalsChanged,
            Qt::UniqueConnection);
}

bool CreateInvoiceViewModel::isGone(const ClientEntity *client) const
{
    const InvoiceEntity *document = m_viewType.invoice;
    // A client is gone when it is deleted, or hidden while not being the stored document's own
    // client. So the client of the edited document stays billable after it is hidden.
    return client->isDeleted() ||
           (client->isHidden() && !(document && document->client() == client));
}

bool CreateInvoiceViewModel::isGone(const ItemServiceEntity *line) const
{
    const InvoiceEntity *document = m_viewType.invoice;
    // The same rule for lines: a hidden line still counts while the stored document holds it.
    return line->isDeleted() ||
           (line->isHidden() &&
            !(document && document->itemService().contains(const_cast<ItemServiceEntity *>(line))));
}

void CreateInvoiceViewModel::removeLinesWithId(const QUuid &id)
{
    // Walks backwards so a removal does not shift rows still to be visited; every row with the id
    // goes.
    for (int row = m_itemServices->count() - 1; row >= 0; --row)
        if (sameId(m_itemServices->at(row), id))
            m_itemServices->removeAt(row);
}

void CreateInvoiceViewModel::removeLine(int row)
{
    // Removing one row removes every row that shares its id.
    if (const ItemServiceEntity *line = m_itemServices->at(row))
        removeLinesWithId(line->id());
}

void CreateInvoiceViewModel::filterByCurrency()
{
    const QString code = currencyCode();
    // A line with no currency, or with another currency, is removed.
    for (int row = m_itemServices->count() - 1; row >= 0; --row) {
        const ItemServiceEntity *line = m_itemServices->at(row);
        if (!line || line->currency() != std::optional<QString>(code))
            m_itemServices->removeAt(row);
    }
}

void CreateInvoiceViewModel::setBottomHeight(double height)
{
    if (qFuzzyCompare(m_bottomHeight, height))
        return;
    m_bottomHeight = height;
    emit bottomHeightChanged();
}

void CreateInvoiceViewModel::setInvoiceNumber(const QString &number)
{
    if (m_invoiceNumber == number)
        return;
    m_invoiceNumber = number;
    emit invoiceNumberChanged();
}

void CreateInvoiceViewModel::setCurrency(Currency currency)
{
    if (m_currency == currency)
        return;
    m_currency = currency;
    emit currencyChanged();
    // The filter runs before totalsChanged, so the totals count only the lines that remain.
    filterByCurrency();
    emit totalsChanged();
}

void CreateInvoiceViewModel::setCurrencyCode(const QString &code)
{
    // An unknown code leaves the currency unchanged.
    for (Currency currency : EnumCases<Currency>::all)
        if (rawValue(currency) == code) {
            setCurrency(currency);
            return;
        }
}

void CreateInvoiceViewModel::setInvoiceDate(const QDateTime &date)
{
    // Invalid dates are refused and the current date is kept.
    if (m_invoiceDate == date || !date.isValid())
        return;
    m_invoiceDate = date;
    emit invoiceDateChanged();
}

void CreateInvoiceViewModel::setDueDate(const QDateTime &date)
{
    if (m_dueDate == date || !date.isValid())
        return;
    m_dueDate = date;
    emit dueDateChanged();
}

void CreateInvoiceViewModel::setFreeField(const QString &text)
{
    if (m_freeField == text)
        return;
    m_freeField = text;
    emit freeFieldChanged();
}

void CreateInvoiceViewModel::setClient(ClientEntity *client)
{
    if (m_client == client)
        return;
    m_client = client;
    emit clientChanged();
}

void CreateInvoiceViewModel::setDiscount(const QString &text)
{
    if (m_discount == text)
        return;
    m_discount = text;
    emit discountChanged();
    emit totalsChanged();
}

void CreateInvoiceViewModel::setTax(const QString &text)
{
    if (m_tax == text)
        return;
    m_tax = text;
    emit taxChanged();
    emit totalsChanged();
}

void CreateInvoiceViewModel::setSholdShowCurrencyPicker(bool shown)
{
    if (m_sholdShowCurrencyPicker == shown)
        return;
    m_sholdShowCurrencyPicker = shown;
    emit sholdShowCurrencyPickerChanged();
}

void CreateInvoiceViewModel::setShowInvoiceDatePicker(bool shown)
{
    if (m_showInvoiceDatePicker == shown)
        return;
    m_showInvoiceDatePicker = shown;
    emit showInvoiceDatePickerChanged();
}

void CreateInvoiceViewModel::setShowDueDatePicker(bool shown)
{
    if (m_showDueDatePicker == shown)
        return;
    m_showDueDatePicker = shown;
    emit showDueDatePickerChanged();
}

void CreateInvoiceViewModel::setShouldShowErrorView(bool shown)
{
    if (m_shouldShowErrorView == shown)
        return;
    m_shouldShowErrorView = shown;
    emit shouldShowErrorViewChanged();
}

void CreateInvoiceViewModel::setIsPresenterDiskont(bool expanded)
{
    if (m_isPresenterDiskont == expanded)
        return;
    m_isPresenterDiskont = expanded;
    emit isPresenterDiskontChanged();
}

void CreateInvoiceViewModel::setBussinesProfile(BusinessProfileEntity *profile)
{
    if (m_bussinesProfile == profile)
        return;
    m_bussinesProfile = profile;
    emit bussinesProfileChanged();
}

QString CreateInvoiceViewModel::viewTypeText() const
{
    return viewTypeName(m_viewType.kind);
}

bool CreateInvoiceViewModel::isInvoice() const
{
    return isInvoiceGroup(m_viewType.kind);
}

Decimal CreateInvoiceViewModel::subtotal() const
{
    Decimal sum;
    for (const ItemServiceEntity *line : m_itemServices->items()) {
        if (!line)
            continue;
        // A missing line total counts as 0, and one Amounts cannot read adds nothing. The sum is
        // rounded once at the end.
        if (const std::optional<Decimal> value =
                Amounts::parse(line->total().value_or(QStringLiteral("0"))))
            sum += *value;
    }
    return Amounts::rounded(sum);
}

Decimal CreateInvoiceViewModel::totalDecimal() const
{
    const Decimal s = subtotal();
    // Worked example: a subtotal of 200 with discount "10" and tax "5" loses 20 to the discount,
    // leaving 180 as both amount and base; the tax adds 9, for a total of 189.
    Decimal amount = s;
    Decimal base = s;
    const std::optional<Decimal> d = Amounts::parse(m_discount, Amounts::Field::percentage);
    // A zero, negative or unreadable discount is ignored. The tax is then applied to the
    // discounted amount, not the subtotal.
    if (d && *d > Decimal(0)) {
        amount = amount - s * d->shifted(2);
        base = amount;
    }
    // A discount over 100 % or a negative subtotal leaves nothing to pay, and nothing to tax.
    if (base < Decimal(0)) {
        // For example, a subtotal of 200 with discount "150" drops to -100, is clipped to 0, and
        // the tax then adds nothing.
        amount = Decimal(0);
        base = Decimal(0);
    }
    const std::optional<Decimal> t = Amounts::parse(m_tax, Amounts::Field::percentage);
    if (t && *t > Decimal(0))
        amount = amount + base * t->shifted(2);
    return Amounts::rounded(amount);
}

QString CreateInvoiceViewModel::subtotalText() const
{
    return money(m_currency, subtotal());
}

QString CreateInvoiceViewModel::totalText() const
{
    return money(m_currency, totalDecimal());
}

void CreateInvoiceViewModel::showError(const QString &text)
{
    if (m_errorText != text) {
        m_errorText = text;
        emit errorTextChanged();
    }
    // The banner text changes only when it differs, so a repeated failure emits no
    // errorTextChanged.
    setShouldShowErrorView(true);
    // Every failure hides its own banner errorBannerMs later; a later failure does not
    // prolong an earlier one.
    QTimer::singleShot(m_errorBannerMs, this, [this] { setShouldShowErrorView(false); });
}

bool CreateInvoiceViewModel::validateAndContinue()
{
    using Case = InvoiceViewType::Case;
    // The date check covers creating and editing an invoice only; estimates and conversions skip
    // it. Dates are compared as local calendar days, so a due time earlier on the same day passes.
    if (m_viewType.kind == Case::editInvoice || m_viewType.kind == Case::createInvoice) {
        if (m_dueDate.toLocalTime().date() < m_invoiceDate.toLocalTime().date()) {
            showError(dueDateText);
            return false;
        }
    }
    // Both the owner name and the email must be present and non-empty.
    const bool profileComplete = m_bussinesProfile && m_bussinesProfile->ownerName() &&
                                 !m_bussinesProfile->ownerName()->isEmpty() &&
                                 m_bussinesProfile->email() &&
                                 !m_bussinesProfile->email()->isEmpty();
    if (!profileComplete) {
        showError(profileText);
        return false;
    }
    // A client deleted since it was chosen can no longer be billed.
    if (m_client && isGone(m_client))
        setClient(nullptr);
    if (!m_client) {
        showError(clientText);
        return false;
    }
    // Gone lines are pruned, walking backwards, before the empty check, so a document whose lines
    // were all deleted is told it has none.
    for (int row = m_itemServices->count() - 1; row >= 0; --row)
        if (isGone(m_itemServices->at(row)))
            m_itemServices->removeAt(row);
    if (m_itemServices->count() == 0) {
        showError(noItemsText);
        return false;
    }
    // While typing, a percentage that cannot be read counts for nothing; it is never stored.
    if (Amounts::isRefused(m_discount, Amounts::Field::percentage)) {
        showError(discountText);
        return false;
    }
    if (Amounts::isRefused(m_tax, Amounts::Field::percentage)) {
        showError(taxText);
        return false;
    }
    // The stored total is a 64-bit floating-point number: beyond 12 digits before the point
    // it no longer holds every cent.
    const Decimal sub = subtotal();
    const Decimal largest = largestTotal();
    // The subtotal is bounded on both sides, the total only from above.
    if (sub > largest || sub < -largest || totalDecimal() > largest) {
        showError(tooLargeText);
        return false;
    }
    const std::optional<ChooseTemplateInvoiceModel> model = makeChooseTemplateModel();
    // A missing model or coordinator stops without a banner.
    if (!model || !m_coordinator)
        return false;
    QVariantMap arguments{
        {QStringLiteral("chooseTemplateInvoiceModel"), QVariant::fromValue(*model)},
        {QStringLiteral("viewType"), viewTypeText()},
    };
    // Editing and converting also pass the stored document along.
    if (m_viewType.invoice)
        arguments.insert(QStringLiteral("invoice"),
                         QVariant::fromValue(static_cast<QObject *>(m_viewType.invoice)));
    return m_coordinator->push(QStringLiteral("ChooseTemplateView"), arguments);
}

bool CreateInvoiceViewModel::openClientsList()
{
    if (!m_coordinator)
        return false;
    QVariantMap arguments{{QStringLiteral("viewType"), QStringLiteral("choiseClient")}};
    // The current client is passed as the list's selection; a deleted one is not.
    if (m_client && !m_client->isDeleted())
        arguments.insert(QStringLiteral("selectedClient"),
                         QVariant::fromValue(static_cast<QObject *>(m_client.data())));
    return m_coordinator->push(QStringLiteral("ClientsListView"), arguments);
}

bool CreateInvoiceViewModel::openItemsServicesList()
{
    if (!m_coordinator)
        return false;
    // The current non-deleted lines are passed as the selection, together with the currency code.
    QVariantList lines;
    for (ItemServiceEntity *line : m_itemServices->items())
        if (line && !line->isDeleted())
            lines.append(QVariant::fromValue(static_cast<QObject *>(line)));
    return m_coordinator->push(
        QStringLiteral("ItemsServicesListView"),
        {{QStringLiteral("viewType"), QStringLiteral("choiseItemsOrServices")},
         {QStringLiteral("currency"), currencyCode()},
         {QStringLiteral("selectedItemService"), lines}});
}

std::optional<ChooseTemplateInvoiceModel> CreateInvoiceViewModel::makeChooseTemplateModel() const
{
    if (!m_client)
        return std::nullopt;
    ChooseTemplateInvoiceModel model;
    // A stored document keeps its id; a new document gets a fresh id each time this runs.
    model.id = m_invoiceId.value_or(QUuid::createUuid());
    model.client = m_client;
    model.number = m_invoiceNumber;
    model.invoiceDate = m_invoiceDate;
    model.dueDate = m_dueDate;
    model.freeField = m_freeField;
    model.currency = currencyCode();
    // The document prints its own "%" after each.
    model.discount = Amounts::withoutPercentSign(m_discount);
    model.tax = Amounts::withoutPercentSign(m_tax);
    model.subtotal = subtotal().toDouble();
    model.total = total();
    model.itemOrServices = m_itemServices->items();
    // The stored file's location lets the chooser remove that file once the new one is stored.
    model.pdfPath = m_pdfPath;
    return model;
}
