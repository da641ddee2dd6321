#include "StoreKeeping.h"

#include "StoreError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

#include <unistd.h>

namespace StoreInternals {

namespace {

// Programs opening one store at once make and remove backups one after the other.
constexpr int lockWaitMs = 10000;

[[noreturn]] void notKept(const QString &folder, const QString &why)
{
    throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                     QStringLiteral("the journal or write-ahead log beside it cannot be applied, "
                                    "since the store and its log could not first be kept aside "
                                    "in %1 (%2)")
                         .arg(QDir::toNativeSeparators(folder), why));
}

} // namespace

QString backupFolder(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/KeptStore");
}

StoreBackup::StoreBackup(const QString &storePath) : m_folder(backupFolder(storePath))
{
    // A link in its place would have the copies written wherever it leads.
    if (QFileInfo(m_folder).isSymLink())
        notKept(m_folder, QStringLiteral("it is a link"));
    // The folder may go between its making and its lock, when another program removes it.
    for (int attempt = 0; attempt < 3 && !m_lock; ++attempt) {
        if (!QDir().mkpath(m_folder))
            notKept(m_folder, QStringLiteral("the folder cannot be made"));
        m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/.lock"));
        if (!m_lock->tryLock(lockWaitMs))
            m_lock.reset();
    }
    if (!m_lock)
        notKept(m_folder, QStringLiteral("the folder cannot be locked"));
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzzZ"));
    m_name = stamp;
    for (int n = 2; QFileInfo::exists(m_folder + u'/' + m_name); ++n)
        m_name = stamp + u'-' + QString::number(n);
    m_partial = m_folder + QStringLiteral("/.") + m_name + QStringLiteral(".partial");
    QDir(m_partial).removeRecursively();
    if (!QDir().mkpath(m_partial))
        notKept(m_folder, QStringLiteral("the folder %1 cannot be made").arg(m_partial));
}

StoreBackup::~StoreBackup()
{
    if (!m_finished && !m_partial.isEmpty())
        QDir(m_partial).removeRecursively();
}

void StoreBackup::addFile(const QString &source, const QString &name)
{
    const QString target = m_partial + u'/' + name;
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return;
    QFile file(source);
    // QFile::copy streams the file through a temporary one and renames it when whole.
    if (!file.copy(target))
        notKept(m_folder,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), file.errorString()));
}

void StoreBackup::finish()
{
    if (!QDir().rename(m_partial, path()))
        notKept(m_folder, QStringLiteral("the copies cannot be named %1").arg(m_name));
    m_finished = true;
}

QString StoreBackup::path() const
{
    return m_folder + u'/' + m_name;
}

void StoreBackup::discard()
{
    if (m_finished)
        QDir(path()).removeRecursively();
}

void StoreBackup::removeOlder()
{
    // The newest backups stay (their names are the times they were made); nothing is
    // removed through a link, nor what is not a backup.
    const auto remove = [this](const QString &name) {
        const QFileInfo old(m_folder + u'/' + name);
        if (!old.isSymLink())
            QDir(old.absoluteFilePath()).removeRecursively();
    };
    QStringList backups = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The backup made now is the newest, whatever the others' names say (backups made while
    // the clock ran ahead are named for times yet to come).
    backups.removeAll(m_name);
    if (m_finished)
        backups << m_name;
    for (qsizetype i = 0; i + backupsKept < backups.size(); ++i)
        remove(backups.at(i));
    // A backup half made by a start that was killed meanwhile goes too: no other start is
    // making one while this holds the folder's lock.
    for (const QString &half :
         QDir(m_folder).entryList({QStringLiteral(".*.partial")}, QDir::Dirs | QDir::Hidden))
        remove(half);
}

} // namespace StoreInternals
