/*
 * Opens the native, per-user settings under one fixed organisation and application name.
 */
#include "UserDefaults.h"

QSettings userDefaults()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                     QStringLiteral("Quorvel"));
}
