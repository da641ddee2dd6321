/*
 * Registers four navigation destinations with DestinationTable: the business profile form, its
 * logo editor, the clients list and the add-or-edit client form. Each builder reads its
 * QVariantMap arguments and returns a NavigationDestination that names a QML file under the
 * Directory folder and carries one "viewModel" entry. The logo editor is handed the profile form's
 * existing view model. Each other builder makes a new view model with the shared CoreDataManager,
 * the coordinator that owns the path item, and the path item as its Qt parent, so the view model
 * is deleted together with that item.
 */
#include "ProfileClientScreens.h"

#include "AddNewClientViewModel.h"
#include "BusinessProfileViewModel.h"
#include "ClientEntity.h"
#include "ClientsListViewModel.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DestinationTable.h"
#include "DirectoryScreens.h"

namespace {

QUrl screen(const char *view)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Directory/%1.qml").arg(QLatin1String(view)));
}

// The coordinator is the path item's QObject parent. A null item, or a parent of another type,
// gives a null coordinator, and the view models receive it as it is.
Coordinator *coordinatorOf(NavigationPathItem *item)
{
    return item ? qobject_cast<Coordinator *>(item->parent()) : nullptr;
}

template <typename Entity> Entity *entityArgument(const QVariantMap &arguments, const char *key)
{
    // A missing key, an object of another type and a deleted entity all come back as null, so the
    // builders below treat them like an absent argument.
    auto *entity = qobject_cast<Entity *>(arguments.value(QLatin1String(key)).value<QObject *>());
    return entity && !entity->isDeleted() ? entity : nullptr;
}

NavigationDestination profileView(BusinessProfileViewModel::StateView state,
                                  NavigationPathItem *item)
{
    auto *viewModel =
        new BusinessProfileViewModel(state, CoreDataManager::shared(), coordinatorOf(item), item);
    // The view model reaches QML as a plain QObject pointer under "viewModel", parented to the
    // path item.
    return {screen("BusinessProfileView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(viewModel)}}};
}

} // namespace

NavigationDestination makeNewBusinessProfileView(NavigationPathItem *item)
{
    return profileView(BusinessProfileViewModel::StateView::createing, item);
}

NavigationDestination makeEditBusinessProfileView(NavigationPathItem *item)
{
    return profileView(BusinessProfileViewModel::StateView::editing, item);
}

// The destinations of the business profile with its logo editor, and the clients.
void registerProfileClientScreens()
{
    DestinationTable::registerDestination(
        QStringLiteral("BusinessProfileView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) {
            // Only the first-run flow asks for the creating state; anything else edits.
            const bool creating = arguments.value(QStringLiteral("stateView")).toString() ==
                                  QLatin1String("createing");
            return creating ? makeNewBusinessProfileView(item) : makeEditBusinessProfileView(item);
        });

    DestinationTable::registerDestination(
        QStringLiteral("EditPhotoView"), [](const QVariantMap &arguments, NavigationPathItem *) {
            // No view model is made here. The editor works on the form's own view model, so logo
            // edits land on the form it was opened over.
            auto *viewModel = qobject_cast<BusinessProfileViewModel *>(
                arguments.value(QStringLiteral("viewModel")).value<QObject *>());
            if (!viewModel) {
                qWarning("The logo editor opens only over a business profile form");
                return NavigationDestination{};
            }
            return NavigationDestination{
                screen("EditPhotoView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(viewModel)}}};
        });

    DestinationTable::registerDestination(
        QStringLiteral("ClientsListView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) {
            // Only the exact string "choiseClient" picks the choosing mode. A missing or different
            // viewType opens the list for editing.
            const ClientViewType viewType =
                arguments.value(QStringLiteral("viewType")).toString() ==
                        QLatin1String("choiseClient")
                    ? ClientViewType::choiseClient
                    : ClientViewType::editClient;
            auto *viewModel = new ClientsListViewModel(
                viewType, entityArgument<ClientEntity>(arguments, "selectedClient"),
                CoreDataManager::shared(), coordinatorOf(item), item);
            return NavigationDestination{
                screen("ClientsListView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(viewModel)}}};
        });

    DestinationTable::registerDestination(
        QStringLiteral("AddNewClientView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) {
            ClientEntity *client = entityArgument<ClientEntity>(arguments, "client");
            // A live client argument opens the form in its editing state for that client. No
            // argument, or a deleted client, opens the form in its initial state.
            auto *viewModel =
                new AddNewClientViewModel(CoreDataManager::shared(),
                                          client ? AddNewClientViewModel::ViewState::editing(client)
                                                 : AddNewClientViewModel::ViewState::initial(),
                                          coordinatorOf(item), item);
            return NavigationDestination{
                screen("AddNewClientView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(viewModel)}}};
        });
}
