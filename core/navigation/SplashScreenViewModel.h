#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Coordinator;
class QQuickWindow;
class RemoteConfigManager;

// The splash screen's routing: once the remote configuration is fetched (or has failed),
// it pushes the first real screen by the two stored flags, and sets the back gesture's
// threshold for the route taken. On the splash screen's item (its parent) in a window, the
// first push waits for the window's first frame since routing started, so that the icon is
// on screen before the first real screen is made.
class SplashScreenViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        Coordinator *coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    Q_PROPERTY(bool isRouting READ isRouting NOTIFY isRoutingChanged)

public:
    enum class Route { tabBar, businessProfile, onboarding };
    Q_ENUM(Route)

    // Over the process-wide remote configuration.
    explicit SplashScreenViewModel(QObject *parent = nullptr);
    SplashScreenViewModel(RemoteConfigManager *remoteConfigManager, QObject *parent = nullptr);

    Coordinator *coordinator() const { return m_coordinator; }
    void setCoordinator(Coordinator *coordinator);
    bool isRouting() const { return m_isRouting; }

    static Route chooseRoute(bool isOnboardingCompleted, bool isCreatedBusinessProfile);

    // Fetches the remote configuration, then routes. While one run waits for the fetch, a
    // further start does nothing.
    Q_INVOKABLE void startRouting();
    // Reads the stored flags and pushes the first screen.
    Q_INVOKABLE void routeAfterLaunch();

signals:
    void coordinatorChanged();
    void isRoutingChanged();
    void routed(Route route);

private:
    // The visible window the splash screen's item is on, if any.
    QQuickWindow *shownWindow() const;
    // Notes the window's first frame from now on.
    void watchFirstFrame();
    // Runs the step at once, or after the window's first frame while it has not come yet.
    void afterDrawn(std::function<void()> step);

    RemoteConfigManager *m_remoteConfigManager;
    QPointer<Coordinator> m_coordinator;
    bool m_isRouting = false;
    bool m_drawn = false;
    bool m_watching = false;
    std::function<void()> m_pending;
};
