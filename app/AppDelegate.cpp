#include "AppDelegate.h"

#include "AppConstants.h"
#include "RemoteConfigClient.h"
#include "SceneDelegate.h"

bool AppDelegate::didFinishLaunching()
{
    RemoteConfigClient::configure();
    AppConstants::verify();
    return true;
}

SceneConfiguration AppDelegate::configurationForConnectingSceneSession(const QString &role)
{
    return {QStringLiteral("Default Configuration"), role,
            [] { return std::make_unique<SceneDelegate>(); }};
}
