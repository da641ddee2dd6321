/*
 * Implements the app's static platform actions for QML: opening web pages, opening the store
 * review page and sharing the store address. Each action goes through a shared platform object and
 * reports whether it was handed on.
 */
#include "AppActions.h"

#include "ActivitySheet.h"
#include "AppConstants.h"
#include "UrlOpener.h"

AppActions::AppActions(QObject *parent) : QObject(parent) {}

bool AppActions::openInSafari(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return UrlOpener::shared().openUrl(url);
}

QUrl AppActions::reviewUrl(const QString &appUrl)
{
    // StrictMode turns malformed text into an invalid URL, and text without a scheme is refused as
    // well.
    const QUrl url(appUrl + QStringLiteral("?action=write-review"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return url;
}

bool AppActions::rateApp()
{
    const QUrl url = reviewUrl(AppConstants::value(AppConstants::Key::appUrl));
    if (!url.isValid())
        return false;
    return UrlOpener::shared().openUrl(url);
}

bool AppActions::shareApp()
{
    return ActivitySheet::shared().shareText(AppConstants::value(AppConstants::Key::appUrl));
}
