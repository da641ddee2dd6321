/*
 * Registers the tab bar, onboarding and settings screens with DestinationTable, each pairing a
 * freshly made view model with its QML component from the Shell resource folder. Onboarding and
 * settings also receive the nearest Coordinator above the item or owner, which may be null.
 */
#include "ShellScreens.h"

#include "Coordinator.h"
#include "DestinationTable.h"
#include "OnboardingViewModel.h"
#include "SettingsViewModel.h"
#include "TabBarViewModel.h"

namespace {

QUrl shellComponent(const char *view)
{
    // The name becomes the file name, so "TabBarView" gives
    // qrc:/qt/qml/Quorvel/Shell/TabBarView.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Shell/%1.qml").arg(QLatin1String(view)));
}

// The navigation of the screen that hosts a page: the first Coordinator up its owners.
Coordinator *coordinatorAbove(QObject *object)
{
    for (QObject *it = object; it; it = it->parent())
        if (auto *coordinator = qobject_cast<Coordinator *>(it))
            return coordinator;
    // Null when no ancestor is a Coordinator, or when object is null; callers pass that null
    // straight to the view-model factories.
    return nullptr;
}

} // namespace

// The destinations of the tab shell, onboarding and settings.
void registerTabShellScreens()
{
    DestinationTable::registerDestination(
        QStringLiteral("TabBarView"), [](const QVariantMap &, NavigationPathItem *item) {
            // The destination's parameter map is ignored; only the path item reaches the factory.
            TabBarViewModel *viewModel = makeTabBarViewModel(item);
            return NavigationDestination{
                shellComponent("TabBarView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });
    DestinationTable::registerDestination(
        QStringLiteral("OnboardingView"), [](const QVariantMap &, NavigationPathItem *item) {
            OnboardingViewModel *viewModel = makeOnboardingViewModel(coordinatorAbove(item), item);
            return NavigationDestination{
                shellComponent("OnboardingView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });
    // A page factory gets only an owner object, not a path item, and looks up its Coordinator from
    // that owner.
    DestinationTable::registerPage(QStringLiteral("SettingsView"), [](QObject *owner) {
        SettingsViewModel *viewModel = makeSettingsViewModel(coordinatorAbove(owner), owner);
        return NavigationDestination{
            shellComponent("SettingsView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
    });
}
