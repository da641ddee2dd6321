/*
 * Builds the two catalogue screens for the navigation stack. Each factory reads the push arguments
 * and builds the screen's view model with the shared store and the Coordinator that is the path
 * item's parent. It returns the QML file with that view model as its "viewModel" property. The
 * view model is parented to the path item, so Qt deletes it with that item.
 * registerCatalogueScreens files both factories in the destination table under their view ids.
 */
#include "DirectoryScreens.h"

#include "AddNewItemServiceViewModel.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DestinationTable.h"
#include "ItemServiceEntity.h"
#include "ItemsServicesListViewModel.h"

namespace {

QUrl screenUrl(const char *view)
{
    // The view name picks the QML file by name under the directory module's resource path, so
    // "ItemsServicesListView" loads ItemsServicesListView.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Directory/%1.qml").arg(QLatin1String(view)));
}

ItemServiceEntity *lineFrom(const QVariant &value)
{
    // A value that is not a QObject, or a QObject of another class, yields nullptr, so a missing
    // or wrong "itemService" opens the form for a new line.
    return value.canConvert<QObject *>()
               ? qobject_cast<ItemServiceEntity *>(value.value<QObject *>())
               : nullptr;
}

// {viewType: "choiseItemsOrServices" | "editItemsOrServices", currency: ISO code (for
// choosing), selectedItemService: the document's lines (optional, for choosing)}.
NavigationDestination itemsServicesList(const QVariantMap &arguments, NavigationPathItem *item)
{
    // Any other viewType text, including none at all, opens the list for editing; the currency is
    // read only when choosing.
    const bool choosing = arguments.value(QStringLiteral("viewType")).toString() ==
                          QLatin1String("choiseItemsOrServices");
    const ItemServiceViewType viewType =
        choosing ? ItemServiceViewType::choiseItemsOrServices(
                       currencyOrUSD(arguments.value(QStringLiteral("currency")).toString()))
                 : ItemServiceViewType::editItemsOrServices();
    const QList<ItemServiceEntity *> selected = ItemsServicesListViewModel::linesFrom(
        arguments.value(QStringLiteral("selectedItemService")));
    auto *viewModel =
        new ItemsServicesListViewModel(viewType, selected, CoreDataManager::shared(),
                                       qobject_cast<Coordinator *>(item->parent()), item);
    return {screenUrl("ItemsServicesListView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
}

// {itemService: the line to edit, or absent for a new one; offerType: "items" | "services"
// (absent: the edited line's kind, or items)}.
NavigationDestination addNewItemService(const QVariantMap &arguments, NavigationPathItem *item)
{
    ItemServiceEntity *line = lineFrom(arguments.value(QStringLiteral("itemService")));
    const QString offer = arguments.value(QStringLiteral("offerType")).toString();
    SegmentOfferType offerType = SegmentOfferType::items;
    // An explicit "services" wins. Any other non-empty text gives items, even for an edited
    // service line. Only an empty offerType follows the edited line's kind, and a new line falls
    // back to items.
    if (offer == QLatin1String("services"))
        offerType = SegmentOfferType::services;
    else if (offer.isEmpty() && line && !line->isItem())
        offerType = SegmentOfferType::services;
    const auto viewState = line ? AddNewItemServiceViewModel::ViewState::editing(line)
                                : AddNewItemServiceViewModel::ViewState::initial();
    auto *viewModel =
        new AddNewItemServiceViewModel(offerType, viewState, CoreDataManager::shared(),
                                       qobject_cast<Coordinator *>(item->parent()), item);
    return {screenUrl("AddNewItemServiceView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
}

} // namespace

// The destinations of the items and services.
void registerCatalogueScreens()
{
    DestinationTable::registerDestination(QStringLiteral("ItemsServicesListView"),
                                          itemsServicesList);
    DestinationTable::registerDestination(QStringLiteral("AddNewItemServiceView"),
                                          addNewItemService);
}
