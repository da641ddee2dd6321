/*
 * Shares text through an installed sheet or, by default, a desktop one that puts it on the
 * clipboard and logs it.
 */
#include "ActivitySheet.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
ActivitySheet *installed = nullptr;
} // namespace

ActivitySheet &ActivitySheet::shared()
{
    static DesktopActivitySheet desktop;
    // Checked each call, so setting null restores the desktop sheet.
    return installed ? *installed : desktop;
}

void ActivitySheet::setShared(ActivitySheet *sheet)
{
    installed = sheet;
}

bool DesktopActivitySheet::shareText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    qInfo().noquote() << QStringLiteral("Copied to the clipboard: ") + text;
    return true;
}
