#pragma once

// An SQLite VFS confined to one store file: a connection opened through it may open, create,
// delete and look up only the file and the files SQLite keeps beside it under its name (its
// rollback journal, its write-ahead log and the log's index), and each only while it is a
// regular file, no link. Any other name a file hands SQLite (a super-journal named at a
// journal's end, whatever path it takes) is refused, and that SQLite call fails. It wraps the
// default VFS, which does the rest. Every connection of the program to a store, and to the
// copy a journal or log is applied to, opens through the VFS of that file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace StoreInternals {

// The names SQLite keeps beside a database file: its journal, write-ahead log, log index.
const QStringList &besideSuffixes();

// The first of the files SQLite keeps beside `file` that is there but no regular file (a
// FIFO, a device, a socket, a folder, a link), or empty. Looked at without opening it.
QString notRegularBeside(const QString &file);

class StoreVfs
{
public:
    // The VFS of the store file `file` (its name with every link resolved, as SQLite resolves
    // it: see realStoreFile()). Registered at the first call, not as the default, for as long
    // as the program runs: a connection opened through it may outlive any owner.
    static StoreVfs &of(const QString &file);
    ~StoreVfs();
    StoreVfs(const StoreVfs &) = delete;
    StoreVfs &operator=(const StoreVfs &) = delete;

    // Null when the VFS could not be registered.
    const char *name() const;
    QString file() const;
    // The name to hand SQLite (with SQLITE_OPEN_URI): the file through this VFS; alone, the
    // file by itself (immutable: SQLite takes no lock, reads nothing beside it, makes nothing).
    QByteArray uri(bool alone) const;
    // The first name SQLite was refused since the last call, or empty.
    QString takeRefused();

    struct Data;

private:
    explicit StoreVfs(const QString &file);
    std::unique_ptr<Data> m_data;
};

// SQLite's lock for playing a journal or log back, taken on the store file through its VFS
// as SQLite itself takes it (shared, then reserved, then exclusive), and held while this
// lives: handed over once taken to a lock on the same bytes that no other descriptor's close
// in this program ends (see handOver()). SQLite answers "busy" while any other connection has
// the file open in write-ahead mode or is reading or writing it, in this program or another.
class RecoveryLock
{
public:
    enum class State {
        held,
        busy,   // another connection has the store open
        failed, // the file could not be opened through the VFS
    };

    explicit RecoveryLock(StoreVfs &vfs);
    ~RecoveryLock();
    RecoveryLock(const RecoveryLock &) = delete;
    RecoveryLock &operator=(const RecoveryLock &) = delete;

    State state() const { return m_state; }
    // Busy: whether another connection has the log's index open, as SQLite judges it when it
    // opens the index (the first to open it starts it anew). The write-ahead log beside the
    // store is then that connection's, which SQLite shares with every connection of the store.
    bool logInUse() const { return m_logInUse; }

private:
    State handOver(const QString &file);

    struct File;
    std::unique_ptr<File> m_file;
    State m_state = State::failed;
    bool m_logInUse = false;
};

} // namespace StoreInternals
