/*
 * Each call opens the user settings afresh through userDefaults(), so every read sees the latest
 * stored value.
 */
#include "AppStorage.h"

#include "UserDefaults.h"

AppStorage::AppStorage(QObject *parent) : QObject(parent) {}

bool AppStorage::flag(const QString &key)
{
    const QVariant value = userDefaults().value(key);
    return value.isValid() && value.toBool();
}

void AppStorage::setFlag(const QString &key, bool value)
{
    QSettings settings = userDefaults();
    settings.setValue(key, value);
    // Syncing right away means no write waits for a later flush of the settings object.
    settings.sync();
}

QString AppStorage::text(const QString &key)
{
    return userDefaults().value(key).toString();
}

void AppStorage::setText(const QString &key, const QString &value)
{
    QSettings settings = userDefaults();
    settings.setValue(key, value);
    settings.sync();
}
