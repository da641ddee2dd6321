#pragma once

// The errors of the store's connections, and how a connection is ended.

#include "StoreError.h"

#include <QString>

class QSqlError;

namespace StoreInternals {

[[noreturn]] void throwSqlError(const QSqlError &error);
// The error every operation of a store that could not be opened throws; printed once.
StoreError refusal(const QString &path, const StoreError &error);
StoreError readOnlyErrorAt(const QString &path);
void printReadOnly(const QString &path);
void closeConnection(const QString &name);
// SQLITE_BUSY and SQLITE_LOCKED: another connection holds the lock.
bool isBusy(const QSqlError &error);

} // namespace StoreInternals
