#include "StoreVfs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreInternals {

namespace {

// Whether something is at the name that is no regular file. Nothing there is fine: SQLite
// makes its journal and log when it needs them.
bool isNotRegular(const QByteArray &name)
{
    struct stat found = {};
    return ::lstat(name.constData(), &found) == 0 && !S_ISREG(found.st_mode);
}

} // namespace

const QStringList &besideSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

QString notRegularBeside(const QString &file)
{
    for (const QString &suffix : besideSuffixes()) {
        if (isNotRegular(QFile::encodeName(file + suffix)))
            return file + suffix;
    }
    return QString();
}

struct StoreVfs::Data
{
    sqlite3_vfs vfs = {};
    sqlite3_vfs *base = nullptr;
    QString file;
    QByteArray fileName;         // encoded, as SQLite names it
    QList<QByteArray> deletable; // the journal and the log, and the log's index
    QByteArray name;
    bool registered = false;
    QMutex mutex;
    QString refused;

    void refuse(const char *name)
    {
        const QMutexLocker locked(&mutex);
        if (refused.isEmpty())
            refused = name ? QFile::decodeName(name) : QString();
    }

    // Whether the name is the file's or one SQLite keeps beside it (deletable), and what is
    // there is a regular file or nothing. SQLite hands the file's name resolved as the
    // system resolves it (every link on the way followed) and derives the others from it.
    bool allows(const char *name, bool toDelete = false)
    {
        const QByteArrayView asked(name ? name : "");
        const bool known = (!toDelete && asked == fileName) ||
                           std::any_of(deletable.cbegin(), deletable.cend(),
                                       [&](const QByteArray &n) { return asked == n; });
        if (!known || isNotRegular(asked.toByteArray())) {
            refuse(name);
            return false;
        }
        return true;
    }
};

namespace {

StoreVfs::Data &dataOf(sqlite3_vfs *vfs)
{
    return *static_cast<StoreVfs::Data *>(vfs->pAppData);
}

sqlite3_vfs *baseOf(sqlite3_vfs *vfs)
{
    return dataOf(vfs).base;
}

int confinedOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    // A null name is a temporary file SQLite names itself and deletes at its close: no file
    // beside the store can name it. A super-journal is never the store's: whatever name a
    // journal gives it (the store's own among them), SQLite reads it only to delete it.
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) != 0 || (name && !dataOf(vfs).allows(name))) {
        if (flags & SQLITE_OPEN_SUPER_JOURNAL)
            dataOf(vfs).refuse(name);
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return baseOf(vfs)->xOpen(baseOf(vfs), name, file, flags, outFlags);
}

int confinedDelete(sqlite3_vfs *vfs, const char *name, int syncFolder)
{
    if (!dataOf(vfs).allows(name, true))
        return SQLITE_IOERR_DELETE;
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncFolder);
}

// Refused with an error rather than "not there": SQLite takes a journal whose super-journal
// is not there for one that needs no playback, and drops it. No test can tell the two
// answers apart: every refused name is noted, and a noted refusal fails the copy whatever
// SQLite did next; and no connection to the store itself meets a journal that names one (a
// start settles or reads the file alone first). Keep the error.
int confinedAccess(sqlite3_vfs *vfs, const char *name, int flags, int *result)
{
    if (!dataOf(vfs).allows(name))
        return SQLITE_IOERR_ACCESS;
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, result);
}

int confinedFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    const int done = baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
    if (done != SQLITE_OK && done != SQLITE_OK_SYMLINK)
        return done;
    return dataOf(vfs).allows(out) ? done : SQLITE_CANTOPEN;
}

QMutex registryMutex;

} // namespace

StoreVfs &StoreVfs::of(const QString &file)
{
    // SQLite keeps each VFS registered, and its connections may close as the program ends:
    // the registry, like the VFSs, is never destroyed.
    static auto *const registry = new QHash<QString, StoreVfs *>;
    const QMutexLocker locked(&registryMutex);
    StoreVfs *&vfs = (*registry)[file];
    if (!vfs)
        vfs = new StoreVfs(file);
    return *vfs;
}

StoreVfs::StoreVfs(const QString &file) : m_data(std::make_unique<Data>())
{
    Data &data = *m_data;
    static int registrations = 0;
    data.base = sqlite3_vfs_find(nullptr);
    data.file = file;
    data.fileName = QFile::encodeName(file);
    for (const QString &suffix : besideSuffixes())
        data.deletable << QFile::encodeName(file + suffix);
    if (!data.base || file.isEmpty())
        return;
    data.name = "quorvel-store-file-" + QByteArray::number(++registrations);
    data.vfs = *data.base;
    data.vfs.pNext = nullptr;
    data.vfs.zName = data.name.constData();
    data.vfs.pAppData = &data;
    data.vfs.xOpen = confinedOpen;
    data.vfs.xDelete = confinedDelete;
    data.vfs.xAccess = confinedAccess;
    data.vfs.xFullPathname = confinedFullPathname;
    // Every other call goes to the default VFS, handed its own.
    data.vfs.xDlOpen = [](sqlite3_vfs *vfs, const char *name) {
        return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
    };
    data.vfs.xDlError = [](sqlite3_vfs *vfs, int size, char *out) {
        baseOf(vfs)->xDlError(baseOf(vfs), size, out);
    };
    data.vfs.xDlSym = [](sqlite3_vfs *vfs, void *library, const char *symbol) {
        return baseOf(vfs)->xDlSym(baseOf(vfs), library, symbol);
    };
    data.vfs.xDlClose = [](sqlite3_vfs *vfs, void *library) {
        baseOf(vfs)->xDlClose(baseOf(vfs), library);
    };
    data.vfs.xRandomness = [](sqlite3_vfs *vfs, int size, char *out) {
        return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
    };
    data.vfs.xSleep = [](sqlite3_vfs *vfs, int microseconds) {
        return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
    };
    data.vfs.xCurrentTime = [](sqlite3_vfs *vfs, double *now) {
        return baseOf(vfs)->xCurrentTime(baseOf(vfs), now);
    };
    data.vfs.xGetLastError = [](sqlite3_vfs *vfs, int size, char *out) {
        return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
    };
    if (data.vfs.iVersion >= 2)
        data.vfs.xCurrentTimeInt64 = [](sqlite3_vfs *vfs, sqlite3_int64 *now) {
            return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), now);
        };
    // The system calls the default VFS makes are its own to change, not this one's.
    data.vfs.iVersion = std::min(data.vfs.iVersion, 2);
    data.registered = sqlite3_vfs_register(&data.vfs, 0) == SQLITE_OK;
}

StoreVfs::~StoreVfs()
{
    if (m_data->registered)
        sqlite3_vfs_unregister(&m_data->vfs);
}

const char *StoreVfs::name() const
{
    return m_data->registered ? m_data->name.constData() : nullptr;
}

QString StoreVfs::file() const
{
    return m_data->file;
}

QByteArray StoreVfs::uri(bool alone) const
{
    QByteArray uri =
        QUrl::fromLocalFile(m_data->file).toEncoded(QUrl::FullyEncoded) + "?vfs=" + m_data->name;
    if (alone)
        uri += "&immutable=1";
    return uri;
}

QString StoreVfs::takeRefused()
{
    const QMutexLocker locked(&m_data->mutex);
    return std::exchange(m_data->refused, QString());
}

struct RecoveryLock::File
{
    QByteArray name; // SQLite's file keeps it, and reads past its end for parameters
    std::vector<std::max_align_t> memory;
    sqlite3_file *file() { return reinterpret_cast<sqlite3_file *>(memory.data()); }
    sqlite3_vfs *vfs = nullptr;
    bool open = false;
    int held = -1; // the descriptor whose lock is held
};

// SQLite's lock is a record lock of the process: closing any descriptor of the file in this
// process (one that reads the store's head, or its bytes for the copy) would end it, and
// another program could then read or write the store while the start settles it. So once
// SQLite has found its lock free and taken it, the lock is handed over to a lock of an open
// file description of our own on the same bytes (from SQLite's pending byte, its reserved
// byte and its shared range: all that SQLite locks on the file), which only the close of its
// own descriptor ends. SQLite elsewhere meets it as it meets its own exclusive lock. The two
// kinds of lock exclude each other even within one process, so SQLite's is let go first:
// another program taking a lock in that moment finds the store open, as SQLite would. Its
// descriptor is closed when no connection of this program has the file open (a start settles
// only then), so that close ends no lock of SQLite's either.
RecoveryLock::State RecoveryLock::handOver(const QString &file)
{
    const sqlite3_io_methods *methods = m_file->file()->pMethods;
    const int descriptor =
        ::open(QFile::encodeName(file).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat found = {};
    if (descriptor < 0 || ::fstat(descriptor, &found) != 0 || !S_ISREG(found.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return State::failed;
    }
    methods->xUnlock(m_file->file(), SQLITE_LOCK_NONE);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000; // SQLite's pending byte, as every SQLite build keeps it
    lock.l_len = 512;
    if (::fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
        ::close(descriptor);
        return State::busy;
    }
    m_file->held = descriptor;
    return State::held;
}

RecoveryLock::RecoveryLock(StoreVfs &vfs) : m_file(std::make_unique<File>())
{
    m_file->vfs = vfs.name() ? sqlite3_vfs_find(vfs.name()) : nullptr;
    if (!m_file->vfs)
        return;
    m_file->name = QFile::encodeName(vfs.file()) + QByteArray(2, '\0');
    m_file->memory.resize(size_t(m_file->vfs->szOsFile) / sizeof(std::max_align_t) + 1);
    int opened = 0;
    const int done = m_file->vfs->xOpen(m_file->vfs, m_file->name.constData(), m_file->file(),
                                        SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &opened);
    m_file->open = m_file->file()->pMethods != nullptr;
    if (done != SQLITE_OK || !m_file->open || (opened & SQLITE_OPEN_READONLY) != 0)
        return;
    const sqlite3_io_methods *methods = m_file->file()->pMethods;
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        const int locked = methods->xLock(m_file->file(), level);
        if (locked == SQLITE_BUSY) {
            m_state = State::busy;
            break;
        }
        if (locked != SQLITE_OK)
            return;
    }
    if (m_state != State::busy) {
        m_state = handOver(vfs.file());
        if (m_state != State::busy)
            return;
    }
    // A connection in write-ahead mode keeps the log's index open, and the index whole, for
    // as long as it is open. SQLite opens the index as the first connection when none has it
    // open, and then starts it anew (empty): what it maps of it then tells. Without an index
    // beside the store, no connection has one open.
    if (methods->iVersion < 2 || !QFileInfo::exists(vfs.file() + QStringLiteral("-shm")))
        return;
    volatile void *index = nullptr;
    const int mapped = methods->xShmMap(m_file->file(), 0, 32768, 0, &index);
    m_logInUse = (mapped == SQLITE_OK && index != nullptr) || mapped == SQLITE_BUSY;
    methods->xShmUnmap(m_file->file(), 0);
}

RecoveryLock::~RecoveryLock()
{
    if (m_file->held >= 0)
        ::close(m_file->held);
    if (!m_file->open)
        return;
    // Closing the file ends its locks; the default VFS keeps the descriptor open for as
    // long as another connection of this program holds a lock on the file.
    m_file->file()->pMethods->xUnlock(m_file->file(), SQLITE_LOCK_NONE);
    m_file->file()->pMethods->xClose(m_file->file());
}

} // namespace StoreInternals
