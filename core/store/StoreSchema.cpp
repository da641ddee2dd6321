#include "StoreSchema.h"

#include "StoreError.h"

#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace StoreInternals {

const QList<QStringList> &migrations()
{
    static const QList<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE business_profile ("
                           " pk INTEGER PRIMARY KEY CHECK (pk = 1),"
                           " owner_name TEXT, email TEXT, phone_number TEXT, bank_details TEXT,"
                           " country TEXT, city TEXT, street TEXT, apartment TEXT,"
                           " postal_code TEXT, image BLOB)"),
            QStringLiteral("CREATE TABLE client ("
                           " pk INTEGER PRIMARY KEY, id BLOB,"
                           " client_name TEXT, email TEXT, phone_number TEXT, fax TEXT,"
                           " bank_details TEXT, country TEXT, city TEXT, street TEXT,"
                           " apartment TEXT, postal_code TEXT)"),
            QStringLiteral("CREATE TABLE item_service ("
                           " pk INTEGER PRIMARY KEY, id BLOB, is_item INTEGER NOT NULL,"
                           " name TEXT, price TEXT, quantity TEXT, discount_type TEXT,"
                           " discount TEXT, tax TEXT, currency TEXT, total TEXT)"),
            QStringLiteral("CREATE TABLE invoice ("
                           " pk INTEGER PRIMARY KEY, id BLOB UNIQUE, invoice_number TEXT,"
                           " invoice_date INTEGER, due_date INTEGER, free_field TEXT,"
                           " currency TEXT, discount TEXT, tax TEXT,"
                           " total REAL NOT NULL DEFAULT 0, is_paid INTEGER NOT NULL DEFAULT 0,"
                           " is_invoice INTEGER NOT NULL DEFAULT 1, pdf_file_path TEXT, type TEXT,"
                           " client_pk INTEGER REFERENCES client(pk) ON DELETE SET NULL)"),
            // A document's lines, kept in the order they were chosen.
            QStringLiteral(
                "CREATE TABLE invoice_item ("
                " invoice_pk INTEGER NOT NULL REFERENCES invoice(pk) ON DELETE CASCADE,"
                " item_pk INTEGER NOT NULL REFERENCES item_service(pk) ON DELETE CASCADE,"
                " UNIQUE (invoice_pk, item_pk))"),
        },
        {
            QStringLiteral("CREATE INDEX invoice_client ON invoice(client_pk)"),
            QStringLiteral("CREATE INDEX invoice_item_item ON invoice_item(item_pk)"),
        },
    };
    return steps;
}

namespace {

// One row of sqlite_master.
struct SchemaObject
{
    QByteArray type, name, table, sql;
    bool hasSql = false;
};

[[noreturn]] void damaged(const QString &why)
{
    throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                     QStringLiteral("it is damaged: ") + why);
}

[[noreturn]] void sqliteFailure(sqlite3 *db)
{
    throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                     QString::fromUtf8(sqlite3_errmsg(db)));
}

std::vector<SchemaObject> schemaOf(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1,
                           &statement, nullptr) != SQLITE_OK)
        sqliteFailure(db);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalize(statement,
                                                                          sqlite3_finalize);
    const auto column = [statement](int i) {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                          sqlite3_column_bytes(statement, i));
    };
    std::vector<SchemaObject> objects;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        objects.push_back({column(0), column(1), column(2), column(3),
                           sqlite3_column_type(statement, 3) != SQLITE_NULL});
    if (status != SQLITE_DONE)
        sqliteFailure(db);
    return objects;
}

// What the schema steps make, as SQLite records it: the steps are run once on an empty
// database in memory, so that the list cannot drift from them.
const std::vector<SchemaObject> &ownObjects()
{
    static const std::vector<SchemaObject> objects = [] {
        sqlite3 *db = nullptr;
        const int opened =
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> close(db, sqlite3_close);
        if (opened != SQLITE_OK)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                             QString::fromUtf8(sqlite3_errstr(opened)));
        for (const QStringList &step : migrations()) {
            for (const QString &statement : step) {
                if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) !=
                    SQLITE_OK)
                    sqliteFailure(db);
            }
        }
        return schemaOf(db);
    }();
    return objects;
}

void requireOwnObjects(const std::vector<SchemaObject> &found)
{
    const std::vector<SchemaObject> &own = ownObjects();
    for (const SchemaObject &object : found) {
        const auto match = std::find_if(own.begin(), own.end(), [&](const SchemaObject &o) {
            // A table is known by its name: one rebuilt by hand is read by its columns. An
            // index must be the one the program makes, since it decides what a write checks.
            return o.type == object.type && o.name == object.name && o.table == object.table &&
                   (o.type == "table" || (o.hasSql == object.hasSql && o.sql == object.sql));
        });
        if (match == own.end())
            damaged(QStringLiteral("it holds the %1 %2, which Quorvel does not make")
                        .arg(QString::fromUtf8(object.type), QString::fromUtf8(object.name)));
    }
}

} // namespace

int versionOnDisk(const QString &path)
{
    // The header of an SQLite file: 16 bytes of magic, and at offset 60 the user version,
    // a 4-byte big-endian integer.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return 0;
    return qFromBigEndian<qint32>(header.constData() + 60);
}

void requireOwnStore(sqlite3 *db, int versionOnDisk)
{
    // The version and the schema are read as one state: another copy of the program may be
    // writing the schema of a new store at this moment.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFailure(db);
    const std::unique_ptr<sqlite3, void (*)(sqlite3 *)> endRead(
        db, [](sqlite3 *db) { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
    int version = 0;
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
            sqliteFailure(db);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalize(statement,
                                                                              sqlite3_finalize);
        if (sqlite3_step(statement) != SQLITE_ROW)
            sqliteFailure(db);
        version = sqlite3_column_int(statement, 0);
    }
    const std::vector<SchemaObject> found = schemaOf(db);
    // The program's steps only ever raise the version, and a write-ahead log of its own only
    // holds what was written after the file: a lower version comes from another log.
    if (version < versionOnDisk)
        damaged(QStringLiteral("the write-ahead log beside it belongs to another database (the "
                               "file says store version %1, read with the log it says %2)")
                    .arg(versionOnDisk)
                    .arg(version));
    if (version == 0 && std::any_of(found.begin(), found.end(),
                                    [](const SchemaObject &o) { return o.type == "table"; }))
        damaged(QStringLiteral("it holds tables but no store version (as a write-ahead log "
                               "left beside it by another database makes it read)"));
    requireOwnObjects(found);
}

void requireOwnSchema(sqlite3 *db)
{
    requireOwnObjects(schemaOf(db));
}

} // namespace StoreInternals
