/*
 * Decides and pushes the first real screen after launch. startRouting marks routing as busy,
 * starts watching the parent item's window for a swapped frame, and hands the remote configuration
 * manager a callback. That callback goes through afterDrawn, which runs the routing step at once
 * when a frame has already been swapped or no visible window exists. Otherwise it keeps the step
 * in m_pending and asks for a repaint, so the frameSwapped handler runs it. routeAfterLaunch reads
 * the two stored flags, picks the route with chooseRoute, pushes through the coordinator if one is
 * set, and emits routed.
 */
#include "SplashScreenViewModel.h"

#include "AppStorage.h"
#include "Coordinator.h"
#include "RemoteConfigManager.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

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

// Onboarding wins over the profile flag: (false, true) gives onboarding, (true, false) gives
// businessProfile, and (true, true) gives tabBar.
SplashScreenViewModel::Route SplashScreenViewModel::chooseRoute(bool isOnboardingCompleted,
                                                                bool isCreatedBusinessProfile)
{
    if (!isOnboardingCompleted)
        return Route::onboarding;
    return isCreatedBusinessProfile ? Route::tabBar : Route::businessProfile;
}

void SplashScreenViewModel::startRouting()
{
    // m_isRouting is cleared only inside the fetch callback, so a second start before that
    // callback is ignored.
    if (m_isRouting)
        return;
    m_isRouting = true;
    emit isRoutingChanged();
    // Watching starts before the fetch, so a frame swapped while the fetch is pending already
    // counts as drawn.
    watchFirstFrame();
    m_remoteConfigManager->fetchAndActivate(this, [this] {
        afterDrawn([this] {
            m_isRouting = false;
            emit isRoutingChanged();
            routeAfterLaunch();
        });
    });
}

QQuickWindow *SplashScreenViewModel::shownWindow() const
{
    // A parent that is not a QQuickItem yields no window, and afterDrawn then runs its step at
    // once.
    auto *item = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = item ? item->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

void SplashScreenViewModel::watchFirstFrame()
{
    // A window that is not shown yet is watched too: its first frame comes once it is.
    auto *item = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = item ? item->window() : nullptr;
    // m_watching is never reset, and the connection is single-shot, so each object connects to at
    // most one frame.
    if (m_drawn || m_watching || !window)
        return;
    m_watching = true;
    // The window may draw on a thread of its own: this runs on this object's.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            m_drawn = true;
            // std::exchange empties m_pending before the step runs, so the step cannot run twice.
            if (m_pending)
                std::exchange(m_pending, {})();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void SplashScreenViewModel::afterDrawn(std::function<void()> step)
{
    QQuickWindow *window = shownWindow();
    // A hidden window would produce no frame to wait for, so the step runs at once instead of
    // hanging.
    if (m_drawn || !window) {
        step();
        return;
    }
    watchFirstFrame();
    m_pending = std::move(step);
    // Requests a frame, so frameSwapped fires even when nothing else in the scene changes.
    window->update();
}

void SplashScreenViewModel::routeAfterLaunch()
{
    const Route route = chooseRoute(AppStorage::flag(AppStorage::isOnboardingCompletedKey()),
                                    AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
    switch (route) {
    case Route::tabBar:
        setNavigationSwipeThreshold(2);
        // Without a coordinator nothing is pushed, but routed is still emitted below.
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
