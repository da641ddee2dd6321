#pragma once

// Backups of the store: the files a journal or log was applied from (or that were set
// aside), each backup in a folder of its own beside the store, named for the time it was
// made. The newest three stay; older ones go once a newer backup has done its part.

#include <QString>

#include <memory>

class QLockFile;

namespace StoreInternals {

// The folder beside the store that holds the backups.
QString backupFolder(const QString &storePath);

// How many backups stay when a newer one is made.
constexpr int backupsKept = 3;

// One backup being made: its files are put into a folder that only becomes a backup once
// all are whole. Every step throws a StoreError saying the files could not be backed up; a
// backup not finished leaves nothing behind. Other starts wait to make theirs while this
// lives.
class StoreBackup
{
public:
    explicit StoreBackup(const QString &storePath);
    ~StoreBackup();
    StoreBackup(const StoreBackup &) = delete;
    StoreBackup &operator=(const StoreBackup &) = delete;

    // The file at `source` as it is now, under `name`: a hard link to the file when the disk
    // has them (the source is then never written again), otherwise a copy.
    void addFile(const QString &source, const QString &name);
    // Makes the backup whole.
    void finish();
    // Its folder, once whole.
    QString path() const;
    // Removes the finished backup again, for a start that then changed nothing.
    void discard();
    // Removes all but the newest backups, and any a killed start left half made.
    void removeOlder();

private:
    QString m_folder;
    QString m_name;
    QString m_partial;
    std::unique_ptr<QLockFile> m_lock;
    bool m_finished = false;
};

} // namespace StoreInternals
