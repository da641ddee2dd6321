/*
 * Supplies the process's URL opener: the installed one, or a desktop one that passes URLs to
 * QDesktopServices.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener *installed = nullptr;
} // namespace

UrlOpener &UrlOpener::shared()
{
    static DesktopUrlOpener desktop;
    return installed ? *installed : desktop;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    installed = opener;
}

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
