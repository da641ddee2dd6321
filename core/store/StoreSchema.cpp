#include "StoreSchema.h"

#include "StoreConnection.h"
#include "StoreError.h"
#include "StoreUse.h"

#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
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
        // The store's identity, written once: a write-ahead log beside the file is applied
        // only when it was written for this store. Every write counts itself in the row, so
        // that every log the program writes holds the identity of the store it was written for.
        {
            QStringLiteral("CREATE TABLE store_identity ("
                           " pk INTEGER PRIMARY KEY CHECK (pk = 1), id BLOB NOT NULL,"
                           " writes INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("INSERT INTO store_identity (pk, id) VALUES (1, randomblob(16))"),
        },
        // A client or catalogue line deleted while documents hold it leaves the lists and
        // stays for those documents; it is removed once none holds it.
        {
            QStringLiteral("ALTER TABLE client ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("ALTER TABLE item_service ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"),
        },
        // The hidden records, found without reading the others: each opening removes those
        // that no document holds any more (see hiddenRecordsLeftQuery()).
        {
            QStringLiteral("CREATE INDEX client_hidden ON client(pk) WHERE hidden <> 0"),
            QStringLiteral(
                "CREATE INDEX item_service_hidden ON item_service(pk) WHERE hidden <> 0"),
        },
    };
    return steps;
}

int identityVersion()
{
    return 3;
}

int hiddenRecordsVersion()
{
    return 4;
}

const QStringList &removalsOfHiddenRecordsLeft()
{
    static const QStringList statements = {
        QStringLiteral("DELETE FROM client WHERE hidden <> 0 AND NOT EXISTS"
                       " (SELECT 1 FROM invoice WHERE invoice.client_pk = client.pk)"),
        QStringLiteral(
            "DELETE FROM item_service WHERE hidden <> 0 AND NOT EXISTS"
            " (SELECT 1 FROM invoice_item WHERE invoice_item.item_pk = item_service.pk)"),
    };
    return statements;
}

const QString &hiddenRecordsLeftQuery()
{
    static const QString query = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM client WHERE hidden <> 0 AND NOT EXISTS"
        " (SELECT 1 FROM invoice WHERE invoice.client_pk = client.pk))"
        " OR EXISTS (SELECT 1 FROM item_service WHERE hidden <> 0 AND NOT EXISTS"
        " (SELECT 1 FROM invoice_item WHERE invoice_item.item_pk = item_service.pk))");
    return query;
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

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        sqliteFailure(db);
    return Statement(statement, sqlite3_finalize);
}

QByteArray columnText(sqlite3_stmt *statement, int i)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                      sqlite3_column_bytes(statement, i));
}

int userVersion(sqlite3 *db)
{
    const Statement statement = prepare(db, "PRAGMA user_version");
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        sqliteFailure(db);
    return sqlite3_column_int(statement.get(), 0);
}

std::vector<SchemaObject> schemaOf(sqlite3 *db)
{
    const Statement statement = prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    std::vector<SchemaObject> objects;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW)
        objects.push_back({columnText(statement.get(), 0), columnText(statement.get(), 1),
                           columnText(statement.get(), 2), columnText(statement.get(), 3),
                           sqlite3_column_type(statement.get(), 3) != SQLITE_NULL});
    if (status != SQLITE_DONE)
        sqliteFailure(db);
    return objects;
}

bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$';
}

// A CREATE statement as the tokens SQLite reads from it: comments and spacing go, words
// and quoted names are compared without regard to ASCII case (as SQLite compares them),
// string literals stay as they are written.
QByteArray normalisedSql(const QByteArray &sql)
{
    QByteArray tokens;
    const auto add = [&tokens](const QByteArray &token) {
        if (!tokens.isEmpty())
            tokens += ' ';
        tokens += token;
    };
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const char c = sql.at(i);
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            while (i < n && sql.at(i) != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype close = sql.indexOf("*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A literal or a quoted name, its quote doubled inside ('[' has no doubling).
            const char quote = c == '[' ? ']' : c;
            QByteArray text;
            ++i;
            while (i < n) {
                if (sql.at(i) == quote) {
                    if (quote != ']' && i + 1 < n && sql.at(i + 1) == quote) {
                        text += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql.at(i++);
            }
            if (c == '\'') {
                text.replace("'", "''");
                add('\'' + text + '\'');
            } else {
                add(text.toLower());
            }
        } else if (isWordByte(c)) {
            const qsizetype from = i;
            while (i < n && isWordByte(sql.at(i)))
                ++i;
            add(sql.mid(from, i - from).toLower());
        } else {
            add(QByteArray(1, c));
            ++i;
        }
    }
    return tokens;
}

// The rows of a pragma's table-valued form, each as one line of its columns.
QList<QByteArray> pragmaRows(sqlite3 *db, const char *sql, const QByteArray &argument,
                             const QByteArray &kind)
{
    const Statement statement = prepare(db, sql);
    sqlite3_bind_text(statement.get(), 1, argument.constData(), int(argument.size()),
                      SQLITE_TRANSIENT);
    QList<QByteArray> rows;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QByteArray row = kind + ':';
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            row += ' ';
            row += sqlite3_column_name(statement.get(), i);
            row += '=';
            row += sqlite3_column_type(statement.get(), i) == SQLITE_NULL
                       ? QByteArray("null")
                       : columnText(statement.get(), i);
        }
        rows << row;
    }
    if (status != SQLITE_DONE)
        sqliteFailure(db);
    return rows;
}

// A table's whole definition, as lines to compare: its options (strict, without row ids),
// its columns (name, declared type, NOT NULL, default, place in the key, hidden or
// generated), its foreign keys with their actions and MATCH, its indexes (unique, partial,
// how they came to be) with their columns, order and collations, and last its CREATE
// statement as SQLite reads it, which alone shows its checks and its columns' collations.
QList<QByteArray> definitionOf(sqlite3 *db, const SchemaObject &table)
{
    QList<QByteArray> lines;
    const QByteArray sql = normalisedSql(table.sql);
    // A virtual table is another module's: nothing of it is asked of SQLite.
    if (!table.hasSql || !sql.startsWith("create table "))
        return {"statement: " + sql};
    lines << pragmaRows(db,
                        "SELECT type, wr, strict FROM pragma_table_list(?1) WHERE schema = 'main'",
                        table.name, "options");
    lines << pragmaRows(db,
                        "SELECT cid, name, lower(type) AS type, \"notnull\", dflt_value, pk, hidden"
                        " FROM pragma_table_xinfo(?1) ORDER BY cid",
                        table.name, "column");
    lines << pragmaRows(db,
                        "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete, match"
                        " FROM pragma_foreign_key_list(?1) ORDER BY id, seq",
                        table.name, "foreign key");
    QList<QByteArray> indexes =
        pragmaRows(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1)",
                   table.name, "index");
    const QList<QByteArray> names =
        pragmaRows(db, "SELECT name FROM pragma_index_list(?1) ORDER BY name", table.name, "index");
    for (const QByteArray &name : names) {
        indexes << pragmaRows(
            db,
            "SELECT ?1 AS \"index\", seqno, cid, name, \"desc\","
            " lower(coll) AS coll, key FROM pragma_index_xinfo(?1) ORDER BY seqno",
            name.mid(qsizetype(sizeof("index: name=")) - 1), "index column");
    }
    std::sort(indexes.begin(), indexes.end());
    lines << indexes;
    lines << "statement: " + sql;
    return lines;
}

// How the found definition differs from the program's, for the printed line; empty when
// it does not.
QString difference(const QList<QByteArray> &found, const QList<QByteArray> &own)
{
    if (found == own)
        return QString();
    const auto shown = [](const QByteArray &line) {
        return line.size() > 160 ? QString::fromUtf8(line.left(157)) + QStringLiteral("...")
                                 : QString::fromUtf8(line);
    };
    const auto isStatement = [](const QByteArray &line) { return line.startsWith("statement: "); };
    for (const QByteArray &line : found) {
        if (!isStatement(line) && !own.contains(line))
            return QStringLiteral("it has %1, which Quorvel's has not").arg(shown(line));
    }
    for (const QByteArray &line : own) {
        if (!isStatement(line) && !found.contains(line))
            return QStringLiteral("it lacks %1").arg(shown(line));
    }
    const QByteArray a = found.isEmpty() ? QByteArray() : found.last();
    const QByteArray b = own.isEmpty() ? QByteArray() : own.last();
    if (a == b)
        return QStringLiteral("its definition is in another order");
    // Where the statements part, with a little of what goes before.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
        ++at;
    const qsizetype from = std::max<qsizetype>(11, at - 40);
    return QStringLiteral("its statement reads \"...%1\" where Quorvel's reads \"...%2\"")
        .arg(shown(a.mid(from)), shown(b.mid(from)));
}

// One object the program makes, as SQLite records it, with a table's whole definition.
struct OwnObject
{
    SchemaObject object;
    QList<QByteArray> definition; // for a table
};

// What the schema steps make up to each version, as SQLite records it: the steps are run
// on an empty database in memory, so that the definitions cannot drift from them.
const std::vector<std::vector<OwnObject>> &ownObjectsByVersion()
{
    static const std::vector<std::vector<OwnObject>> versions = [] {
        sqlite3 *db = nullptr;
        const int opened =
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> close(db, sqlite3_close);
        if (opened != SQLITE_OK)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                             QString::fromUtf8(sqlite3_errstr(opened)));
        std::vector<std::vector<OwnObject>> objects(1); // version 0: nothing
        for (const QStringList &step : migrations()) {
            for (const QString &statement : step) {
                if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) !=
                    SQLITE_OK)
                    sqliteFailure(db);
            }
            std::vector<OwnObject> version;
            for (const SchemaObject &object : schemaOf(db))
                version.push_back({object, object.type == "table" ? definitionOf(db, object)
                                                                  : QList<QByteArray>()});
            objects.push_back(std::move(version));
        }
        return objects;
    }();
    return versions;
}

void requireOwnObjects(sqlite3 *db, const std::vector<SchemaObject> &found, int version)
{
    const std::vector<std::vector<OwnObject>> &versions = ownObjectsByVersion();
    const std::vector<OwnObject> &own =
        versions.at(size_t(std::clamp<int>(version, 0, int(versions.size()) - 1)));
    // Indexes, views and triggers first, each named when it is not the program's; then the
    // tables, whose definitions hold their indexes.
    std::vector<const SchemaObject *> order;
    for (const bool tables : {false, true}) {
        for (const SchemaObject &object : found) {
            if ((object.type == "table") == tables)
                order.push_back(&object);
        }
    }
    for (const SchemaObject *each : order) {
        const SchemaObject &object = *each;
        const auto match = std::find_if(own.begin(), own.end(), [&](const OwnObject &o) {
            return o.object.type == object.type && o.object.name == object.name &&
                   o.object.table == object.table;
        });
        if (match == own.end())
            damaged(QStringLiteral("it holds the %1 %2, which Quorvel does not make")
                        .arg(QString::fromUtf8(object.type), QString::fromUtf8(object.name)));
        // A table is the program's only when its whole definition is; an index, a view or a
        // trigger when its statement is (the index is also part of its table's definition).
        QString differs;
        if (object.type == "table") {
            differs = difference(definitionOf(db, object), match->definition);
        } else if (object.hasSql != match->object.hasSql ||
                   normalisedSql(object.sql) != normalisedSql(match->object.sql)) {
            damaged(QStringLiteral("it holds the %1 %2, which Quorvel does not make")
                        .arg(QString::fromUtf8(object.type), QString::fromUtf8(object.name)));
        }
        if (!differs.isEmpty())
            damaged(QStringLiteral("its table %1 is not the one Quorvel makes (%2)")
                        .arg(QString::fromUtf8(object.name), differs));
    }
}

// The store's identity as read over the connection; empty when the store holds none.
QByteArray identityOf(sqlite3 *db)
{
    {
        const Statement table = prepare(db, "SELECT count(*) FROM sqlite_master"
                                            " WHERE type = 'table' AND name = 'store_identity'");
        if (sqlite3_step(table.get()) != SQLITE_ROW)
            sqliteFailure(db);
        if (sqlite3_column_int(table.get(), 0) == 0)
            return QByteArray();
    }
    const Statement statement = prepare(db, "SELECT id FROM store_identity WHERE pk = 1");
    const int status = sqlite3_step(statement.get());
    if (status == SQLITE_DONE)
        return QByteArray();
    if (status != SQLITE_ROW)
        sqliteFailure(db);
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement.get(), 0)),
                      sqlite3_column_bytes(statement.get(), 0));
}

} // namespace

int versionOnDisk(const QString &path)
{
    // The header of an SQLite file: 16 bytes of magic, and at offset 60 the user version,
    // a 4-byte big-endian integer.
    const QByteArray header = headOfFile(path, 100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return 0;
    return qFromBigEndian<qint32>(header.constData() + 60);
}

void requireOwnStore(sqlite3 *db, const OnDisk &onDisk)
{
    // The version and the schema are read as one state: another copy of the program may be
    // writing the schema of a new store at this moment.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFailure(db);
    const std::unique_ptr<sqlite3, void (*)(sqlite3 *)> endRead(
        db, [](sqlite3 *db) { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
    const int version = userVersion(db);
    const std::vector<SchemaObject> found = schemaOf(db);
    // The program's steps only ever raise the version, and a write-ahead log of its own only
    // holds what was written after the file: a lower version comes from another log.
    if (version < onDisk.version)
        damaged(QStringLiteral("the write-ahead log beside it belongs to another database (the "
                               "file says store version %1, read with the log it says %2)")
                    .arg(onDisk.version)
                    .arg(version));
    if (version == 0 && std::any_of(found.begin(), found.end(),
                                    [](const SchemaObject &o) { return o.type == "table"; }))
        damaged(QStringLiteral("it holds tables but no store version (as a write-ahead log "
                               "left beside it by another database makes it read)"));
    requireOwnObjects(db, found, version);
    if (version < identityVersion())
        return;
    const QByteArray identity = identityOf(db);
    if (identity.isEmpty())
        damaged(QStringLiteral("it holds no identity of its own"));
    // Every write of the program writes the identity into the log with it: a log written for
    // another store reads as that store's.
    if (!onDisk.identity.isEmpty() && onDisk.identity != identity)
        damaged(QStringLiteral("the write-ahead log beside it belongs to another store (the file "
                               "is the store %1, read with the log it is the store %2)")
                    .arg(QString::fromLatin1(onDisk.identity.toHex()),
                         QString::fromLatin1(identity.toHex())));
}

void requireOwnSchema(sqlite3 *db)
{
    requireOwnObjects(db, schemaOf(db), userVersion(db));
}

} // namespace StoreInternals
