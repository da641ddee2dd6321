/*
 * Runs the launch set-up in a fixed order, the remote configuration first and then the constants
 * check, and gives each connecting scene a factory for its delegate.
 */
#include "AppDelegate.h"

#include "AppConstants.h"
#include "ContactSheet.h"
#include "RemoteConfigClient.h"
#include "SceneDelegate.h"

bool AppDelegate::didFinishLaunching()
{
    RemoteConfigClient::configure();
    // Runs before the contact sheet takes its support email and mail-app link from these
    // constants.
    AppConstants::verify();
    ContactSheet::shared().setSupportEmail(AppConstants::value(AppConstants::Key::email));
    ContactSheet::shared().setMailAppUrl(AppConstants::value(AppConstants::Key::mailAppUrl));
    return true;
}

SceneConfiguration AppDelegate::configurationForConnectingSceneSession(const QString &role)
{
    return {QStringLiteral("Default Configuration"), role,
            [] { return std::make_unique<SceneDelegate>(); }};
}
