#include "FileLocations.h"

#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

QUrl existingOrHome(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // Without the folder the platform names (or with the home folder itself named), the
    // home folder: never the program's working folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace

FileLocations &FileLocations::shared()
{
    static FileLocations instance;
    return instance;
}

FileLocations *FileLocations::create(QQmlEngine *, QJSEngine *)
{
    FileLocations *locations = &shared();
    QJSEngine::setObjectOwnership(locations, QJSEngine::CppOwnership);
    return locations;
}

QUrl FileLocations::documentsFolder()
{
    return existingOrHome(QStandardPaths::DocumentsLocation);
}

QUrl FileLocations::picturesFolder()
{
    return existingOrHome(QStandardPaths::PicturesLocation);
}

namespace {
QString lastFolderKey(const QString &purpose)
{
    return QStringLiteral("lastFolders/") + purpose;
}
} // namespace

QUrl FileLocations::lastFolder(const QString &purpose, const QUrl &fallback) const
{
    if (purpose.isEmpty())
        return fallback;
    const QUrl last = QUrl::fromLocalFile(userDefaults().value(lastFolderKey(purpose)).toString());
    return isFolder(last) ? last : fallback;
}

void FileLocations::rememberFolder(const QString &purpose, const QUrl &folder)
{
    if (purpose.isEmpty() || !isFolder(folder))
        return;
    QSettings settings = userDefaults();
    settings.setValue(lastFolderKey(purpose), QDir::cleanPath(folder.toLocalFile()));
    settings.sync();
}

bool FileLocations::isFolder(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

QUrl FileLocations::parentFolder(const QUrl &folder)
{
    QDir dir(folder.toLocalFile());
    if (!folder.isLocalFile() || !dir.cdUp())
        return folder;
    return QUrl::fromLocalFile(dir.absolutePath());
}

QUrl FileLocations::fileIn(const QUrl &folder, const QString &name)
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

QUrl FileLocations::acceptedFile(const QUrl &file)
{
    if (!file.scheme().isEmpty() || !QDir::isAbsolutePath(file.path()))
        return file;
    // The whole string, a '#' or '?' in the name parsed as a fragment or a query given back,
    // and no sequence decoded: a "%2F" typed is no folder, a "%25" stays as typed. (What the
    // dialog parsed cannot tell a lone '%' from a typed "%25": both read "%25".)
    return QUrl::fromLocalFile(file.toString(QUrl::PrettyDecoded));
}

bool FileLocations::windowedDialogs()
{
    const QString imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    return QCoreApplication::instance() && QCoreApplication::instance()->inherits("QApplication") &&
           QFileInfo::exists(imports + QStringLiteral("/Qt/labs/platform/qmldir"));
}
