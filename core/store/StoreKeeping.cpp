#include "StoreKeeping.h"

#include "StoreError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace StoreInternals {

namespace {

// Programs opening one store at once keep and remove sets one after the other.
constexpr int lockWaitMs = 10000;

QString lockPath(const QString &folder)
{
    return folder + QStringLiteral("/.lock");
}

[[noreturn]] void notKept(const QString &folder, const QString &why)
{
    throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                     QStringLiteral("the write-ahead log beside it cannot be applied, since the "
                                    "store and its log could not first be kept aside in %1 (%2)")
                         .arg(QDir::toNativeSeparators(folder), why));
}

} // namespace

QString keptFolder(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/KeptStore");
}

void keepAside(const QString &storePath)
{
    const QString folder = keptFolder(storePath);
    const QFileInfo store(storePath);
    // A link in its place would have the copies written wherever it leads.
    if (QFileInfo(folder).isSymLink())
        notKept(folder, QStringLiteral("it is a link"));
    // The folder may go between its making and its lock, when another program removes it.
    std::unique_ptr<QLockFile> lock;
    for (int attempt = 0; attempt < 3 && !lock; ++attempt) {
        if (!QDir().mkpath(folder))
            notKept(folder, QStringLiteral("the folder cannot be made"));
        lock = std::make_unique<QLockFile>(lockPath(folder));
        if (!lock->tryLock(lockWaitMs))
            lock.reset();
    }
    if (!lock)
        notKept(folder, QStringLiteral("the folder cannot be locked"));

    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzzZ"));
    QString name = stamp;
    for (int n = 2; QFileInfo::exists(folder + u'/' + name); ++n)
        name = stamp + u'-' + QString::number(n);
    // Copied into a folder that only becomes a set once both files are whole.
    const QString partial = folder + QStringLiteral("/.") + name + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial))
        notKept(folder, QStringLiteral("the folder %1 cannot be made").arg(partial));
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        const QString source = store.absoluteFilePath() + suffix;
        const QString target = partial + u'/' + store.fileName() + suffix;
        QFile file(source);
        // QFile::copy streams the file through a temporary one and renames it when whole.
        if (!file.copy(target)) {
            const QString why = file.errorString();
            QDir(partial).removeRecursively();
            notKept(folder, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), why));
        }
    }
    if (!QDir().rename(partial, folder + u'/' + name)) {
        QDir(partial).removeRecursively();
        notKept(folder, QStringLiteral("the copies cannot be named %1").arg(name));
    }
}

void removeKept(const QString &storePath)
{
    const QString folder = keptFolder(storePath);
    const QFileInfo found(folder);
    // Nothing is removed through a link in its place, nor from what is not a folder.
    if (!found.exists() || found.isSymLink() || !found.isDir())
        return;
    {
        QLockFile lock(lockPath(folder));
        if (!lock.tryLock(lockWaitMs))
            return; // kept for another open
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.fileName() == QLatin1String(".lock"))
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
    // Empty once the lock is given up, unless another program keeps a set at this moment.
    QDir().rmdir(folder);
}

} // namespace StoreInternals
