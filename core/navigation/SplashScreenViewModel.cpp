#include "SplashScreenViewModel.h"

#include "AppStorage.h"
#include "Coordinator.h"
#include "RemoteConfigManager.h"

#include <QQuickItem>
#include <QQuickWindow>

SplashScreenViewModel::SplashScreenViewModel(QObject *parent)
    : SplashScreenViewModel(RemoteConfigManager::shared(), parent)
{}

SplashScreenViewModel::SplashScreenViewModel(RemoteConfigManager *remoteConfigManager,
                                             QObject *parent)
    : QObject(parent), m_remoteConfigManager(remoteConfigManager)
{}

void SplashScreenViewModel::setCoordinator(Coordinator *coordinator)
{
    if (coordinator == m_coordinator)
        return;
    m_coordinator = coordinator;
    emit coordinatorChanged();
}

SplashScreenViewModel::Route SplashScreenViewModel::chooseRoute(bool isOnboardingCompleted,
                                                                bool isCreatedBusinessProfile)
{
    if (!isOnboardingCompleted)
        return Route::onboarding;
    return isCreatedBusinessProfile ? Route::tabBar : Route::businessProfile;
}

void SplashScreenViewModel::startRouting()
{
    if (m_isRouting)
        return;
    m_isRouting = true;
    emit isRoutingChanged();
    m_remoteConfigManager->fetchAndActivate(this, [this] {
        afterDrawn([this] {
            m_isRouting = false;
            emit isRoutingChanged();
            routeAfterLaunch();
        });
    });
}

void SplashScreenViewModel::afterDrawn(std::function<void()> step)
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = item ? item->window() : nullptr;
    if (m_drawn || !window || !window->isVisible()) {
        step();
        return;
    }
    // The window may draw on a thread of its own: the step runs here, on this object's.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, step = std::move(step)] {
            m_drawn = true;
            step();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void SplashScreenViewModel::routeAfterLaunch()
{
    const Route route = chooseRoute(AppStorage::flag(AppStorage::isOnboardingCompletedKey()),
                                    AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
    switch (route) {
    case Route::tabBar:
        setNavigationSwipeThreshold(2);
        if (m_coordinator)
            m_coordinator->push(Coordinator::tabBarViewId());
        break;
    case Route::businessProfile:
        if (m_coordinator)
            m_coordinator->push(QStringLiteral("BusinessProfileView"),
                                {{QStringLiteral("stateView"), QStringLiteral("createing")}});
        break;
    case Route::onboarding:
        setNavigationSwipeThreshold(3);
        if (m_coordinator)
            m_coordinator->push(QStringLiteral("OnboardingView"));
        break;
    }
    emit routed(route);
}
