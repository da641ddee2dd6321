#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SceneDelegate;

// What the window of a connecting scene is made with.
struct SceneConfiguration
{
    QString name;
    QString role;
    std::function<std::unique_ptr<SceneDelegate>()> makeDelegate;
};

// The application's launch: the one-time set-up of the remote-configuration client and
// the check of the deployment constants, then the configuration of the window's scene.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Sets up the remote-configuration client and checks every constant (a packaging fault
    // stops the program here, not at a later tap). Returns true.
    bool didFinishLaunching();
    // "Default Configuration" for the role, with a SceneDelegate over the shared store.
    SceneConfiguration configurationForConnectingSceneSession(const QString &role);
};
