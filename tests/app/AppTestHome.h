#pragma once

#include "AppStorage.h"
#include "QuorvelApp.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// Points the application's data and settings folders at a temporary folder of the test's
// own (other tests running at the same time clear the shared test-mode settings), starts
// them empty, and marks the first run as done so the application opens on its tab shell.
inline void startInOwnHome(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QuorvelApp::describe();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Quorvel");
        settings.clear();
    }
    AppStorage::setFlag(AppStorage::isOnboardingCompletedKey(), true);
    AppStorage::setFlag(AppStorage::isCreatedBusinessProfileKey(), true);
}
