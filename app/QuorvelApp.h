#pragma once

#include "AppDelegate.h"
#include "InstanceLock.h"

#include <QUrl>

#include <memory>

class QCoreApplication;
class QGuiApplication;
class QQmlApplicationEngine;
class QWindow;
class SceneDelegate;

// The application: its delegate, the window's scene delegate and the one window, whose
// content is the navigation root CoordinatorView.
class QuorvelApp
{
public:
    // The application's name and version, set before anything reads them (the store lives
    // in the application's data folder, the flags in its settings).
    static void describe();
    static QUrl rootComponent();
    // Puts the real screens of the screen libraries into the destination table.
    static void registerScreens();

    // Launches: set-up, scene, window. Returns the window's engine; its root object is the
    // window (none when it could not be loaded). Given the data folder whose lock this
    // process holds, it answers later starts on that folder once the window is up, by
    // bringing the window to the front.
    explicit QuorvelApp(QGuiApplication &application, QString lockedFolder = {});
    ~QuorvelApp();

    QQmlApplicationEngine &engine() { return *m_engine; }
    SceneDelegate *sceneDelegate() const { return m_sceneDelegate.get(); }
    bool isLoaded() const;
    InstanceActivation &activation() { return m_activation; }
    // Shown, out of the task bar, above the other windows and given the keyboard.
    static void bringToFront(QWindow *window);

    // Runs the event loop until the window is closed or SIGTERM, SIGINT or SIGHUP arrives;
    // then closes the store.
    int exec();
    // Makes SIGTERM, SIGINT and SIGHUP quit the application's event loop.
    static void quitOnEndSignals(QCoreApplication &application);

private:
    QGuiApplication &m_application;
    AppDelegate m_appDelegate;
    std::unique_ptr<SceneDelegate> m_sceneDelegate;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    InstanceActivation m_activation;
};
