#include "StoreUse.h"

#include "StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreInternals {

namespace {

// A store file this program has open: its connections, and the descriptor its head is read
// through meanwhile.
struct InUse
{
    int connections = 0;
    int descriptor = -1;
};

struct Uses
{
    std::mutex lock;
    QHash<QString, InUse> files;       // by real file
    QHash<QString, QString> fileNamed; // the real file of each connection
};

Uses &uses()
{
    static Uses instance;
    return instance;
}

std::mutex &turnHere()
{
    static std::mutex turn;
    return turn;
}

} // namespace

OpeningTurn::OpeningTurn(const QString &real, bool writable)
{
    turnHere().lock();
    if (!writable)
        return;
    const QFileInfo file(real);
    m_lockFile = std::make_unique<QLockFile>(file.absolutePath() + QStringLiteral("/.") +
                                             file.fileName() + QStringLiteral("-check.lock"));
    if (!m_lockFile->tryLock(60000)) {
        // A folder where no lock file can be made holds no store that can be written either:
        // the opening says so itself.
        const bool heldElsewhere = m_lockFile->error() == QLockFile::LockFailedError;
        m_lockFile.reset();
        if (!heldElsewhere)
            return;
        turnHere().unlock();
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("another program is opening it and checking the "
                                        "journal or log beside it"));
    }
}

OpeningTurn::~OpeningTurn()
{
    m_lockFile.reset();
    turnHere().unlock();
}

bool openHere(const QString &real)
{
    Uses &all = uses();
    const std::lock_guard<std::mutex> locked(all.lock);
    return all.files.value(real).connections > 0;
}

void connectionOpened(const QString &name, const QString &real)
{
    Uses &all = uses();
    const std::lock_guard<std::mutex> locked(all.lock);
    if (all.fileNamed.contains(name))
        return;
    all.fileNamed.insert(name, real);
    InUse &file = all.files[real];
    if (file.connections++ == 0)
        file.descriptor = ::open(QFile::encodeName(real).constData(),
                                 O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

void connectionClosed(const QString &name)
{
    Uses &all = uses();
    const std::lock_guard<std::mutex> locked(all.lock);
    const auto named = all.fileNamed.constFind(name);
    if (named == all.fileNamed.cend())
        return;
    const QString real = *named;
    all.fileNamed.erase(named);
    const auto file = all.files.find(real);
    if (file == all.files.end() || --file->connections > 0)
        return;
    // The last connection is closed: no lock of this program is left to end.
    if (file->descriptor >= 0)
        ::close(file->descriptor);
    all.files.erase(file);
}

QByteArray headOfFile(const QString &real, qint64 length)
{
    {
        Uses &all = uses();
        const std::lock_guard<std::mutex> locked(all.lock);
        const InUse file = all.files.value(real);
        if (file.connections > 0) {
            QByteArray head(length, Qt::Uninitialized);
            const ssize_t read = file.descriptor >= 0
                                     ? ::pread(file.descriptor, head.data(), size_t(length), 0)
                                     : -1;
            head.truncate(read > 0 ? qsizetype(read) : 0);
            return head;
        }
    }
    // Not through a link, nor waiting on what is no regular file.
    const int descriptor =
        ::open(QFile::encodeName(real).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return QByteArray();
    QByteArray head(length, Qt::Uninitialized);
    struct stat found = {};
    const ssize_t read = ::fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode)
                             ? ::pread(descriptor, head.data(), size_t(length), 0)
                             : -1;
    ::close(descriptor);
    head.truncate(read > 0 ? qsizetype(read) : 0);
    return head;
}

} // namespace StoreInternals
