#pragma once

// An SQLite VFS confined to one folder: a connection opened through it may open, create,
// delete and look up only files directly in that folder (the database, its journal, its
// write-ahead log and the log's index). Any other name a file hands SQLite (a super-journal
// named at a journal's end, a name relative to the working folder, one through a link) is
// refused, and that SQLite call fails. It wraps the default VFS, which does the rest.

#include <QString>

#include <memory>

namespace StoreInternals {

class FolderVfs
{
public:
    // Registered (not as the default) for as long as this lives; the connections opened
    // through it must be closed first.
    explicit FolderVfs(const QString &folder);
    ~FolderVfs();
    FolderVfs(const FolderVfs &) = delete;
    FolderVfs &operator=(const FolderVfs &) = delete;

    // The name to give sqlite3_open_v2, or null when the VFS could not be registered.
    const char *name() const;
    // The first name SQLite was refused, or empty.
    QString refused() const;

    struct Data;

private:
    std::unique_ptr<Data> m_data;
};

} // namespace StoreInternals
