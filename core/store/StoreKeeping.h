#pragma once

// The store and its write-ahead log kept aside, byte for byte, before the log is applied.

#include <QString>

namespace StoreInternals {

// The folder beside the store that holds the kept sets, each in a folder named for the time
// it was kept.
QString keptFolder(const QString &storePath);
// Copies the store and its write-ahead log into a set of their own; throws a StoreError
// when they cannot be kept, before anything of the log is applied.
void keepAside(const QString &storePath);
// Removes every kept set: called at an open that found no log beside the store.
void removeKept(const QString &storePath);

} // namespace StoreInternals
