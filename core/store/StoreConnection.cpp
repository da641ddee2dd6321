/*
 * Helpers for the store's SQLite connections. They turn Qt SQL errors and any in-flight exception
 * into StoreError and build the refusal and read-only messages, logging them at info level. They
 * also close and remove a named Qt connection, and reach the sqlite3 handle under a QSqlDatabase
 * so that its configuration flags can be set and read back. Every failure is reported by throwing
 * or returning a StoreError.
 */
#include "StoreConnection.h"

#include "StoreUse.h"

#include <QDebug>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <exception>

namespace StoreInternals {

[[noreturn]] void throwSqlError(const QSqlError &error)
{
    // The driver's own message is preferred, with Qt's text as the fallback when it is empty.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, text.trimmed());
}

StoreError refusal(const QString &path, const StoreError &error)
{
    // Built and logged but returned rather than thrown, so the caller decides when to throw it.
    StoreError refused(StoreError::storeDomain, StoreError::unavailable,
                       QStringLiteral("The store at %1 could not be opened: %2")
                           .arg(QDir::toNativeSeparators(path), error.localizedDescription()));
    qInfo().noquote() << QStringLiteral("Core Data error: ") + refused.localizedDescription();
    return refused;
}

StoreError readOnlyErrorAt(const QString &path)
{
    return StoreError(StoreError::storeDomain, StoreError::readOnly,
                      QStringLiteral("The store at %1 is read-only: the documents can be read, "
                                     "but no change can be saved.")
                          .arg(QDir::toNativeSeparators(path)));
}

void printReadOnly(const QString &path)
{
    qInfo().noquote() << QStringLiteral("Core Data error: ") + readOnlyErrorAt(path).description();
}

void closeConnection(const QString &name)
{
    {
        // The inner block ends this QSqlDatabase copy before removeDatabase(), which Qt expects to
        // find no live handle to the connection.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // connectionClosed() is told only after the connection has been removed.
    connectionClosed(name);
}

bool isBusy(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

StoreError currentFailure()
{
    try {
        // Rethrows the exception currently being handled, so this must be called from inside a
        // catch block; with no active exception, std::terminate is called.
        throw;
    } catch (const StoreError &error) {
        return error;
    } catch (const std::exception &error) {
        return StoreError(
            StoreError::storeDomain, StoreError::unavailable,
            QStringLiteral("it could not be read (%1)").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        return StoreError(StoreError::storeDomain, StoreError::unavailable,
                          QStringLiteral("it could not be read (an unknown failure)"));
    }
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type-name check returns null for any driver other than SQLite rather than misreading its
    // handle.
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
}

namespace {

StoreError connectionError(sqlite3 *db, const char *what)
{
    return StoreError(StoreError::storeDomain, StoreError::unavailable,
                      QStringLiteral("the SQLite connection could not be made safe (%1: %2)")
                          .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

// Sets a flag of the connection and reads it back.
void setFlag(sqlite3 *db, int option, const char *name, bool on)
{
    // Starting at -1 means that a value the call did not write fails the comparison.
    int value = -1;
    if (sqlite3_db_config(db, option, on ? 1 : 0, &value) != SQLITE_OK || value != (on ? 1 : 0))
        throw connectionError(db, name);
}

} // namespace

void secureConnection(sqlite3 *db)
{
    if (sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw connectionError(db, "trusted_schema");
    int trusted = -1;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted) != SQLITE_OK ||
        trusted != 0)
        throw connectionError(db, "trusted_schema");
    setFlag(db, SQLITE_DBCONFIG_DEFENSIVE, "defensive", true);
    setFlag(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, "load_extension", false);
}

void keepFileAtClose(sqlite3 *db, bool keep)
{
    // true turns off the checkpoint at close; false turns it back on.
    setFlag(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, "no_ckpt_on_close", keep);
}

} // namespace StoreInternals
