#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace StoreInternals {

// Schema steps; step N brings a store from user_version N-1 to N.
const QList<QStringList> &migrations();

// The first store version that holds an identity of its own.
int identityVersion();
// The first store version that keeps a deleted client or catalogue line for the documents
// that hold it (the column "hidden").
int hiddenRecordsVersion();
// A hidden record that no document holds any more (left by an earlier version, or by a
// crash between two of its writes) is of no use to anyone: opening a writable store removes
// them, in the opening's one counted write, found through the index of the hidden records.
// The query answers whether there is one at all, without writing.
const QString &hiddenRecordsLeftQuery();
const QStringList &removalsOfHiddenRecordsLeft();

// The store version written in the header of the file as it lies on disk, before SQLite
// applies the write-ahead log beside it; 0 for a file that holds none (or no database).
int versionOnDisk(const QString &path);

// What the file says alone, looked at before SQLite applies anything beside it.
struct OnDisk
{
    int version = 0;
    QByteArray identity; // empty: not compared
};

// Throws a StoreError unless the file read over the connection is a store this program
// wrote, or an empty file it may write its schema into: nothing is read from the tables
// before this. A file reading as an older version than its header on disk, or as version 0
// while it holds tables, or as another store than the file alone, is read through a
// write-ahead log of another database; and every table, index, view and trigger must be one
// that the program's schema steps make up to the version read, a table by its whole
// definition.
void requireOwnStore(sqlite3 *db, const OnDisk &onDisk);
// The same for the schema alone, for a further connection to a store already accepted.
void requireOwnSchema(sqlite3 *db);

} // namespace StoreInternals
