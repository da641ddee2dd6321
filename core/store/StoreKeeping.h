#pragma once

// Kept sets: the files a journal or log was applied from (or that were set aside), each set
// in a folder of its own beside the store, named for the time it was kept. The newest three
// stay; older ones go when a newer set is kept.

#include <QString>

#include <memory>

class QLockFile;

namespace StoreInternals {

// The folder beside the store that holds the kept sets.
QString keptFolder(const QString &storePath);

// How many sets stay when a newer one is kept.
constexpr int keptSetsKept = 3;

// One set being kept: its files are put into a folder that only becomes a set once all are
// whole. Every step throws a StoreError saying the files could not be kept aside; a set not
// finished leaves nothing behind.
class KeptSet
{
public:
    explicit KeptSet(const QString &storePath);
    ~KeptSet();
    KeptSet(const KeptSet &) = delete;
    KeptSet &operator=(const KeptSet &) = delete;

    // The file at `source` as it is now, under `name`: a second name of the file when the
    // disk has such names (the source is then never written again), otherwise a copy.
    void keepAsItIs(const QString &source, const QString &name);
    // Makes the set whole and removes all but the newest sets; returns the set's folder.
    QString finish();

private:
    QString m_folder;
    QString m_name;
    QString m_partial;
    std::unique_ptr<QLockFile> m_lock;
    bool m_finished = false;
};

} // namespace StoreInternals
