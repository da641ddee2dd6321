/*
 * Keeps two list models, one of items and one of services, filled from the store and kept in step
 * with the bus notifications for created, updated and deleted lines. The constructor gives both
 * lists one selection test over the lines handed in as selected, loads the lists, then subscribes.
 * A notification whose object is not an entity falls back to a full reload. A row tap either
 * pushes the form through the coordinator or, while choosing, posts the chosen line on the bus and
 * pops once, guarded by m_hasLeft. Store failures reach the view as an alert through raiseAlert.
 */
#include "ItemsServicesListViewModel.h"

#include "Coordinator.h"
#include "CoreDataManager.h"
#include "ItemServiceEntity.h"
#include "ItemServiceListModel.h"
#include "NotificationService.h"
#include "StoreError.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QJSValue>
#include <QSequentialIterable>

ItemsServicesListViewModel::ItemsServicesListViewModel(
    ItemServiceViewType viewType, QList<ItemServiceEntity *> selectedItemService,
    CoreDataManager *coreDataManager, Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_store(coreDataManager), m_coordinator(coordinator), m_viewType(viewType),
      m_items(new ItemServiceListModel(this)), m_services(new ItemServiceListModel(this)),
      m_selectedItemService(std::move(selectedItemService))
{
    // One test shared by both lists: a row counts as selected when any line handed in as selected
    // matches it by id (see matches()). The cast only adapts to isSelected's non-const parameter.
    const auto test = [this](const ItemServiceEntity *line) {
        return isSelected(const_cast<ItemServiceEntity *>(line));
    };
    m_items->setSelectionTest(test);
    m_services->setSelectionTest(test);
    // The lists are filled before the handlers are registered, so each handler works on loaded
    // lists.
    fetchItemsServices();
    observeNotifications();
}

void ItemsServicesListViewModel::setShouldShowAlert(bool value)
{
    // An unchanged value emits nothing, so bindings on the property are not re-evaluated for
    // nothing.
    if (m_shouldShowAlert == value)
        return;
    m_shouldShowAlert = value;
    emit shouldShowAlertChanged();
}

void ItemsServicesListViewModel::setOfferSelection(SegmentOfferType value)
{
    if (m_offerSelection == value)
        return;
    m_offerSelection = value;
    emit offerSelectionChanged();
}

void ItemsServicesListViewModel::setOfferSelectionIndex(int index)
{
    // Any index other than 0 or 1 is ignored and leaves the segment as it is; 0 maps to items and
    // 1 to services, the same mapping offerSelectionIndex reads back.
    if (index == 0 || index == 1)
        setOfferSelection(index == 0 ? SegmentOfferType::items : SegmentOfferType::services);
}

ItemServiceListModel *ItemsServicesListViewModel::shownList() const
{
    // Any value other than items selects the services list.
    return m_offerSelection == SegmentOfferType::items ? m_items : m_services;
}

QStringList ItemsServicesListViewModel::segmentTitles()
{
    // The titles follow segment order, so index 0 lines up with items and 1 with services, as
    // setOfferSelectionIndex expects.
    return {QString::fromLatin1(titleKey(SegmentOfferType::items)),
            QString::fromLatin1(titleKey(SegmentOfferType::services))};
}

bool ItemsServicesListViewModel::isChoosing() const
{
    return m_viewType.kind == ItemServiceViewType::Case::choiseItemsOrServices;
}

QString ItemsServicesListViewModel::documentCurrency() const
{
    // Empty outside choosing mode, where the view type's currency is not read.
    return isChoosing() ? rawValue(m_viewType.currency) : QString();
}

bool ItemsServicesListViewModel::matches(const ItemServiceEntity *a, const ItemServiceEntity *b)
{
    // A null pointer on either side never matches, so two nulls do not match either.
    if (!a || !b)
        return false;
    return a->id() == b->id(); // two absent (null) ids are equal too
}

// ---- Loading and following the form ----------------------------------------------------

void ItemsServicesListViewModel::fetchItemsServices()
{
    QList<ItemServiceEntity *> all;
    try {
        // A missing store becomes the same StoreError as a failing fetch, so both take one alert
        // path.
        if (!m_store)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable, QString());
        all = m_store->fetchItemServices();
    } catch (const StoreError &) {
        raiseAlert(QStringLiteral("Failed to Load Data"),
                   QStringLiteral("Unable to fetch items and services. Please try again."));
        // Returning here leaves both lists with the contents they had before the failed fetch.
        return;
    }
    QList<ItemServiceEntity *> items;
    QList<ItemServiceEntity *> services;
    // Each fetched line goes to exactly one list by isItem(), keeping the store's order within
    // each list.
    for (ItemServiceEntity *line : std::as_const(all))
        (line->isItem() ? items : services).append(line);
    m_items->assign(items);
    m_services->assign(services);
}

void ItemsServicesListViewModel::observeNotifications()
{
    // The handlers go with this view model (the context of each observation).
    NotificationService::observe(AppNotification::createItemService, this,
                                 [this](const QVariant &object) { handleCreated(object); });
    NotificationService::observe(AppNotification::updateItemsServices, this,
                                 [this](const QVariant &object) { handleUpdated(object); });
    NotificationService::observe(AppNotification::deleteItemService, this,
                                 [this](const QVariant &object) { handleDeleted(object); });
}

void ItemsServicesListViewModel::refetch()
{
    fetchItemsServices();
}

ItemServiceEntity *ItemsServicesListViewModel::entityFrom(const QVariant &object)
{
    // An invalid variant, one holding no QObject, or a QObject of another class all give null;
    // each handler treats null as a reason to reload everything.
    if (!object.isValid() || !object.canConvert<QObject *>())
        return nullptr;
    return qobject_cast<ItemServiceEntity *>(object.value<QObject *>());
}

bool ItemsServicesListViewModel::acceptsCurrency(const ItemServiceEntity *line) const
{
    // Managing the catalogue accepts every currency. While choosing, a line with no currency or
    // with a different code is refused; for example, a document in EUR refuses a line in USD.
    if (!isChoosing())
        return true;
    const std::optional<QString> code = line->currency();
    return code && *code == rawValue(m_viewType.currency);
}

ItemServiceListModel *ItemsServicesListViewModel::listOf(const ItemServiceEntity *line) const
{
    return line->isItem() ? m_items : m_services;
}

bool ItemsServicesListViewModel::removeMatching(ItemServiceListModel *list,
                                                const ItemServiceEntity *line)
{
    // Works on a copy and writes it back only when something was removed, so a list with no match
    // receives no update.
    QList<ItemServiceEntity *> kept = list->items();
    const qsizetype removed =
        kept.removeIf([line](const ItemServiceEntity *entry) { return matches(entry, line); });
    if (removed == 0)
        return false;
    list->update(kept);
    return true;
}

void ItemsServicesListViewModel::handleCreated(const QVariant &object)
{
    ItemServiceEntity *line = entityFrom(object);
    // A notification without a usable entity cannot be placed in either list, so both are reloaded
    // from the store instead.
    if (!line) {
        refetch();
        return;
    }
    // Outside choosing acceptsCurrency is always true, so only choosing mode filters new lines by
    // currency.
    if (!acceptsCurrency(line))
        return;
    ItemServiceListModel *list = listOf(line);
    QList<ItemServiceEntity *> lines = list->items();
    // The new line goes at the end of its own kind's list.
    lines.append(line);
    list->update(lines);
}

void ItemsServicesListViewModel::handleUpdated(const QVariant &object)
{
    ItemServiceEntity *line = entityFrom(object);
    if (!line) {
        refetch();
        return;
    }
    ItemServiceListModel *list = listOf(line);
    QList<ItemServiceEntity *> lines = list->items();
    // Searches by id within the list of the line's current kind.
    const auto found =
        std::find_if(lines.begin(), lines.end(),
                     [line](const ItemServiceEntity *entry) { return matches(entry, line); });
    // A line deleted while documents hold it stays out of the catalogue when edited.
    const bool accepted = acceptsCurrency(line) && !line->isHidden();
    // Four cases: found and accepted replaces the entry with the updated object; found but refused
    // (wrong currency or hidden) removes it; not found but accepted appends it; not found and
    // refused leaves the lines as they were, though the list is still updated.
    if (found != lines.end()) {
        if (accepted)
            *found = line;
        else
            lines.erase(found);
    } else if (accepted) {
        lines.append(line);
    }
    list->update(lines);
    // An update may have changed the line's kind: it no longer belongs to the other list.
    ItemServiceListModel *other = list == m_items ? m_services : m_items;
    QList<ItemServiceEntity *> others = other->items();
    // removeAll compares pointers, not ids, so only this very object leaves the other list, and
    // that list is updated only when something was removed.
    if (others.removeAll(line) > 0)
        other->update(others);
}

void ItemsServicesListViewModel::handleDeleted(const QVariant &object)
{
    ItemServiceEntity *line = entityFrom(object);
    if (!line) {
        refetch();
        return;
    }
    // The line leaves the selection by id first; both lists then refresh their selection, since
    // the shared test now answers differently for rows that matched it.
    if (m_selectedItemService.removeIf(
            [line](const ItemServiceEntity *entry) { return matches(entry, line); }) > 0) {
        m_items->refreshSelection();
        m_services->refreshSelection();
    }
    // A line deleted through the form leaves the list at once.
    removeMatching(m_items, line);
    // Both lists are searched by id, so the line goes from whichever list holds it.
    removeMatching(m_services, line);
}

// ---- Choosing and deleting -------------------------------------------------------------

bool ItemsServicesListViewModel::isSelected(ItemServiceEntity *line) const
{
    // Matching by id, so a selected line that is a different object with the same id still counts
    // as selected.
    return std::any_of(m_selectedItemService.cbegin(), m_selectedItemService.cend(),
                       [line](const ItemServiceEntity *entry) { return matches(entry, line); });
}

bool ItemsServicesListViewModel::canSelect(ItemServiceEntity *line)
{
    // A null line is refused without an alert.
    if (!line)
        return false;
    if (acceptsCurrency(line))
        return true;
    // A line with no currency shows as "-" in the alert. For example, a USD line in a EUR document
    // reads "This item has USD currency, but invoice currency is EUR."
    const QString code = line->currency().value_or(QStringLiteral("-"));
    raiseAlert(QStringLiteral("Currency mismatch"),
               tr("This item has %1 currency, but invoice currency is %2.")
                   .arg(code, rawValue(m_viewType.currency)));
    return false;
}

bool ItemsServicesListViewModel::isListed(const ItemServiceEntity *line) const
{
    // Compares pointers, not ids: a row built from an object that a refetch has since replaced is
    // no longer listed.
    return line && (m_items->items().contains(line) || m_services->items().contains(line));
}

void ItemsServicesListViewModel::deleteLine(ItemServiceEntity *line)
{
    // Only a line the list shows: a row left from an earlier state of the list does nothing.
    if (!isListed(line))
        return;
    // The line's own kind decides its list, whatever segment shows when the store answers.
    const bool isItem = line->isItem();
    try {
        // A missing store takes the same alert path as a failed deletion.
        if (!m_store)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable, QString());
        m_store->deleteItemService(line);
    } catch (const StoreError &) {
        raiseAlert(QStringLiteral("Deletion Failed"),
                   isItem ? QStringLiteral("Unable to delete the item. Please try again.")
                          : QStringLiteral("Unable to delete the service. Please try again."));
        return;
    }
    // The row is removed only after the store call returns without error, so a failed delete
    // leaves it shown.
    removeMatching(isItem ? m_items : m_services, line);
}

void ItemsServicesListViewModel::selectRow(ItemServiceEntity *line)
{
    // Only a line the list shows is opened or chosen; it opens as the kind it is, whatever
    // segment shows.
    if (m_hasLeft || !isListed(line) || !canSelect(line))
        return;
    // When managing, the form opens for the line with the offer type taken from the line itself,
    // and the list stays open underneath.
    if (!isChoosing()) {
        if (m_coordinator)
            m_coordinator->push(
                QStringLiteral("AddNewItemServiceView"),
                formArguments(line->isItem() ? SegmentOfferType::items : SegmentOfferType::services,
                              line));
        return;
    }
    // While choosing, the line is posted before m_hasLeft is set and the screen popped, so any
    // later tap returns at the guard above.
    NotificationService::post(AppNotification::selectedItemService,
                              QVariant::fromValue(static_cast<QObject *>(line)));
    m_hasLeft = true;
    if (m_coordinator)
        m_coordinator->pop();
}

void ItemsServicesListViewModel::addNew()
{
    // A new line for the segment shown; with no line, formArguments leaves out itemService.
    if (!m_hasLeft && m_coordinator)
        m_coordinator->push(QStringLiteral("AddNewItemServiceView"),
                            formArguments(m_offerSelection, nullptr));
}

void ItemsServicesListViewModel::back()
{
    // Only the first back pops: a repeated tap, or back after a line was chosen, would otherwise
    // pop the screen beneath.
    if (m_hasLeft)
        return;
    m_hasLeft = true;
    if (m_coordinator)
        m_coordinator->pop();
}

QVariantMap ItemsServicesListViewModel::formArguments(SegmentOfferType offerType,
                                                      ItemServiceEntity *line)
{
    // The offer type travels as the string "items" or "services"; a given line travels as a
    // QObject pointer under "itemService".
    QVariantMap arguments{{QStringLiteral("offerType"), offerType == SegmentOfferType::items
                                                            ? QStringLiteral("items")
                                                            : QStringLiteral("services")}};
    if (line)
        arguments.insert(QStringLiteral("itemService"),
                         QVariant::fromValue(static_cast<QObject *>(line)));
    return arguments;
}

QList<ItemServiceEntity *> ItemsServicesListViewModel::linesFrom(const QVariant &value)
{
    QList<ItemServiceEntity *> lines;
    // Every path ends in add, which keeps only ItemServiceEntity objects that are not deleted.
    const auto add = [&lines](QObject *object) {
        auto *line = qobject_cast<ItemServiceEntity *>(object);
        if (line && !line->isDeleted())
            lines.append(line);
    };
    // An invalid or null value gives an empty list.
    if (!value.isValid() || value.isNull())
        return lines;
    // A JS value from QML is turned into a plain variant and read again, so a JS array ends up in
    // the sequence branch below.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return linesFrom(value.value<QJSValue>().toVariant());
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QObject *object = value.value<QObject *>();
        if (auto *model = qobject_cast<QAbstractItemModel *>(object)) {
            // Each row gives the first role that holds a line.
            const QList<int> roles = model->roleNames().keys();
            // Only column 0 of each row is read. Roles are tried in the order roleNames().keys()
            // gives, and a row with no entity in any role adds nothing.
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                for (int role : roles) {
                    if (auto *line = qobject_cast<ItemServiceEntity *>(
                            model->data(index, role).value<QObject *>())) {
                        add(line);
                        break;
                    }
                }
            }
        } else {
            add(object);
        }
        return lines;
    }
    // A sequence contributes only its QObject pointer entries; any other entries are skipped.
    if (value.canConvert<QSequentialIterable>()) {
        for (const QVariant &entry : value.value<QSequentialIterable>()) {
            if (entry.metaType().flags().testFlag(QMetaType::PointerToQObject))
                add(entry.value<QObject *>());
        }
    }
    return lines;
}

void ItemsServicesListViewModel::raiseAlert(const QString &title, const QString &subtitle)
{
    m_alert = AlertModel{title, subtitle};
    emit alertChanged();
    // When an alert is already showing, the flag is lowered and its signal emitted first, so a
    // view bound to shouldShowAlert sees a false-to-true change for the new alert.
    if (m_shouldShowAlert) {
        m_shouldShowAlert = false;
        emit shouldShowAlertChanged();
    }
    setShouldShowAlert(true);
}
