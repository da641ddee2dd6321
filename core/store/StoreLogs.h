#pragma once

// The files beside a store that SQLite applies to it at the first read: its rollback journal
// and its write-ahead log. Neither is ever applied to the store itself: the store and those
// files are copied, byte for byte, into a work folder beside the store's real file, SQLite
// applies them there, to the copy, and the copy is checked whole. Only a copy that passes
// takes the store's place.

#include <QString>

namespace StoreInternals {

// The file SQLite opens for `storePath`: a link is followed, as SQLite follows it.
QString realStoreFile(const QString &storePath);

// Whether a journal, or a log that holds anything, lies beside the store's real file, and no
// connection of this program has the store open (whose own they then are).
bool hasPendingLogs(const QString &storePath);

struct SettledLogs
{
    enum class Outcome {
        nothingPending, // no journal or log held anything
        applied,        // a checked copy took the store's place; the store was backed up
        setAside,       // the copy failed, the store alone passed: the files were backed up
        readAlone,      // another program has the store open, no copy or backup could be made, or
                        // the copy could not take the store's place: the store is to be read
                        // alone, read-only
    };
    Outcome outcome = Outcome::nothingPending;
    QString message; // the one line the owner is told, for setAside and readAlone
};

// Settles the journal and log beside a writable store before SQLite opens it, within the
// opening's turn (OpeningTurn), so that no other opening looks at them meanwhile. Throws a
// StoreError, with every file left where it lay, when neither the copy nor the store's own
// file alone passes the whole check.
SettledLogs settleLogs(const QString &storePath);

} // namespace StoreInternals
