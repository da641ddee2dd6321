#include "AppStorage.h"

#include <QSettings>

namespace {
// ~/.config/Quorvel/Quorvel.conf, whatever the application's organisation name is.
QSettings userDefaults()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                     QStringLiteral("Quorvel"));
}
} // namespace

AppStorage::AppStorage(QObject *parent) : QObject(parent) {}

bool AppStorage::flag(const QString &key)
{
    const QVariant value = userDefaults().value(key);
    return value.isValid() && value.toBool();
}

void AppStorage::setFlag(const QString &key, bool value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                       QStringLiteral("Quorvel"));
    settings.setValue(key, value);
    settings.sync();
}

QString AppStorage::text(const QString &key)
{
    return userDefaults().value(key).toString();
}

void AppStorage::setText(const QString &key, const QString &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                       QStringLiteral("Quorvel"));
    settings.setValue(key, value);
    settings.sync();
}
