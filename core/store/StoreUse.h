#pragma once

// This program's own use of its store files.
//
// SQLite's locks on a file are the process's, and closing any descriptor of that file ends
// every one of them (the rule of POSIX record locks). SQLite's own file layer keeps count of
// the process's connections to each file, so the lock a start takes through the store's VFS
// (RecoveryLock) ends none of theirs; a descriptor of our own would. So the program counts its
// own connections to each store file: while one is open, the journal and log beside the store
// are that connection's own and are not looked at, and the file's head is read through one
// descriptor kept open until the last of them has closed.

#include <QByteArray>
#include <QString>

#include <memory>

class QLockFile;

namespace StoreInternals {

// One opening's turn at a store: openings go one at a time in this program and, for a store
// whose folder can be written, one at a time among programs (a lock file beside the store's
// real file),
// from the first look at the files beside it until SQLite has it open. So no opening settles
// a log under another that is about to read it, and none opens a file that a settling
// opening is about to replace. Throws a StoreError when another program keeps the turn for
// a minute. The program's InstanceLock keeps one program to a data folder; this lock is
// beside the real file, so it also keeps turns for a store behind a link that two data folders
// (or a program and a tool of the library, as the tests and benchmarks are) open: both stay.
class OpeningTurn
{
public:
    OpeningTurn(const QString &real, bool writable);
    ~OpeningTurn();
    OpeningTurn(const OpeningTurn &) = delete;
    OpeningTurn &operator=(const OpeningTurn &) = delete;

private:
    std::unique_ptr<QLockFile> m_lockFile;
};

// Whether a connection of this program has the store's real file open.
bool openHere(const QString &real);
// A connection of the store, by its name, opened on the real file, or closed. An opening
// notes its connection within its turn; one that reads the file alone (immutable) takes no
// lock, holds nothing beside the store as its own, and is not noted.
void connectionOpened(const QString &name, const QString &real);
void connectionClosed(const QString &name);
// The file's first bytes (fewer when it is shorter; none when it cannot be read), read
// without closing a descriptor of it while it is open here.
QByteArray headOfFile(const QString &real, qint64 length);

} // namespace StoreInternals
