#pragma once

// The errors of the store's connections, and how a connection is ended.

#include "StoreError.h"

#include <QString>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace StoreInternals {

[[noreturn]] void throwSqlError(const QSqlError &error);
// The error every operation of a store that could not be opened throws; printed once.
StoreError refusal(const QString &path, const StoreError &error);
StoreError readOnlyErrorAt(const QString &path);
void printReadOnly(const QString &path);
void closeConnection(const QString &name);
// SQLITE_BUSY and SQLITE_LOCKED: another connection holds the lock.
bool isBusy(const QSqlError &error);

// The exception being handled, as a StoreError: the store's own as it is, any other (no
// memory, no thread to be had) as the reason a store cannot be opened.
StoreError currentFailure();

// The SQLite connection under a Qt one, or null.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
// A store may come from elsewhere (a restored backup, a copied folder), so every connection
// of the store follows SQLite's advice for database files of unknown origin: the file's
// schema may call no function with side effects (trusted_schema off), nothing may write the
// schema or the file behind SQLite's back (defensive), and no extension is loaded. Throws
// when the connection does not hold to that.
void secureConnection(sqlite3 *db);
// While a file is looked at before it is accepted, the close of its connection must leave
// the file and its write-ahead log as they are: SQLite otherwise copies the log into the
// file when its last connection closes (a checkpoint).
void keepFileAtClose(sqlite3 *db, bool keep);

} // namespace StoreInternals
