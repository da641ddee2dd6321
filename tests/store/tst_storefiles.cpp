// Store files the program did not write as they are: a write-ahead log of another database
// beside the store, a schema holding objects the program does not make, and a read that
// cannot have the threads it uses.

#include "StoreFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::unique_ptr<CoreDataManager> openStore(const QString &path, bool onAWorker)
{
    return std::unique_ptr<CoreDataManager>(onAWorker ? CoreDataManager::openInBackground(path)
                                                      : new CoreDataManager(path));
}

// The store and its write-ahead log as they lie on disk: a digest of each, or "absent".
QStringList filesOf(const QString &path)
{
    QStringList state;
    for (const QString &name : {path, path + QStringLiteral("-wal")}) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            state << QStringLiteral("absent");
            continue;
        }
        state << QString::fromLatin1(
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()) +
                     QStringLiteral(" (%1 bytes)").arg(file.size());
    }
    return state;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs the statements over a connection of its own, which it then closes.
void execAt(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture-sql");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(sql), qPrintable(sql + u' ' + query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Makes the table again from its stored CREATE statement with the pattern replaced, as a
// hand edit or another program would, keeping its rows and the indexes on it. In place,
// only the statement is rewritten (for what SQLite would not let a table be made with).
void rebuildTable(const QString &path, const QString &table, const QString &pattern,
                  const QString &replacement, bool inPlace)
{
    const QString name = QStringLiteral("fixture-rebuild");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        const auto run = [&query](const QString &sql) {
            QVERIFY2(query.exec(sql), qPrintable(sql + u' ' + query.lastError().text()));
        };
        query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
        query.addBindValue(table);
        QVERIFY(query.exec() && query.next());
        const QString create = query.value(0).toString();
        QString changed = create;
        changed.replace(QRegularExpression(pattern), replacement);
        QVERIFY2(changed != create || pattern.isEmpty(), qPrintable(create));
        QStringList indexes;
        query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index'"
                                     " AND tbl_name = ? AND sql IS NOT NULL"));
        query.addBindValue(table);
        QVERIFY(query.exec());
        while (query.next())
            indexes << query.value(0).toString();
        query.finish();
        if (inPlace) {
            run(QStringLiteral("PRAGMA writable_schema = ON"));
            query.prepare(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = ?"));
            query.addBindValue(changed);
            query.addBindValue(table);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            run(QStringLiteral("PRAGMA writable_schema = OFF"));
        } else {
            const QString rebuilt = table + QStringLiteral("_rebuilt");
            changed.replace(QRegularExpression(QStringLiteral("^CREATE TABLE \"?%1\"?").arg(table)),
                            QStringLiteral("CREATE TABLE ") + rebuilt);
            for (const QString &sql : {QStringLiteral("PRAGMA foreign_keys = OFF"),
                                       QStringLiteral("PRAGMA legacy_alter_table = ON"),
                                       QStringLiteral("BEGIN"), changed})
                run(sql);
            query.prepare(QStringLiteral(
                "SELECT group_concat(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"
                " AND name IN (SELECT name FROM pragma_table_info(?))"));
            query.addBindValue(rebuilt);
            query.addBindValue(table);
            QVERIFY(query.exec() && query.next());
            const QString columns = query.value(0).toString();
            query.finish();
            run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                    .arg(rebuilt, columns, table));
            run(QStringLiteral("DROP TABLE ") + table);
            run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table));
            for (const QString &index : std::as_const(indexes))
                run(index);
            run(QStringLiteral("COMMIT"));
        }
        run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A store as the program writes it: a profile, two clients, a catalogue line and three
// documents, closed (so that its write-ahead log is copied into it and removed).
void writeStore(StoreFixture &f)
{
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Atelier Nord");
    f.store->createOrUpdateBusinessProfile(profile);
    ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Fjord")));
    f.store->createClient(StoreFixture::client(QStringLiteral("Vik")));
    ItemServiceEntity *chair =
        f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
    for (const char *number : {"1", "2", "3"}) {
        InvoiceInput input =
            StoreFixture::invoice(QString::fromLatin1(number), StoreFixture::day(1));
        input.client = client;
        input.itemOrServices = {chair};
        f.store->createInvoice(input);
    }
    f.store.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-side"));
}

// What the owner has in the store, read back by the program.
QStringList contentsAt(const QString &path)
{
    CoreDataManager store(path);
    if (!store.isOpen())
        return {QStringLiteral("not open")};
    QStringList lines;
    if (store.fetchBusinessProfile())
        lines << store.fetchBusinessProfile()->ownerNameText();
    for (const ClientEntity *client : store.fetchClients())
        lines << client->clientNameText();
    for (const ItemServiceEntity *item : store.fetchItemServices())
        lines << item->nameText();
    for (const InvoiceEntity *document : store.fetchInvoices())
        lines << document->invoiceNumberText() + u' ' + document->client()->clientNameText() +
                     u' ' + document->itemService().value(0)->nameText();
    return lines;
}

const QStringList ownerContents = {"Atelier Nord",  "Fjord",         "Vik",          "Chair",
                                   "3 Fjord Chair", "2 Fjord Chair", "1 Fjord Chair"};

// Opens the store and expects it refused as it stands: the printed line names the reason,
// every operation fails, nothing runs and the files are left byte for byte as they were.
void expectRefused(const QString &path, bool onAWorker, const QString &reason)
{
    const QStringList before = filesOf(path);
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral("^Core Data error: The store at .* "
                                                           "could not be opened: .*") +
                                            reason));
    {
        const std::unique_ptr<CoreDataManager> opened = openStore(path, onAWorker);
        CoreDataManager &store = *opened;
        QVERIFY(!store.isOpen());
        const QList<std::function<void()>> operations = {
            [&] { store.fetchInvoices(); },
            [&] { store.fetchItemServices(); },
            [&] { store.setInvoicePaid(true, QUuid::createUuid()); },
            [&] { store.createClient(StoreFixture::client(QStringLiteral("A"))); },
        };
        for (const auto &operation : operations) {
            try {
                operation();
                QFAIL("an operation of a refused store succeeded");
            } catch (const StoreError &error) {
                QCOMPARE(error.code(), int(StoreError::unavailable));
            }
        }
    }
    QCOMPARE(filesOf(path), before);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
}

int flag(sqlite3 *db, int option)
{
    int value = -1;
    sqlite3_db_config(db, option, -1, &value);
    return value;
}

} // namespace

class TestStoreFiles : public QObject
{
    Q_OBJECT

private slots:
    // A write-ahead log left beside the store by another database (a restored backup, a
    // copied folder) is read by SQLite as the store's own: the store then reads as another
    // database. It is refused, and the store and the log are left as they were, so that the
    // owner's store opens again once the stray log is gone.
    void strayWriteAheadLog_data()
    {
        QTest::addColumn<QStringList>("other"); // what the other database wrote to its log
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("a log holding another database's table" + where)
                << QStringList{"CREATE TABLE notes (body TEXT)",
                               "INSERT INTO notes VALUES ('shopping')"}
                << "write-ahead log beside it belongs to another database" << onAWorker;
            QTest::newRow("a log of another database whose tables are gone" + where)
                << QStringList{"CREATE TABLE notes (body TEXT)", "DROP TABLE notes"}
                << "write-ahead log beside it belongs to another database" << onAWorker;
            QTest::newRow("a log of an older store's schema" + where)
                << QStringList{"CREATE TABLE client (pk INTEGER PRIMARY KEY, id BLOB)",
                               "PRAGMA user_version = 1"}
                << "write-ahead log beside it belongs to another database" << onAWorker;
        }
    }

    void strayWriteAheadLog()
    {
        QFETCH(QStringList, other);
        QFETCH(QString, reason);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));

        // The other database keeps its log while a connection is open: copied from there.
        const QString otherPath = f.dir.filePath(QStringLiteral("other.sqlite"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(otherPath);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            query.finish();
            for (const QString &sql : other)
                QVERIFY2(query.exec(sql), qPrintable(sql));
            QVERIFY(
                QFile::copy(otherPath + QStringLiteral("-wal"), f.path() + QStringLiteral("-wal")));
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        expectRefused(f.path(), onAWorker, reason);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::remove(f.path() + QStringLiteral("-wal")));
        QFile::remove(f.path() + QStringLiteral("-shm"));
        QCOMPARE(contentsAt(f.path()), ownerContents);
    }

    // A write-ahead log beside the store is applied only when it is the store's own: one
    // written for another store of the program, of the same version, is refused with both
    // files as they were. Before any log is applied, the store and its log are kept aside
    // byte for byte, so that a log no check can tell from the store's own (one written to a
    // copy of this very store) loses nothing; the copies go at the next open finding no log.
    void logsOfOtherStores_data()
    {
        QTest::addColumn<QString>("writtenTo");
        QTest::addColumn<bool>("blocked");    // a file stands where the copies are kept
        QTest::addColumn<QString>("refusal"); // empty: the store opens
        QTest::addColumn<bool>("onAWorker");
        const QString other = QStringLiteral("write-ahead log beside it belongs to another store");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("a log of another store" + where)
                << "another store" << false << other << onAWorker;
            QTest::newRow("a log of a copy of this store" + where)
                << "a copy" << false << QString() << onAWorker;
            QTest::newRow("its own log, left by a crash" + where)
                << "the store" << false << QString() << onAWorker;
            QTest::newRow("its own log, with nowhere to keep it aside" + where)
                << "the store" << true << QStringLiteral("could not first be kept aside")
                << onAWorker;
        }
    }

    void logsOfOtherStores()
    {
        QFETCH(QString, writtenTo);
        QFETCH(bool, blocked);
        QFETCH(QString, refusal);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        StoreFixture other;
        QString writer = f.path();
        if (writtenTo == u"another store") {
            writeStore(other);
            writer = other.path();
        } else if (writtenTo == u"a copy") {
            writer = other.path();
            other.store.reset();
            QFile::remove(writer);
            QVERIFY(QFile::copy(f.path(), writer));
            // The owner's store goes on after the copy was made.
            f.reopen()->createClient(StoreFixture::client(QStringLiteral("Owner's later")));
            f.store.reset();
        }
        const QByteArray fileBefore = bytesOf(f.path());
        // One change written to the writer, and its log as it lies beside it meanwhile.
        QByteArray log;
        {
            CoreDataManager store(writer);
            QVERIFY(store.isOpen());
            store.createClient(StoreFixture::client(QStringLiteral("Written elsewhere")));
            log = bytesOf(writer + QStringLiteral("-wal"));
        }
        QVERIFY(!log.isEmpty());
        // A crash of the store's own writer leaves the file as it was and the log beside it.
        writeBytes(f.path(), fileBefore);
        writeBytes(f.path() + QStringLiteral("-wal"), log);
        QFile::remove(f.path() + QStringLiteral("-shm"));
        const QString kept = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        if (blocked)
            writeBytes(kept, "a file of the owner's");
        const QStringList before = filesOf(f.path());

        if (!refusal.isEmpty()) {
            expectRefused(f.path(), onAWorker, refusal);
            QCOMPARE(QFileInfo::exists(kept), blocked);
            QCOMPARE(QFileInfo(kept).isFile(), blocked);
            return;
        }
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QCOMPARE(store->fetchItemServices().size(), 1); // the whole read is done
            QCOMPARE(store->fetchClients().last()->clientNameText(),
                     QStringLiteral("Written elsewhere"));
        }
        const QStringList sets = QDir(kept).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), 1);
        const QString set = kept + u'/' + sets.first();
        QCOMPARE(QDir(set).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"CoreDataModel.sqlite", "CoreDataModel.sqlite-wal"}));
        QCOMPARE(filesOf(set + QStringLiteral("/CoreDataModel.sqlite")), before);
        if (writtenTo == u"a copy") {
            // Going back to the kept file alone gives the store as it was before the log.
            const QString back = f.dir.filePath(QStringLiteral("back/CoreDataModel.sqlite"));
            QVERIFY(QDir().mkpath(QFileInfo(back).absolutePath()));
            QVERIFY(QFile::copy(set + QStringLiteral("/CoreDataModel.sqlite"), back));
            const QStringList contents = contentsAt(back);
            QVERIFY2(contents.contains(QStringLiteral("Owner's later")) &&
                         !contents.contains(QStringLiteral("Written elsewhere")),
                     qPrintable(contents.join(u'|')));
        }
        // The next open finds no log: the kept copies go.
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QCOMPARE(store->fetchItemServices().size(), 1);
        }
        QVERIFY(!QFileInfo::exists(kept));
    }

    // A link standing where the kept copies go leads elsewhere: nothing is removed through it
    // at a clean open, and no copy is written through it; a log then waits, unapplied.
    void keptFolderThatIsALink()
    {
        StoreFixture f;
        writeStore(f);
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        writeBytes(elsewhere + QStringLiteral("/precious.txt"), "the owner's");
        const QString kept = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        QVERIFY(QFile::link(elsewhere, kept));

        QCOMPARE(contentsAt(f.path()), ownerContents);
        QVERIFY(QFileInfo(kept).isSymLink());
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("precious.txt")});

        // The store's own log, as an ended program leaves it.
        const QByteArray fileBefore = bytesOf(f.path());
        QByteArray log;
        {
            CoreDataManager store(f.path());
            QVERIFY(store.isOpen());
            store.createClient(StoreFixture::client(QStringLiteral("Written last")));
            log = bytesOf(f.path() + QStringLiteral("-wal"));
        }
        writeBytes(f.path(), fileBefore);
        writeBytes(f.path() + QStringLiteral("-wal"), log);
        QFile::remove(f.path() + QStringLiteral("-shm"));
        for (const bool onAWorker : {false, true}) {
            expectRefused(f.path(), onAWorker, QStringLiteral("could not first be kept aside"));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("precious.txt")});
    }

    // The store's own log, left by a program that ended before copying it into the file,
    // is read as part of the store, and copied into it once the store is accepted.
    void ownWriteAheadLog_data()
    {
        QTest::addColumn<bool>("onAWorker");
        QTest::newRow("opened here") << false;
        QTest::newRow("read on a worker") << true;
    }

    void ownWriteAheadLog()
    {
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crashed"));
            db.setDatabaseName(f.path());
            QVERIFY(db.open());
            // As if the program ended here: the close leaves the log beside the file.
            QCOMPARE(sqlite3_db_config(handleOf(db), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr),
                     SQLITE_OK);
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("INSERT INTO client (client_name) VALUES ('After the crash')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crashed"));
        QVERIFY(QFileInfo(f.path() + QStringLiteral("-wal")).size() > 0);

        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QCOMPARE(store->fetchClients().size(), 3);
            QCOMPARE(store->fetchClients().last()->clientNameText(),
                     QStringLiteral("After the crash"));
            QCOMPARE(store->fetchItemServices().size(), 1);
        }
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));
        QCOMPARE(contentsAt(f.path()).value(3), QStringLiteral("After the crash"));
    }

    // A store's schema must be the program's own: a trigger could make "mark paid" delete
    // the other documents, and a view in place of a table could make the open run without
    // end. Anything the program does not make is refused before any table is read.
    void foreignSchema_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("onAWorker");
        const QString recursiveClients = QStringLiteral(
            "CREATE VIEW client AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
            " SELECT i AS pk, randomblob(16) AS id, 'x' AS client_name, '' AS email,"
            " '' AS phone_number, '' AS fax, '' AS bank_details, '' AS country, '' AS city,"
            " '' AS street, '' AS apartment, '' AS postal_code FROM n");
        const QStringList olderStore = {"DROP INDEX invoice_client", "DROP INDEX invoice_item_item",
                                        "DROP TABLE store_identity", "PRAGMA user_version = 1"};
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("a trigger deleting the other documents" + where)
                << QStringList{"CREATE TRIGGER paid_wipes AFTER UPDATE OF is_paid ON invoice"
                               " BEGIN DELETE FROM invoice WHERE pk <> NEW.pk;"
                               " UPDATE client SET client_name = 'x'; END"}
                << "the trigger paid_wipes, which Quorvel does not make" << onAWorker;
            QTest::newRow("an endless view in place of a table" + where)
                << QStringList{"DROP TABLE client", recursiveClients}
                << "the view client, which Quorvel does not make" << onAWorker;
            QTest::newRow("a store to be upgraded, an endless view in place of a table" + where)
                << olderStore + QStringList{"DROP TABLE client", recursiveClients}
                << "the view client, which Quorvel does not make" << onAWorker;
            QTest::newRow("tables without a store version" + where)
                << QStringList{"PRAGMA user_version = 0"} << "holds tables but no store version"
                << onAWorker;
            QTest::newRow("a view of its own" + where)
                << QStringList{"CREATE VIEW paid AS SELECT * FROM invoice WHERE is_paid"}
                << "the view paid, which" << onAWorker;
            QTest::newRow("a table of its own" + where)
                << QStringList{"CREATE TABLE notes (body TEXT)"} << "the table notes, which"
                << onAWorker;
            QTest::newRow("an index of its own" + where)
                << QStringList{"CREATE INDEX invoice_total ON invoice(total)"}
                << "the index invoice_total, which" << onAWorker;
            QTest::newRow("an index of the program's name over other columns" + where)
                << QStringList{"DROP INDEX invoice_client",
                               "CREATE INDEX invoice_client ON invoice(total)"}
                << "the index invoice_client, which" << onAWorker;
        }
    }

    void foreignSchema()
    {
        QFETCH(QStringList, planted);
        QFETCH(QString, reason);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        execAt(f.path(), planted + QStringList{"PRAGMA wal_checkpoint(TRUNCATE)"});
        if (QTest::currentTestFailed())
            return;
        expectRefused(f.path(), onAWorker, reason);
    }

    // A table is the program's own only when its whole definition is: a store whose tables
    // carry the program's names but other keys, links, checks, collations or options (each
    // a definition that reads the same rows) is refused like any damaged one. The same
    // definition made again by hand, spelled otherwise, still opens.
    void tableDefinitions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("reason"); // empty: the store opens
        const QString invoice = QStringLiteral("table invoice is not the one Quorvel makes");
        QTest::newRow("the client link deletes the documents")
            << "invoice"
            << "ON DELETE SET NULL"
            << "ON DELETE CASCADE" << false << invoice;
        QTest::newRow("the client link passes the documents to another client")
            << "invoice"
            << "client_pk INTEGER REFERENCES client\\(pk\\) ON DELETE SET NULL"
            << "client_pk INTEGER DEFAULT 2 REFERENCES client(pk) ON DELETE SET DEFAULT" << false
            << invoice;
        QTest::newRow("the key made a plain column") << "invoice"
                                                     << "pk INTEGER PRIMARY KEY"
                                                     << "pk INTEGER" << false << invoice;
        QTest::newRow("a strict table") << "invoice"
                                        << "\\)$"
                                        << ") STRICT" << false << invoice;
        QTest::newRow("a generated column")
            << "invoice"
            << "is_paid INTEGER NOT NULL DEFAULT 0"
            << "is_paid INTEGER GENERATED ALWAYS AS (1) VIRTUAL" << false << invoice;
        QTest::newRow("a table without row ids")
            << "client"
            << "\\)$"
            << ") WITHOUT ROWID" << false << "table client is not the one Quorvel makes";
        QTest::newRow("another collation") << "client"
                                           << "client_name TEXT"
                                           << "client_name TEXT COLLATE NOCASE" << false
                                           << "table client is not the one Quorvel makes";
        QTest::newRow("an unknown collation")
            << "invoice"
            << "invoice_number TEXT"
            << "invoice_number TEXT COLLATE klingon" << true << invoice;
        QTest::newRow("an added check") << "invoice"
                                        << "\\)$"
                                        << ", CHECK (total < 1000000))" << false << invoice;
        QTest::newRow("the unique key dropped") << "invoice"
                                                << "id BLOB UNIQUE"
                                                << "id BLOB" << false << invoice;
        QTest::newRow("a NOT NULL dropped")
            << "item_service"
            << "is_item INTEGER NOT NULL"
            << "is_item INTEGER" << false << "table item_service is not the one Quorvel makes";
        QTest::newRow("a default changed")
            << "invoice"
            << "is_invoice INTEGER NOT NULL DEFAULT 1"
            << "is_invoice INTEGER NOT NULL DEFAULT 0" << false << invoice;
        QTest::newRow("a line's link no longer deletes with its document")
            << "invoice_item"
            << "REFERENCES invoice\\(pk\\) ON DELETE CASCADE"
            << "REFERENCES invoice(pk)" << false
            << "table invoice_item is not the one Quorvel makes";
        QTest::newRow("the program's own definition made again by hand") << "invoice"
                                                                         << ""
                                                                         << "" << false << "";
        QTest::newRow("the program's own definition, spelled otherwise")
            << "invoice"
            << "pk INTEGER PRIMARY KEY, id BLOB UNIQUE"
            << "\"pk\"  integer   PRIMARY key ,\n  [id] BLOB /* its id */ unique" << false << "";
    }

    void tableDefinitions()
    {
        QFETCH(QString, table);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(bool, inPlace);
        QFETCH(QString, reason);
        StoreFixture f;
        writeStore(f);
        rebuildTable(f.path(), table, pattern, replacement, inPlace);
        if (QTest::currentTestFailed())
            return;
        if (reason.isEmpty()) {
            QCOMPARE(contentsAt(f.path()), ownerContents);
            return;
        }
        for (const bool onAWorker : {false, true}) {
            expectRefused(f.path(), onAWorker, reason);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Every connection of the store keeps SQLite's settings for files of unknown origin,
    // and an accepted store is written back into its file at the close as before.
    void connectionSettings_data()
    {
        QTest::addColumn<bool>("onAWorker");
        QTest::newRow("opened here") << false;
        QTest::newRow("read on a worker") << true;
    }

    void connectionSettings()
    {
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QCOMPARE(store->fetchItemServices().size(), 1); // the whole read is done
            QStringList names = QSqlDatabase::connectionNames().filter(
                QRegularExpression(QStringLiteral("^quorvel-store-[0-9a-f]+$")));
            QCOMPARE(names.size(), 1);
            QSqlDatabase db = QSqlDatabase::database(names.first(), false);
            sqlite3 *sqlite = handleOf(db);
            QVERIFY(sqlite);
            QCOMPARE(flag(sqlite, SQLITE_DBCONFIG_DEFENSIVE), 1);
            QCOMPARE(flag(sqlite, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
            QCOMPARE(flag(sqlite, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA writable_schema = ON")));
            QVERIFY(!query.exec(QStringLiteral("UPDATE sqlite_master SET sql = sql")));
            QVERIFY(!query.exec(QStringLiteral("SELECT load_extension('libnothing')")));
            query.finish();
            store->createClient(StoreFixture::client(QStringLiteral("Later")));
        }
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));
        QCOMPARE(contentsAt(f.path()).value(3), QStringLiteral("Later"));
    }

    // A read on a worker that cannot have the threads it uses (here: the process may make
    // no thread of the default size) refuses the store like any that cannot be opened; the
    // program goes on. Run in a child process, whose stack limit makes that so.
    void noThreadForTheRead()
    {
        StoreFixture f;
        writeStore(f);
        QProcess child;
        child.setChildProcessModifier([] {
            // A thread's default stack is the stack limit: one of 1 TiB cannot be had.
            rlimit limit{};
            ::getrlimit(RLIMIT_STACK, &limit);
            limit.rlim_cur = rlim_t(1) << 40;
            if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur)
                limit.rlim_max = limit.rlim_cur;
            if (::setrlimit(RLIMIT_STACK, &limit) != 0)
                ::_exit(3);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open-without-threads"), f.path()});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QString messages = QString::fromUtf8(child.readAllStandardError());
        if (child.exitCode() == 2 || child.exitCode() == 3)
            QSKIP("this machine makes threads of any stack size");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(messages));
        QVERIFY2(messages.contains(QRegularExpression(
                     QStringLiteral("Core Data error: The store at .* could not be opened"))),
                 qPrintable(messages));
        QCOMPARE(output.split(u'\n', Qt::SkipEmptyParts),
                 QStringList({"here: open, documents 3", "on a worker: refused", "refused 1",
                              "refused 1", "refused 1"}));
    }
};

// The child of noThreadForTheRead().
int openWithoutThreads(const QString &path)
{
    try {
        std::thread probe([] {});
        probe.join();
        return 2; // threads can be made after all
    } catch (const std::system_error &) {
    }
    {
        CoreDataManager here(path);
        std::printf("here: %s, documents %d\n", here.isOpen() ? "open" : "refused",
                    here.isOpen() ? int(here.fetchInvoices().size()) : -1);
    }
    const std::unique_ptr<CoreDataManager> store(CoreDataManager::openInBackground(path));
    std::printf("on a worker: %s\n", store->isOpen() ? "open" : "refused");
    const QList<std::function<void()>> operations = {
        [&] { store->fetchInvoices(); },
        [&] { store->fetchItemServices(); },
        [&] { store->createClient(StoreFixture::client(QStringLiteral("A"))); },
    };
    for (const auto &operation : operations) {
        try {
            operation();
            std::printf("done\n");
        } catch (const StoreError &error) {
            std::printf("refused %d\n", error.code());
        }
    }
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--open-without-threads") == 0)
        return openWithoutThreads(QString::fromLocal8Bit(argv[2]));
    TestStoreFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storefiles.moc"
