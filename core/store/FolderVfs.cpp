#include "FolderVfs.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace StoreInternals {

struct FolderVfs::Data
{
    sqlite3_vfs vfs = {};
    sqlite3_vfs *base = nullptr;
    QString folder; // canonical
    QByteArray name;
    bool registered = false;
    mutable QMutex mutex;
    QString refused;

    // Whether the name is of a file directly in the folder, resolved as the system resolves
    // it when it is opened: a relative name against the working folder, `..` and every link
    // on the way followed. The file itself may not be a link, which would lead elsewhere.
    bool allows(const char *name)
    {
        const QFileInfo file(QFile::decodeName(name));
        const QString leaf = file.fileName();
        const bool inside = !leaf.isEmpty() && leaf != u"." && leaf != u".." &&
                            QFileInfo(file.absolutePath()).canonicalFilePath() == folder &&
                            !file.isSymLink();
        if (!inside) {
            const QMutexLocker locked(&mutex);
            if (refused.isEmpty())
                refused = file.absoluteFilePath();
        }
        return inside;
    }
};

namespace {

FolderVfs::Data &dataOf(sqlite3_vfs *vfs)
{
    return *static_cast<FolderVfs::Data *>(vfs->pAppData);
}

sqlite3_vfs *baseOf(sqlite3_vfs *vfs)
{
    return dataOf(vfs).base;
}

int confinedOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    // A null name is a temporary file SQLite names itself and deletes at its close: no
    // file beside the store can name it.
    if (name && !dataOf(vfs).allows(name)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return baseOf(vfs)->xOpen(baseOf(vfs), name, file, flags, outFlags);
}

int confinedDelete(sqlite3_vfs *vfs, const char *name, int syncFolder)
{
    if (!dataOf(vfs).allows(name))
        return SQLITE_IOERR_DELETE;
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncFolder);
}

// Refused with an error rather than "not there": SQLite would take a super-journal that is
// not there for a journal that needs no playback, and drop it.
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

std::atomic<int> registrations{0};

} // namespace

FolderVfs::FolderVfs(const QString &folder) : m_data(std::make_unique<Data>())
{
    Data &data = *m_data;
    data.base = sqlite3_vfs_find(nullptr);
    data.folder = QFileInfo(folder).canonicalFilePath();
    if (!data.base || data.folder.isEmpty())
        return;
    data.name = "quorvel-folder-" + QByteArray::number(++registrations);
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

FolderVfs::~FolderVfs()
{
    if (m_data->registered)
        sqlite3_vfs_unregister(&m_data->vfs);
}

const char *FolderVfs::name() const
{
    return m_data->registered ? m_data->name.constData() : nullptr;
}

QString FolderVfs::refused() const
{
    const QMutexLocker locked(&m_data->mutex);
    return m_data->refused;
}

} // namespace StoreInternals
