// Store files the program did not write as they are: a rollback journal or write-ahead log
// beside the store (of another database, another store, another state of this one), the
// store's own crash logs, backups, a schema holding objects the program does not make, an
// oversized stored picture, and a read that cannot have the threads it uses.

#include "JournalFiles.h"
#include "StoreFixture.h"
#include "StoreKeeping.h"
#include "StoreLogs.h"
#include "StoreSchema.h"
#include "StoreVfs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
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
QStringList contentsOf(CoreDataManager &store)
{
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

QStringList contentsAt(const QString &path)
{
    CoreDataManager store(path);
    return contentsOf(store);
}

// What the file alone holds, read back by the program from a copy of it alone.
QStringList contentsAlone(const QString &file, const QString &scratch)
{
    const QString copy = scratch + QStringLiteral("/CoreDataModel.sqlite");
    QDir(scratch).removeRecursively();
    if (!QDir().mkpath(scratch) || !QFile::copy(file, copy))
        return {QStringLiteral("not copied")};
    const QStringList contents = contentsAt(copy);
    QDir(scratch).removeRecursively();
    return contents;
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

// The store's own log as a program that ended without closing the store leaves it: the file
// as it was before the writes, and the log of them beside it.
void leaveOwnLog(const QString &path, const QStringList &clients)
{
    QByteArray fileBefore;
    QByteArray log;
    {
        CoreDataManager store(path);
        QVERIFY(store.isOpen());
        // The file as the store holds it, read once it is open: a log left beside it (two
        // connections closing at once leave theirs, neither checkpointing) is settled by then.
        fileBefore = bytesOf(path);
        for (const QString &name : clients)
            store.createClient(StoreFixture::client(name));
        log = bytesOf(path + QStringLiteral("-wal"));
    }
    QVERIFY(!log.isEmpty());
    writeBytes(path, fileBefore);
    writeBytes(path + QStringLiteral("-wal"), log);
    QFile::remove(path + QStringLiteral("-shm"));
}

// Another store's log, of a client "Written elsewhere", laid beside the store; returned.
QByteArray layAnotherStoresLog(const QString &path)
{
    StoreFixture other;
    writeStore(other);
    leaveOwnLog(other.path(), {QStringLiteral("Written elsewhere")});
    const QByteArray log = bytesOf(other.path() + QStringLiteral("-wal"));
    writeBytes(path + QStringLiteral("-wal"), log);
    return log;
}

// A connection of the test's own, closed without writing its log back (as a crash leaves it).
struct RawConnection
{
    explicit RawConnection(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~RawConnection() { sqlite3_close(db); }
    bool exec(const char *sql) const
    {
        char *error = nullptr;
        const bool done = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
        if (!done)
            qWarning("%s: %s", sql, error);
        sqlite3_free(error);
        return done;
    }
    sqlite3 *db = nullptr;
};

// The page the store's identity row lies on.
int identityPageOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2((QUrl::fromLocalFile(path).toEncoded() + "?immutable=1").constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> close(db, sqlite3_close);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'store_identity'", -1,
                       &statement, nullptr);
    const int page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return page;
}

// A checkpoint killed partway: the pages of the log below `limit`, each at its last version
// in the log, copied into the file, as SQLite copies them (in the order of their numbers).
void checkpointPartway(const QString &path, int limit)
{
    const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
    QVERIFY(log.size() > 32);
    const quint32 pageSize = qFromBigEndian<quint32>(log.constData() + 8);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    int copied = 0;
    for (qsizetype at = 32; at + 24 + qsizetype(pageSize) <= log.size(); at += 24 + pageSize) {
        const quint32 page = qFromBigEndian<quint32>(log.constData() + at);
        if (int(page) >= limit)
            continue;
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        QCOMPARE(file.write(log.constData() + at + 24, pageSize), qint64(pageSize));
        ++copied;
    }
    QVERIFY(copied > 0);
}

// What lies beside the store's real file that SQLite may apply to it.
QStringList pendingBeside(const QString &real)
{
    QStringList found;
    for (const char *suffix : {"-journal", "-wal"}) {
        if (QFileInfo(real + QLatin1String(suffix)).size() > 0)
            found << QLatin1String(suffix);
    }
    return found;
}

// The backups beside the store, each as the names of its files.
QList<QStringList> backupSets(const QString &path)
{
    const QString backupDir = QFileInfo(path).absolutePath() + QStringLiteral("/KeptStore");
    QList<QStringList> sets;
    for (const QString &set :
         QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        sets << QDir(backupDir + u'/' + set).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return sets;
}

// Runs the test binary itself as a writer that dies in the middle of a transaction.
void runDyingWriter(const QString &mode, const QString &path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode, path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(QFileInfo(path + QStringLiteral("-journal")).size() > 0, "the writer left no journal");
}

// Opens the store and expects it read as its file alone holds it, read-only, with the line
// saying why; the files are left byte for byte as they were.
void expectReadOnlyAlone(const QString &path, bool onAWorker, const QString &reason)
{
    const QStringList before = filesOf(path);
    const QStringList alone =
        contentsAlone(path, QFileInfo(path).absolutePath() + QStringLiteral("/../alone"));
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral("^The store .* is opened read-only, as "
                                                           "its file holds it: .*") +
                                            reason));
    {
        const std::unique_ptr<CoreDataManager> store = openStore(path, onAWorker);
        QVERIFY(store->isOpen());
        QVERIFY(store->isReadOnly());
        QCOMPARE(contentsOf(*store), alone);
    }
    QCOMPARE(filesOf(path), before);
}

// The lines the program prints meanwhile, passed on to the test's own handler.
class PrintedLines
{
public:
    PrintedLines()
    {
        s_lines = &lines;
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                {
                    const QMutexLocker locked(&s_mutex); // a read on a worker prints there
                    s_lines->append(text);
                }
                s_previous(type, context, text);
            });
    }
    ~PrintedLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    PrintedLines(const PrintedLines &) = delete;
    PrintedLines &operator=(const PrintedLines &) = delete;

    // The lines that name what lay beside the store.
    QStringList aboutFilesBeside() const
    {
        const QMutexLocker locked(&s_mutex);
        QStringList about;
        for (const QString &line : lines) {
            if (line.contains(u"beside the store") || line.contains(u"beside it"))
                about << line;
        }
        return about;
    }

    QStringList lines;

private:
    static inline QMutex s_mutex;
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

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

// A process of its own holding a read lock on one byte of the file (a lock of the process, as
// SQLite takes its own), as this account or another, until this goes.
class LockHolder
{
public:
    LockHolder(const QString &file, qint64 offset, bool anotherAccount)
    {
        if (anotherAccount)
            StoreFixture::runUnprivileged(m_child);
        m_child.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--hold-lock"), file, QString::number(offset)});
        if (m_child.waitForStarted() && m_child.waitForReadyRead(10000))
            m_held = m_child.readAllStandardOutput().trimmed() == "held";
    }
    ~LockHolder()
    {
        m_child.closeWriteChannel();
        if (!m_child.waitForFinished(10000))
            m_child.kill();
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

private:
    QProcess m_child;
    bool m_held = false;
};

} // namespace

int openAndWrite(const QString &path, const QString &name);

class TestStoreFiles : public QObject
{
    Q_OBJECT

private slots:
    // A write-ahead log left beside the store by another database (a restored backup, a
    // copied folder) is read by SQLite as the store's own: the store then reads as another
    // database. It is set aside, unapplied, and the store opens as its file holds it.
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

        const QByteArray log = bytesOf(f.path() + QStringLiteral("-wal"));
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^Quorvel set the write-ahead log "
                                                               "beside the store .* aside in .*") +
                                                reason));
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QCOMPARE(contentsOf(*store), ownerContents);
        }
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));
        QCOMPARE(backupSets(f.path()), QList<QStringList>{{"CoreDataModel.sqlite-wal"}});
        QCOMPARE(contentsAt(f.path()), ownerContents);
    }

    // A write-ahead log beside the store is applied only when it is the store's own: one
    // written for another store of the program, of the same version, or for a copy of this
    // store that went on apart from it, is set aside with the store's file as it was. Before
    // the store's own log takes the store's place, the store as it was and its log are kept
    // aside byte for byte; a start that finds no log keeps them.
    void logsOfOtherStores_data()
    {
        QTest::addColumn<QString>("writtenTo");
        QTest::addColumn<bool>("blocked");    // a file stands where the copies are kept
        QTest::addColumn<QString>("outcome"); // applied, alone, read-only or not hot
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("a log of another store" + where)
                << "another store" << false << "alone"
                << "write-ahead log beside it belongs to another store" << onAWorker;
            QTest::newRow("a log of a copy of this store" + where)
                << "a copy" << false << "alone"
                << "the log was written on another state" << onAWorker;
            QTest::newRow("its own log, left by a crash" + where)
                << "the store" << false << "applied" << QString() << onAWorker;
            QTest::newRow("its own log, with nowhere to keep it aside" + where)
                << "the store" << true << "read-only"
                << "could not first be kept aside" << onAWorker;
        }
    }

    void logsOfOtherStores()
    {
        QFETCH(QString, writtenTo);
        QFETCH(bool, blocked);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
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
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        if (blocked)
            writeBytes(backupDir, "a file of the user's");
        const QStringList before = filesOf(f.path());

        if (outcome == u"read-only") {
            expectReadOnlyAlone(f.path(), onAWorker, reason);
            QCOMPARE(QFileInfo::exists(backupDir), blocked);
            QCOMPARE(QFileInfo(backupDir).isFile(), blocked);
            return;
        }
        if (outcome == u"alone")
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral("^Quorvel set the write-ahead "
                                                                   "log .* aside in .*") +
                                                    reason));
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QCOMPARE(store->fetchItemServices().size(), 1); // the whole read is done
            QCOMPARE(store->fetchClients().last()->clientNameText(),
                     outcome == u"applied"    ? QStringLiteral("Written elsewhere")
                     : writtenTo == u"a copy" ? QStringLiteral("Owner's later")
                                              : QStringLiteral("Vik"));
        }
        const QStringList sets = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), 1);
        const QString set = backupDir + u'/' + sets.first();
        if (outcome == u"alone") {
            QCOMPARE(QDir(set).entryList(QDir::Files | QDir::Hidden),
                     QStringList({"CoreDataModel.sqlite-wal"}));
            QCOMPARE(bytesOf(set + QStringLiteral("/CoreDataModel.sqlite-wal")), log);
            QCOMPARE(bytesOf(f.path()), fileBefore);
            return;
        }
        QCOMPARE(QDir(set).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"CoreDataModel.sqlite", "CoreDataModel.sqlite-wal"}));
        QCOMPARE(filesOf(set + QStringLiteral("/CoreDataModel.sqlite")), before);
        // Going back to the backup alone gives the store as it was before the log.
        const QStringList back = contentsAlone(set + QStringLiteral("/CoreDataModel.sqlite"),
                                               f.dir.filePath(QStringLiteral("back")));
        QVERIFY2(back.contains(QStringLiteral("Vik")) &&
                     !back.contains(QStringLiteral("Written elsewhere")),
                 qPrintable(back.join(u'|')));
        // The next open finds no log, and keeps the set: the one way back.
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-wal")));
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QCOMPARE(store->fetchItemServices().size(), 1);
        }
        QCOMPARE(QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), sets);
    }

    // What lies beside the store that SQLite would apply to it (a rollback journal, a
    // write-ahead log, beside the real file behind a link) is applied only to a copy, which
    // takes the store's place only once it is checked whole: the store's own crash log
    // applies in full, also after a checkpoint that stopped halfway; any other file is set
    // aside, unapplied, and the store opens as its file alone holds it; with no room for the
    // copy, the store opens read-only, alone, and nothing is changed.
    void filesBesideTheStore_data()
    {
        QTest::addColumn<QString>("laid");
        QTest::addColumn<QString>("outcome"); // applied, alone or read-only
        QTest::addColumn<QString>("shows");   // a client the store then holds
        QTest::addColumn<QString>("hides");   // a client the store then does not hold
        QTest::addColumn<bool>("onAWorker");
        const struct
        {
            const char *laid, *outcome, *shows, *hides;
        } rows[] = {
            {"another store's journal", "alone", "Vik", "Other's client"},
            {"its own journal, from a first start killed while creating it", "applied", "", ""},
            {"its own journal, of a write killed in rollback mode", "applied", "Vik", ""},
            {"a journal whose header is zeroed", "not hot", "Vik", ""},
            {"an older copy's journal, not touching the identity page", "alone", "Later 1", ""},
            {"its own log", "applied", "Written after", ""},
            {"its own log, a checkpoint killed below the identity page", "applied", "Written after",
             ""},
            {"its own log, a checkpoint killed past the identity page", "applied", "Written after",
             ""},
            {"its own log, a checkpoint held back by a reader", "applied", "Read 3", ""},
            {"a linked store, another store's journal beside its target", "alone", "Vik",
             "Other's client"},
            {"a linked store, another store's log beside its target", "alone", "Vik",
             "Written elsewhere"},
            {"an older copy of this store, a later state's log", "alone", "Vik", "Later 2"},
            {"a log that never touches the identity page", "alone", "Vik", "Changed"},
            {"its own log, no room for the copy", "read-only", "Vik", "Written after"},
        };
        for (const bool onAWorker : {false, true}) {
            for (const auto &row : rows) {
                QTest::addRow("%s%s", row.laid, onAWorker ? ", read on a worker" : "")
                    << row.laid << row.outcome << row.shows << row.hides << onAWorker;
            }
        }
    }

    void filesBesideTheStore()
    {
        QFETCH(QString, laid);
        QFETCH(QString, outcome);
        QFETCH(QString, shows);
        QFETCH(QString, hides);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        QString path = f.path();
        QString real = path;
        const int identityPage = identityPageOf(path);
        QVERIFY(identityPage > 2);
        if (laid == u"another store's journal" || laid == u"a journal whose header is zeroed") {
            StoreFixture other;
            writeStore(other);
            {
                CoreDataManager store(other.path());
                store.createClient(StoreFixture::client(QStringLiteral("Other's client")));
            }
            runDyingWriter(QStringLiteral("--die-writing"), other.path());
            QVERIFY(QFile::copy(other.path() + QStringLiteral("-journal"),
                                path + QStringLiteral("-journal")));
            // As SQLite leaves a journal it keeps for reuse: no longer hot.
            if (laid.contains(u"zeroed")) {
                QFile journal(path + QStringLiteral("-journal"));
                QVERIFY(journal.open(QIODevice::ReadWrite));
                QCOMPARE(journal.write(QByteArray(28, '\0')), 28);
            }
        } else if (laid == u"its own journal, of a write killed in rollback mode") {
            runDyingWriter(QStringLiteral("--die-writing"), path);
        } else if (laid.startsWith(u"an older copy's journal")) {
            StoreFixture older;
            older.store.reset();
            QFile::remove(older.path());
            QVERIFY(QFile::copy(path, older.path()));
            {
                CoreDataManager later(path);
                later.createClient(StoreFixture::client(QStringLiteral("Later 1")));
            }
            runDyingWriter(QStringLiteral("--die-writing-plainly"), older.path());
            QVERIFY(QFile::copy(older.path() + QStringLiteral("-journal"),
                                path + QStringLiteral("-journal")));
        } else if (laid.startsWith(u"its own journal")) {
            f.store.reset();
            path = real = f.dir.filePath(QStringLiteral("fresh/CoreDataModel.sqlite"));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            runDyingWriter(QStringLiteral("--die-creating"), path);
        } else if (laid == u"its own log, a checkpoint held back by a reader") {
            // As the program writes: each write counts itself in the identity row.
            const char *write = "BEGIN; UPDATE store_identity SET writes = writes + 1;"
                                " INSERT INTO client (client_name) VALUES ('Read %1'); COMMIT";
            RawConnection writer(path);
            RawConnection reader(path);
            // The first write also marks the documents paid, which no later one writes: the
            // checkpoint copies those pages into the file, and no page a later write changed.
            QVERIFY(writer.exec("BEGIN; UPDATE store_identity SET writes = writes + 1;"
                                " UPDATE invoice SET is_paid = 1; COMMIT"));
            QVERIFY(reader.exec("BEGIN; SELECT count(*) FROM client"));
            QVERIFY(writer.exec(QString::fromLatin1(write).arg(1).toLatin1().constData()));
            for (const int n : {2, 3})
                QVERIFY(writer.exec(QString::fromLatin1(write).arg(n).toLatin1().constData()));
            QVERIFY(writer.exec("PRAGMA wal_checkpoint(PASSIVE)"));
        } else if (laid.startsWith(u"its own log")) {
            leaveOwnLog(path, {QStringLiteral("Written last"), QStringLiteral("Written after")});
            if (laid.contains(u"below the identity page"))
                checkpointPartway(path, identityPage);
            else if (laid.contains(u"past the identity page"))
                checkpointPartway(path, identityPage + 1);
        } else if (laid.startsWith(u"a linked store")) {
            real = f.dir.filePath(QStringLiteral("synced/Quorvel.sqlite"));
            QVERIFY(QDir().mkpath(QFileInfo(real).absolutePath()));
            QVERIFY(QFile::rename(path, real));
            QVERIFY(QFile::link(real, path));
            StoreFixture other;
            writeStore(other);
            leaveOwnLog(other.path(), {QStringLiteral("Written elsewhere")});
            if (laid.contains(u"journal")) {
                QVERIFY(QFile::remove(other.path() + QStringLiteral("-wal")));
                {
                    CoreDataManager store(other.path());
                    store.createClient(StoreFixture::client(QStringLiteral("Other's client")));
                }
                runDyingWriter(QStringLiteral("--die-writing"), other.path());
            }
            const QString suffix =
                laid.contains(u"journal") ? QStringLiteral("-journal") : QStringLiteral("-wal");
            QVERIFY(QFile::copy(other.path() + suffix, real + suffix));
        } else if (laid.startsWith(u"an older copy")) {
            const QByteArray older = bytesOf(path);
            {
                CoreDataManager later(path);
                later.createClient(StoreFixture::client(QStringLiteral("Later 1")));
            }
            leaveOwnLog(path, {QStringLiteral("Later 2")});
            writeBytes(path, older);
        } else if (laid == u"a log that never touches the identity page") {
            RawConnection other(path);
            QVERIFY(other.exec("UPDATE client SET client_name = 'Changed'"
                               " WHERE client_name = 'Vik'"));
        }
        if (QTest::currentTestFailed())
            return;
        const QStringList pending = pendingBeside(real);
        QVERIFY(!pending.isEmpty());
        // A store only the user may read stays so, whatever takes its place.
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(real, ownerOnly));
        QMap<QString, QByteArray> before;
        for (const QString &suffix : QStringList{QString()} + pending)
            before.insert(suffix, bytesOf(real + suffix));
        const QStringList alone = contentsAlone(real, f.dir.filePath(QStringLiteral("alone")));

        if (outcome == u"alone")
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^Quorvel set .* beside the store .* aside in .*KeptStore")));
        if (outcome == u"read-only")
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral("^There is no room beside the "
                                                                   "store .* read-only")));
        // No room: no file the process writes may grow past a few bytes while it opens.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        if (outcome == u"read-only") {
            std::signal(SIGXFSZ, SIG_IGN);
            limit.rlim_cur = 4096;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        QStringList contents;
        PrintedLines printed;
        {
            const std::unique_ptr<CoreDataManager> store = openStore(path, onAWorker);
            const bool open = store->isOpen();
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            QVERIFY(open);
            QCOMPARE(store->isReadOnly(), outcome == u"read-only");
            contents = contentsOf(*store);
        }
        if (!shows.isEmpty())
            QVERIFY2(contents.contains(shows), qPrintable(contents.join(u'|')));
        if (!hides.isEmpty())
            QVERIFY2(!contents.contains(hides), qPrintable(contents.join(u'|')));
        QVERIFY(!QFileInfo::exists(QFileInfo(real).absolutePath() + QStringLiteral("/.") +
                                   QFileInfo(real).fileName() + QStringLiteral("-check")));
        if (outcome == u"read-only") {
            QCOMPARE(contents, alone);
            for (auto each = before.cbegin(); each != before.cend(); ++each)
                QCOMPARE(bytesOf(real + each.key()), each.value());
            QCOMPARE(backupSets(path), QList<QStringList>());
            return;
        }
        // Nothing set aside, nothing to say.
        if (outcome == u"applied" || outcome == u"not hot")
            QCOMPARE(printed.aboutFilesBeside(), QStringList());
        if (outcome == u"not hot") {
            QCOMPARE(contents, alone);
            QCOMPARE(backupSets(path), QList<QStringList>());
            QCOMPARE(contentsAt(path), contents);
            return;
        }
        if (outcome == u"alone")
            QCOMPARE(contents, alone);
        // Nothing is left to apply; what lay beside the store, and the store as it was before
        // a copy took its place, are kept byte for byte.
        QCOMPARE(pendingBeside(real), QStringList());
        const QString name = QFileInfo(real).fileName();
        QStringList backupNames;
        for (const QString &suffix : QStringList{QString()} + pending) {
            if (!suffix.isEmpty() || outcome == u"applied")
                backupNames << name + suffix;
        }
        const QList<QStringList> sets = backupSets(path);
        QCOMPARE(sets, QList<QStringList>{backupNames});
        const QString backupDir =
            QFileInfo(path).absolutePath() + QStringLiteral("/KeptStore/") +
            QDir(QFileInfo(path).absolutePath() + QStringLiteral("/KeptStore"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .first();
        for (const QString &file : backupNames)
            QCOMPARE(bytesOf(backupDir + u'/' + file), before.value(file.mid(name.size())));
        if (laid.startsWith(u"a linked store"))
            QVERIFY(QFileInfo(path).isSymLink());
        const QFile::Permissions notOwners = QFile::ReadGroup | QFile::WriteGroup |
                                             QFile::ExeGroup | QFile::ReadOther |
                                             QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(real).permissions() & (notOwners | ownerOnly), ownerOnly);
        // The store opens so again, and keeps what it holds.
        QCOMPARE(contentsAt(path), contents);
    }

    // A rollback journal may end with the name of a super-journal (the record of a commit
    // across several databases), a file SQLite deletes once it has played the journal back
    // and no journal that file names points back at it. While SQLite applies a journal to the
    // copy, it reaches no file outside the copy's folder: a journal naming one fails to apply
    // and is set aside as any other, and the file it names, a file of the owner's outside the
    // data folder, stays byte for byte.
    void journalNamingASuperJournal_data()
    {
        QTest::addColumn<bool>("ownPages");
        QTest::addColumn<QString>("named"); // how the journal names the owner's file
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const char *where = onAWorker ? ", read on a worker" : "";
            for (const bool ownPages : {true, false}) {
                for (const char *named : {"an absolute name", "a relative name",
                                          "a name from within the work folder, up by .."})
                    QTest::addRow("%s, a super-journal named by %s%s",
                                  ownPages ? "the store's own pages" : "another store's pages",
                                  named, where)
                        << ownPages << QString::fromLatin1(named) << onAWorker;
            }
        }
    }

    void journalNamingASuperJournal()
    {
        QFETCH(bool, ownPages);
        QFETCH(QString, named);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        const QString home = f.dir.filePath(QStringLiteral("home"));
        const QString thesis = home + QStringLiteral("/Documents/thesis.odt");
        QVERIFY(QDir().mkpath(QFileInfo(thesis).absolutePath()));
        QByteArray owners;
        for (int i = 0; owners.size() < 300 * 1024; ++i)
            owners += "Chapter " + QByteArray::number(i) + ": the owner's own words. ";
        writeBytes(thesis, owners);
        if (ownPages) {
            runDyingWriter(QStringLiteral("--die-writing"), f.path());
        } else {
            StoreFixture other;
            writeStore(other);
            runDyingWriter(QStringLiteral("--die-writing"), other.path());
            QVERIFY(QFile::copy(other.path() + QStringLiteral("-journal"),
                                f.path() + QStringLiteral("-journal")));
        }
        if (QTest::currentTestFailed())
            return;
        const QString working = QDir::currentPath();
        const std::unique_ptr<const QString, void (*)(const QString *)> back(
            &working, [](const QString *folder) { QDir::setCurrent(*folder); });
        // Relative names are resolved against the program's working folder.
        QVERIFY(QDir::setCurrent(home));
        const QString work =
            QFileInfo(f.path()).absolutePath() + QStringLiteral("/.CoreDataModel.sqlite-check");
        JournalFiles::nameSuperJournal(
            f.path() + QStringLiteral("-journal"),
            named.startsWith(u"a relative")
                ? QByteArray("Documents/thesis.odt")
                : QFile::encodeName(named.startsWith(u"an absolute")
                                        ? thesis
                                        : work + QStringLiteral("/../../home/"
                                                                "Documents/thesis.odt")));
        if (QTest::currentTestFailed())
            return;
        const QByteArray journal = bytesOf(f.path() + QStringLiteral("-journal"));
        const QStringList alone = contentsAlone(f.path(), f.dir.filePath(QStringLiteral("alone")));

        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^Quorvel set the journal beside "
                                                               "the store .* aside in .*KeptStore.*"
                                                               "outside the store's folder.*"
                                                               "thesis\\.odt")));
        {
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), onAWorker);
            QVERIFY(store->isOpen());
            QVERIFY(!store->isReadOnly());
            QCOMPARE(contentsOf(*store), alone);
        }
        QCOMPARE(bytesOf(thesis), owners);
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Documents")});
        QCOMPARE(backupSets(f.path()), QList<QStringList>{{"CoreDataModel.sqlite-journal"}});
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        QCOMPARE(bytesOf(backupDir + u'/' +
                         QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first() +
                         QStringLiteral("/CoreDataModel.sqlite-journal")),
                 journal);
        QVERIFY(!QFileInfo::exists(f.path() + QStringLiteral("-journal")));
        QCOMPARE(contentsAt(f.path()), alone);
    }

    // Each start that finds a log keeps a set; the newest three stay, so that the folder
    // never holds more than about three stores' worth; and a start without a log removes none.
    void backupsStayFew()
    {
        StoreFixture f;
        writeStore(f);
        QStringList written;
        for (int session = 1; session <= 8; ++session) {
            written << QStringLiteral("Session %1").arg(session);
            leaveOwnLog(f.path(), {written.last()});
            if (QTest::currentTestFailed())
                return;
            const QStringList contents = contentsAt(f.path());
            QVERIFY2(contents.contains(written.last()), qPrintable(contents.join(u'|')));
            QVERIFY(backupSets(f.path()).size() <= 3);
        }
        const QList<QStringList> sets = backupSets(f.path());
        QCOMPARE(sets.size(), 3);
        const QStringList contents = contentsAt(f.path());
        for (const QString &name : std::as_const(written))
            QVERIFY2(contents.contains(name), qPrintable(name));
        QCOMPARE(backupSets(f.path()), sets);
        // The newest set holds the store as it was before the last session's log.
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        const QString newest =
            backupDir + u'/' +
            QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).last();
        const QStringList back = contentsAlone(newest + QStringLiteral("/CoreDataModel.sqlite"),
                                               f.dir.filePath(QStringLiteral("back")));
        QVERIFY(back.contains(QStringLiteral("Session 7")));
        QVERIFY(!back.contains(QStringLiteral("Session 8")));
    }

    // A link of the owner's to a folder of theirs where the program makes and removes folders
    // of its own (among the backups, as the oldest or as one half made, or where the work
    // folder goes): nothing is removed through it, and each start's crash log still applies.
    void linkWhereFoldersAreRemoved_data()
    {
        QTest::addColumn<QString>("where"); // beside the store
        QTest::newRow("among the backups, as the oldest") << "KeptStore/2020-01-01T00-00-00.000Z";
        QTest::newRow("among the backups, as one half made")
            << "KeptStore/.2020-01-01T00-00-00.000Z.partial";
        QTest::newRow("where the work folder goes") << ".CoreDataModel.sqlite-check";
    }

    void linkWhereFoldersAreRemoved()
    {
        QFETCH(QString, where);
        StoreFixture f;
        writeStore(f);
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/chapters")));
        writeBytes(elsewhere + QStringLiteral("/precious.txt"), "the owner's");
        writeBytes(elsewhere + QStringLiteral("/chapters/one.txt"), "the owner's first");
        const QString link = QFileInfo(f.path()).absolutePath() + u'/' + where;
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(QFile::link(elsewhere, link));
        // More starts than backups stay, so that the oldest goes.
        for (int session = 1; session <= StoreInternals::backupsKept + 1; ++session) {
            leaveOwnLog(f.path(), {QStringLiteral("Session %1").arg(session)});
            if (QTest::currentTestFailed())
                return;
            const std::unique_ptr<CoreDataManager> store = openStore(f.path(), false);
            QVERIFY(!store->isReadOnly());
            QVERIFY2(contentsOf(*store).contains(QStringLiteral("Session %1").arg(session)),
                     qPrintable(contentsOf(*store).join(u'|')));
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"chapters", "precious.txt"}));
        QCOMPARE(bytesOf(elsewhere + QStringLiteral("/precious.txt")), "the owner's");
        QCOMPARE(bytesOf(elsewhere + QStringLiteral("/chapters/one.txt")), "the owner's first");
    }

    // A start killed while it made a backup leaves the backup's files half copied, in a folder that
    // is no set yet: the next start that keeps a set removes it, so that it does not hold a
    // store's worth for ever beside the newest three.
    void halfWrittenBackupOfAKilledStart()
    {
        StoreFixture f;
        writeStore(f);
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        const QString half = backupDir + QStringLiteral("/.2026-01-02T03-04-05.678Z.partial");
        QVERIFY(QDir().mkpath(half));
        QVERIFY(QFile::copy(f.path(), half + QStringLiteral("/CoreDataModel.sqlite")));
        writeBytes(half + QStringLiteral("/qt_temp.Ab1234"), QByteArray(4096, 'x'));
        for (int session = 1; session <= 2; ++session) {
            leaveOwnLog(f.path(), {QStringLiteral("Session %1").arg(session)});
            if (QTest::currentTestFailed())
                return;
            QVERIFY(contentsAt(f.path()).contains(QStringLiteral("Session %1").arg(session)));
        }
        QCOMPARE(backupSets(f.path()).size(), 2);
        const QStringList sets = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(QDir(backupDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 sets);
    }

    // Sets kept while the clock ran ahead (a clock set wrong, then put right) are named for
    // times yet to come: the set a start keeps now is still the newest, and stays.
    void backupsStampedAheadOfTheClock()
    {
        StoreFixture f;
        writeStore(f);
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        QStringList ahead;
        for (int day = 1; day <= 3; ++day) {
            ahead << QStringLiteral("2099-01-0%1T00-00-00.000Z").arg(day);
            QVERIFY(QDir().mkpath(backupDir + u'/' + ahead.last()));
            QVERIFY(QFile::copy(f.path(), backupDir + u'/' + ahead.last() +
                                              QStringLiteral("/CoreDataModel.sqlite")));
        }
        leaveOwnLog(f.path(), {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(contentsAt(f.path()).contains(QStringLiteral("Logged")));
        const QStringList sets = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), 3);
        QStringList backupsNow = sets;
        for (const QString &set : std::as_const(ahead))
            backupsNow.removeAll(set);
        QCOMPARE(backupsNow.size(), 1);
        // It holds the store as it was before the log: the way back.
        const QStringList back = contentsAlone(backupDir + u'/' + backupsNow.first() +
                                                   QStringLiteral("/CoreDataModel.sqlite"),
                                               f.dir.filePath(QStringLiteral("back")));
        QVERIFY2(back.contains(QStringLiteral("Vik")) && !back.contains(QStringLiteral("Logged")),
                 qPrintable(back.join(u'|')));
    }

    // A store another account may write (its owner's and group's, or one its access list
    // names), whoever's start settles the log beside it, may still be written by that account
    // once a checked copy has taken its place, as the files SQLite makes beside it may: the
    // copy keeps the store's account, group and extended attributes.
    void settledStoreKeepsItsWriters_data()
    {
        QTest::addColumn<bool>("accessList");
        QTest::newRow("the store's account and group") << false;
        QTest::newRow("an account its access list names") << true;
    }

    void settledStoreKeepsItsWriters()
    {
        QFETCH(bool, accessList);
        if (::geteuid() != 0)
            QSKIP("only the administrator can give a file to another account");
        StoreFixture f;
        writeStore(f);
        leaveOwnLog(f.path(), {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        constexpr uid_t nobody = 65534;
        const QByteArray name = QFile::encodeName(f.path());
        const QString folder = QFileInfo(f.path()).absolutePath();
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0755) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody, nobody) == 0);
        QVERIFY(::chmod(name.constData(), 0664) == 0);
        const char *const aclName = "system.posix_acl_access";
        QByteArray acl;
        if (accessList) {
            // Version 2; the owner, the account nobody and the mask rw-, the group and others r--.
            const struct
            {
                quint16 tag, permissions;
                quint32 id;
            } entries[] = {
                {0x01, 6, ~0u}, {0x02, 6, nobody}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
            acl = QByteArray(4, '\0');
            qToLittleEndian<quint32>(2, acl.data());
            for (const auto &entry : entries) {
                QByteArray packed(8, '\0');
                qToLittleEndian<quint16>(entry.tag, packed.data());
                qToLittleEndian<quint16>(entry.permissions, packed.data() + 2);
                qToLittleEndian<quint32>(entry.id, packed.data() + 4);
                acl += packed;
            }
            if (::setxattr(name.constData(), aclName, acl.constData(), size_t(acl.size()), 0) != 0)
                QSKIP("this disk keeps no access lists");
        } else {
            QVERIFY(::chown(name.constData(), nobody, nobody) == 0);
        }
        QVERIFY(contentsAt(f.path()).contains(QStringLiteral("Logged")));
        QCOMPARE(backupSets(f.path()).size(), 1); // a copy took the store's place
        const QFileInfo store(f.path());
        QCOMPARE(store.ownerId(), accessList ? 0u : nobody);
        QCOMPARE(store.groupId(), accessList ? 0u : nobody);
        if (accessList) {
            QByteArray now(256, '\0');
            const ssize_t length =
                ::getxattr(name.constData(), aclName, now.data(), size_t(now.size()));
            now.truncate(length > 0 ? qsizetype(length) : 0);
            QCOMPARE(now.toHex(), acl.toHex());
        }
        // The account still writes it.
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.setChildProcessModifier([] {
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
        });
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--open-and-write"), f.path(), QStringLiteral("Theirs")});
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(contentsAt(f.path()).contains(QStringLiteral("Theirs")));
    }

    // A store file mounted in its place (a container's volume of one file) cannot be replaced
    // by a checked copy: the log beside it waits, unapplied, and the store is read as its file
    // holds it, rather than not at all. Such a start keeps no backup and removes none: a
    // backup kept before, the only copy of a log set aside then, stays through every start.
    void storeMountedInItsPlace()
    {
        StoreFixture f;
        writeStore(f);
        const QByteArray setAside = layAnotherStoresLog(f.path());
        if (QTest::currentTestFailed())
            return;
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Quorvel set the "
                                                                          "write-ahead log .*")));
        QCOMPARE(contentsAt(f.path()), ownerContents);
        const QList<QStringList> before = backupSets(f.path());
        QCOMPARE(before, QList<QStringList>{{"CoreDataModel.sqlite-wal"}});
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        const QStringList sets = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        leaveOwnLog(f.path(), {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        const QByteArray name = QFile::encodeName(f.path());
        if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("no file can be mounted here");
        const std::unique_ptr<const char, void (*)(const char *)> unmount(
            name.constData(), [](const char *mounted) { ::umount2(mounted, MNT_DETACH); });
        for (int start = 0; start < 4; ++start) {
            expectReadOnlyAlone(f.path(), start % 2 == 1,
                                QStringLiteral("could not take its place"));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), sets);
        }
        QCOMPARE(backupSets(f.path()), before);
        QCOMPARE(
            bytesOf(backupDir + u'/' + sets.first() + QStringLiteral("/CoreDataModel.sqlite-wal")),
            setAside);
    }

    // A store this account may only read, with another store's log beside it: nothing
    // beside it is applied, not even to a copy, and it reads as its file alone holds it.
    // Run as another account when the test runs as the administrator (who may write anything).
    void readOnlyStoreWithAnotherStoresLog()
    {
        StoreFixture f;
        writeStore(f);
        layAnotherStoresLog(f.path());
        if (QTest::currentTestFailed())
            return;
        const QString folder = QFileInfo(f.path()).absolutePath();
        // The folder is the reader's, so that SQLite could make the log's index in it.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0755) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(folder).constData(), StoreFixture::unprivileged,
                            StoreFixture::unprivileged) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.path()).constData(), 0444) == 0);
        const QStringList before = filesOf(f.path());
        QProcess child;
        StoreFixture::runUnprivileged(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--print-contents"), f.path()});
        QVERIFY(child.waitForFinished(30000));
        ::chmod(QFile::encodeName(f.path()).constData(), 0644);
        const QString messages = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(child.exitCode() == 0, qPrintable(messages));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QStringLiteral("read-only|") + ownerContents.join(u'|'));
        QVERIFY2(messages.contains(QStringLiteral("is read-only: the journal or write-ahead log "
                                                  "beside it is not applied")),
                 qPrintable(messages));
        QCOMPARE(filesOf(f.path()), before);
        QVERIFY(!QFileInfo::exists(f.path() + QStringLiteral("-shm")));
        QCOMPARE(backupSets(f.path()), QList<QStringList>());
    }

    // The program opening its store again while it is open (a worker's read beside the
    // window's): the log beside it is the open store's own, so no later opening settles it
    // under the open one, and what the first writes after them is there at the next start.
    void openedAgainWhileOpen_data()
    {
        QTest::addColumn<bool>("onAWorker");
        QTest::newRow("opened here") << false;
        QTest::newRow("read on a worker") << true;
    }

    void openedAgainWhileOpen()
    {
        QFETCH(bool, onAWorker);
        StoreFixture f;
        f.store->createClient(StoreFixture::client(QStringLiteral("Before")));
        std::vector<std::unique_ptr<CoreDataManager>> again;
        for (int opening = 0; opening < 3; ++opening) {
            again.push_back(openStore(f.path(), onAWorker));
            QVERIFY(again.back()->isOpen());
            QVERIFY(!again.back()->isReadOnly());
        }
        f.store->createClient(StoreFixture::client(QStringLiteral("After")));
        again.clear();
        f.store.reset();
        const QStringList contents = contentsAt(f.path());
        QVERIFY2(contents.contains(QStringLiteral("Before")), qPrintable(contents.join(u'|')));
        QVERIFY2(contents.contains(QStringLiteral("After")), qPrintable(contents.join(u'|')));
        QCOMPARE(backupSets(f.path()), QList<QStringList>());
    }

    // A store read as its file alone holds it (another store's log beside it, nowhere to keep
    // the log aside) holds no lock: opened again meanwhile, the log is still no open
    // connection's own, so the second opening reads the file alone as well, and neither
    // applies the log to the store.
    void openedAgainWhileReadAlone()
    {
        QFETCH(bool, onAWorker);
        StoreFixture f;
        writeStore(f);
        StoreFixture other;
        writeStore(other);
        const QByteArray fileBefore = bytesOf(f.path());
        QByteArray log;
        {
            CoreDataManager store(other.path());
            QVERIFY(store.isOpen());
            store.createClient(StoreFixture::client(QStringLiteral("Written elsewhere")));
            log = bytesOf(other.path() + QStringLiteral("-wal"));
        }
        QVERIFY(!log.isEmpty());
        writeBytes(f.path() + QStringLiteral("-wal"), log);
        QFile::remove(f.path() + QStringLiteral("-shm"));
        writeBytes(QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore"),
                   "a file of the user's");
        const QStringList before = filesOf(f.path());
        const QRegularExpression readAlone(
            QStringLiteral("^The store .* is opened read-only, as its file holds it: .*"
                           "could not first be kept aside"));
        QTest::ignoreMessage(QtInfoMsg, readAlone);
        const std::unique_ptr<CoreDataManager> first = openStore(f.path(), onAWorker);
        QVERIFY(first->isReadOnly());
        QCOMPARE(contentsOf(*first).join(u'|'), ownerContents.join(u'|'));
        for (int opening = 0; opening < 2; ++opening) {
            QTest::ignoreMessage(QtInfoMsg, readAlone);
            const std::unique_ptr<CoreDataManager> again = openStore(f.path(), onAWorker);
            QVERIFY(again->isOpen());
            QCOMPARE(contentsOf(*again).join(u'|'), ownerContents.join(u'|'));
            QVERIFY(again->isReadOnly());
        }
        QCOMPARE(contentsOf(*first).join(u'|'), ownerContents.join(u'|'));
        QCOMPARE(filesOf(f.path()), before);
        QCOMPARE(bytesOf(f.path()), fileBefore);
    }

    void openedAgainWhileReadAlone_data() { openedAgainWhileOpen_data(); }

    // Openings that start at once on a store with a crash log beside it, in one program or in
    // several: one settles the log, the others wait for it and open what took the store's
    // place, so every write of each is there at the next start.
    void startsAtOnceOnACrashLog_data()
    {
        QTest::addColumn<bool>("programs");
        QTest::newRow("threads of one program") << false;
        QTest::newRow("programs") << true;
    }

    void startsAtOnceOnACrashLog()
    {
        QFETCH(bool, programs);
        StoreFixture f;
        writeStore(f);
        f.store.reset();
        QStringList written;
        for (int round = 0; round < 6; ++round) {
            written << QStringLiteral("Logged %1").arg(round);
            leaveOwnLog(f.path(), {written.last()});
            if (QTest::currentTestFailed())
                return;
            QStringList names;
            for (int opening = 0; opening < 3; ++opening)
                names << QStringLiteral("Round %1 opening %2").arg(round).arg(opening);
            written << names;
            if (programs) {
                std::vector<std::unique_ptr<QProcess>> children;
                for (const QString &name : std::as_const(names)) {
                    children.push_back(std::make_unique<QProcess>());
                    children.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    children.back()->start(QCoreApplication::applicationFilePath(),
                                           {QStringLiteral("--open-and-write"), f.path(), name});
                }
                for (const auto &child : children) {
                    QVERIFY(child->waitForFinished(60000));
                    QCOMPARE(child->exitCode(), 0);
                }
                continue;
            }
            std::atomic<int> ready{0};
            std::atomic<int> refused{0};
            auto start = [&](const QString &name) {
                ++ready;
                while (ready < 3)
                    std::this_thread::yield();
                if (openAndWrite(f.path(), name) != 0)
                    ++refused;
            };
            std::vector<std::thread> starts;
            for (const QString &name : std::as_const(names))
                starts.emplace_back(start, name);
            for (std::thread &opening : starts)
                opening.join();
            QCOMPARE(refused.load(), 0);
        }
        const QStringList contents = contentsAt(f.path());
        for (const QString &name : std::as_const(written))
            QVERIFY2(contents.contains(name), qPrintable(name + u' ' + contents.join(u'|')));
        QVERIFY(backupSets(f.path()).size() <= 3);
    }

    // While a start settles a crash log, no other program may read or write the store: SQLite
    // there finds it locked from the settle's first look until the copy has taken its place,
    // whatever the start reads of the store's file meanwhile (its head, its bytes for the copy).
    // The settle is held at the backups' lock, once its copy is checked.
    void otherProgramLockedOutWhileSettling()
    {
        StoreFixture f;
        writeStore(f);
        f.store.reset();
        leaveOwnLog(f.path(), {QStringLiteral("Logged before")});
        if (QTest::currentTestFailed())
            return;
        const QString kept = StoreInternals::backupFolder(f.path());
        QVERIFY(QDir().mkpath(kept));
        auto backups = std::make_unique<QLockFile>(kept + QStringLiteral("/.lock"));
        QVERIFY(backups->tryLock(0));
        const QFileInfo file(f.path());
        const QString work =
            file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral("-check");
        std::atomic<int> opened{-1};
        std::thread start(
            [&] { opened = openAndWrite(f.path(), QStringLiteral("Written after")); });
        const auto joined = qScopeGuard([&] {
            backups.reset();
            start.join();
        });
        QTRY_VERIFY(QFileInfo(work).isDir());
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--try-writing"), f.path()});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(),
                 QStringLiteral("busy"));
        QVERIFY(QFileInfo(work).isDir()); // the settle was still on
        backups.reset();
        QTRY_COMPARE_WITH_TIMEOUT(opened.load(), 0, 30000);
        const QStringList contents = contentsAt(f.path());
        for (const QString &name :
             {QStringLiteral("Logged before"), QStringLiteral("Written after")})
            QVERIFY2(contents.contains(name), qPrintable(name + u' ' + contents.join(u'|')));
    }

    // A program killed again and again while it writes: every write it confirmed is there at
    // the next start, whatever the log beside the store held when it died.
    void killedWhileWriting()
    {
        StoreFixture f;
        writeStore(f);
        qint64 confirmed = 0;
        for (int cycle = 0; cycle < 12; ++cycle) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--write-until-killed"), f.path()});
            QVERIFY(child.waitForStarted());
            // Killed after a number of confirmed writes that differs from cycle to cycle.
            const int until = 5 + (cycle * 7) % 23;
            QByteArray output;
            while (output.count('\n') < until && child.state() == QProcess::Running) {
                child.waitForReadyRead(1000);
                output += child.readAllStandardOutput();
            }
            child.kill();
            QVERIFY(child.waitForFinished());
            output += child.readAllStandardOutput();
            const QList<QByteArray> lines = output.split('\n');
            for (const QByteArray &line : lines) {
                if (line.startsWith("written "))
                    confirmed = std::max(confirmed, line.mid(8).toLongLong());
            }
            QVERIFY2(output.count('\n') >= until, output.constData());
            CoreDataManager store(f.path());
            QVERIFY(store.isOpen());
            QVERIFY2(store.fetchClients().size() >= 2 + confirmed,
                     qPrintable(QStringLiteral("%1 clients, %2 confirmed")
                                    .arg(store.fetchClients().size())
                                    .arg(confirmed)));
        }
        QVERIFY(backupSets(f.path()).size() <= 3);
    }

    // A stored profile picture larger than any pick can make is no logo: the store opens
    // without reading it into memory, and the profile shows no logo. One within the limit is
    // read as it is.
    void oversizedStoredPicture_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("a logo") << qint64(4096) << true;
        QTest::newRow("one byte past any pick")
            << qint64(CoreDataManager::maxProfileImageBytes + 1) << false;
    }

    void oversizedStoredPicture()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, read);
        StoreFixture f;
        writeStore(f);
        // Written by a process of its own, so that this one's memory is only the read's.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--store-picture"), f.path(), QString::number(bytes)});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        if (!read)
            QTest::ignoreMessage(
                QtInfoMsg,
                QRegularExpression(
                    QStringLiteral("^The stored profile picture \\(%1 bytes\\) .* not read")
                        .arg(bytes)));
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        {
            CoreDataManager store(f.path());
            QVERIFY(store.isOpen());
            QVERIFY(store.fetchBusinessProfile());
            QCOMPARE(store.fetchBusinessProfile()->hasImage(), read);
            if (read)
                QCOMPARE(store.fetchBusinessProfile()->imageData().size(), bytes);
            QCOMPARE(store.fetchBusinessProfile()->ownerNameText(), QStringLiteral("Atelier Nord"));
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // The peak of the process's memory, in KiB: it grows by no more than a small part of
        // the picture.
        if (!read)
            QVERIFY2(after.ru_maxrss - before.ru_maxrss < bytes / 1024 / 4,
                     qPrintable(QStringLiteral("the peak grew by %1 KiB")
                                    .arg(after.ru_maxrss - before.ru_maxrss)));
    }

    // A link standing where the backups go leads elsewhere: nothing is removed through it
    // at a clean open, and no copy is written through it; a log then waits, unapplied, and
    // the store is read as its file holds it.
    void backupFolderThatIsASymlink()
    {
        StoreFixture f;
        writeStore(f);
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        writeBytes(elsewhere + QStringLiteral("/precious.txt"), "the owner's");
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        QVERIFY(QFile::link(elsewhere, backupDir));

        QCOMPARE(contentsAt(f.path()), ownerContents);
        QVERIFY(QFileInfo(backupDir).isSymLink());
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
            expectReadOnlyAlone(f.path(), onAWorker,
                                QStringLiteral("could not first be kept aside"));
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
            // Written as the program writes: the write counts itself in the identity row.
            for (const char *sql :
                 {"BEGIN", "UPDATE store_identity SET writes = writes + 1",
                  "INSERT INTO client (client_name) VALUES ('After the crash')", "COMMIT"})
                QVERIFY(QSqlQuery(db).exec(QString::fromLatin1(sql)));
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
        const QStringList olderStore = {
            "DROP INDEX invoice_client", "DROP INDEX invoice_item_item",
            "DROP INDEX client_hidden",  "DROP INDEX item_service_hidden",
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
            // Through the VFS of the store's file, which lets SQLite reach no other file.
            const QString elsewhere = f.dir.filePath(QStringLiteral("attached.sqlite"));
            {
                QSqlQuery attach(db);
                QVERIFY(
                    !attach.exec(QStringLiteral("ATTACH DATABASE '%1' AS other").arg(elsewhere)));
            }
            QVERIFY(!QFileInfo::exists(elsewhere));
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

    // Whether another program has the store open is SQLite's to say, not a guess from a lock
    // byte: a process holding a read lock on a byte SQLite locks (the pending, the reserved,
    // the first and last of the shared ones) is a connection to SQLite, and the store is read
    // as its file holds it, read-only, with the reason; a lock on a byte beside them, or on
    // the log index's "open" byte alone, is none, and what lies beside the store is settled
    // as ever. Held by this account or another; whatever lies beside the store (its own
    // journal naming a file of the owner's as its super-journal, another store's journal or
    // log), the owner's file and the store's documents stay as they were.
    void lockHeldOnTheStore_data()
    {
        QTest::addColumn<QString>("laid");
        QTest::addColumn<QString>("lockedFile"); // the suffix of the file locked
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("sqlites"); // a byte SQLite locks on the store file
        QTest::addColumn<bool>("anotherAccount");
        const struct
        {
            const char *what, *suffix;
            qint64 offset;
            bool sqlites;
        } locks[] = {
            {"the pending byte", "", 0x40000000, true},
            {"the reserved byte", "", 0x40000001, true},
            {"the first shared byte", "", 0x40000002, true},
            {"the last shared byte", "", 0x400001FF, true},
            {"the byte beside them", "", 0x40000200, false},
            {"the log index's open byte", "-shm", 128, false},
        };
        for (const char *laid : {"its own journal naming a super-journal",
                                 "another store's journal", "another store's log"}) {
            for (const auto &lock : locks) {
                for (const bool another : {false, true})
                    QTest::addRow("%s, %s%s", laid, lock.what, another ? ", another account" : "")
                        << QString::fromLatin1(laid) << QString::fromLatin1(lock.suffix)
                        << lock.offset << lock.sqlites << another;
            }
        }
    }

    void lockHeldOnTheStore()
    {
        QFETCH(QString, laid);
        QFETCH(QString, lockedFile);
        QFETCH(qint64, offset);
        QFETCH(bool, sqlites);
        QFETCH(bool, anotherAccount);
        if (anotherAccount && ::geteuid() != 0)
            QSKIP("only the administrator can run a child as another account");
        StoreFixture f;
        writeStore(f);
        const QString thesis = f.dir.filePath(QStringLiteral("home/Documents/thesis.odt"));
        QVERIFY(QDir().mkpath(QFileInfo(thesis).absolutePath()));
        QByteArray owners;
        for (int i = 0; owners.size() < 300 * 1024; ++i)
            owners += "Chapter " + QByteArray::number(i) + ": the owner's own words. ";
        writeBytes(thesis, owners);
        QString suffix = QStringLiteral("-journal");
        if (laid.startsWith(u"its own journal")) {
            runDyingWriter(QStringLiteral("--die-writing"), f.path());
            JournalFiles::nameSuperJournal(f.path() + suffix, QFile::encodeName(thesis));
        } else if (laid == u"another store's journal") {
            StoreFixture other;
            writeStore(other);
            {
                CoreDataManager store(other.path());
                store.createClient(StoreFixture::client(QStringLiteral("Other's client")));
            }
            runDyingWriter(QStringLiteral("--die-writing"), other.path());
            QVERIFY(QFile::copy(other.path() + suffix, f.path() + suffix));
        } else {
            suffix = QStringLiteral("-wal");
            layAnotherStoresLog(f.path());
        }
        if (lockedFile == u"-shm")
            writeBytes(f.path() + lockedFile, QByteArray(32768, '\0'));
        if (QTest::currentTestFailed())
            return;
        const QByteArray beside = bytesOf(f.path() + suffix);
        const QByteArray file = bytesOf(f.path());
        const QStringList alone = contentsAlone(f.path(), f.dir.filePath(QStringLiteral("alone")));
        QVERIFY(!alone.contains(QStringLiteral("Other's client")));

        // The holder of the lock: a process of its own, which needs to read the file only.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(QFileInfo(f.path()).absolutePath()).constData(), 0755) ==
                0);
        QVERIFY(::chmod(QFile::encodeName(f.path() + lockedFile).constData(), 0644) == 0);
        const LockHolder holder(f.path() + lockedFile, offset, anotherAccount);
        QVERIFY(holder.held());
        QTest::ignoreMessage(
            QtInfoMsg,
            QRegularExpression(sqlites ? QStringLiteral("^The store .* is opened read-only, as "
                                                        "its file holds it: another program has "
                                                        "it open")
                                       : QStringLiteral("^Quorvel set the (journal|write-ahead "
                                                        "log) beside the store .* aside in "
                                                        ".*KeptStore")));
        {
            CoreDataManager store(f.path());
            QVERIFY(store.isOpen());
            QCOMPARE(store.isReadOnly(), sqlites);
            QCOMPARE(contentsOf(store), alone);
        }
        QCOMPARE(bytesOf(thesis), owners);
        if (sqlites) {
            // Nothing beside the store was touched, nor the store itself.
            QCOMPARE(bytesOf(f.path() + suffix), beside);
            QCOMPARE(bytesOf(f.path()), file);
            QCOMPARE(backupSets(f.path()), QList<QStringList>());
        } else {
            QVERIFY(!QFileInfo::exists(f.path() + suffix));
            QCOMPARE(backupSets(f.path()),
                     QList<QStringList>{{QStringLiteral("CoreDataModel.sqlite") + suffix}});
        }
    }

    // A real second connection of SQLite's holding the store open: in write-ahead mode the
    // log is its own, and SQLite shares it with the store's connection (nothing of it is
    // moved, backed up or played back by the start); in the middle of a write in rollback
    // mode, the journal is its own, and the store is read as its file holds it, read-only,
    // with the reason, the journal left as it is.
    void secondConnectionHoldsTheStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("write-ahead") << "write-ahead";
        QTest::newRow("rollback, in the middle of a write") << "rollback";
    }

    void secondConnectionHoldsTheStore()
    {
        QFETCH(QString, mode);
        StoreFixture f;
        writeStore(f);
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold-open"), f.path(), mode});
        QVERIFY(other.waitForStarted());
        const std::unique_ptr<QProcess, void (*)(QProcess *)> release(&other, [](QProcess *p) {
            p->closeWriteChannel();
            if (!p->waitForFinished(10000))
                p->kill();
        });
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("held"));
        const QString suffix =
            mode == u"write-ahead" ? QStringLiteral("-wal") : QStringLiteral("-journal");
        const QByteArray beside = bytesOf(f.path() + suffix);
        QVERIFY(!beside.isEmpty());
        const QByteArray file = bytesOf(f.path());
        if (mode == u"rollback")
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^The store .* is opened read-only, as its file holds it: "
                                     "another program has it open")));
        {
            CoreDataManager store(f.path());
            QVERIFY(store.isOpen());
            QCOMPARE(store.isReadOnly(), mode == u"rollback");
            QCOMPARE(contentsOf(store).contains(QStringLiteral("Held open")),
                     mode == u"write-ahead");
        }
        QCOMPARE(backupSets(f.path()), QList<QStringList>());
        if (mode == u"rollback") {
            QCOMPARE(bytesOf(f.path() + suffix), beside);
            QCOMPARE(bytesOf(f.path()), file);
        } else {
            QVERIFY(QFileInfo::exists(f.path() + suffix));
        }
    }

    // A file beside the store that is no regular file (a FIFO, a socket, a folder, a device)
    // at the name of its journal, its log or the log's index: SQLite may not open it (a FIFO
    // would have the start wait for ever). The store is read at once as its file holds it,
    // read-only, with a line naming the file; the file stays. Run in a child, so that a start
    // that waits is ended.
    void notRegularBesideTheStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("suffix");
        for (const char *kind : {"a FIFO", "a socket", "a folder", "a device"}) {
            for (const char *suffix : {"-journal", "-wal", "-shm"})
                QTest::addRow("%s as %s", kind, suffix) << kind << suffix;
        }
    }

    void notRegularBesideTheStore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, suffix);
        StoreFixture f;
        writeStore(f);
        const QString beside = f.path() + suffix;
        const QByteArray name = QFile::encodeName(beside);
        if (kind == u"a FIFO") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"a socket") {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(socket >= 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int bound =
                ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
            ::close(socket);
            QCOMPARE(bound, 0);
        } else if (kind == u"a folder") {
            QVERIFY(QDir().mkdir(beside));
        } else if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
            QSKIP("no device can be made here");
        }
        const QByteArray before = bytesOf(f.path());
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--print-contents"), f.path()});
        const bool ended = child.waitForFinished(20000);
        if (!ended)
            child.kill();
        child.waitForFinished();
        QVERIFY2(ended, "the start waited on the file");
        const QString messages = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(child.exitCode() == 0, qPrintable(messages));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QStringLiteral("read-only|") + ownerContents.join(u'|'));
        QVERIFY2(messages.contains(QStringLiteral("is opened read-only, as its file holds it: ") +
                                   beside + QStringLiteral(" beside it is no regular file")),
                 qPrintable(messages));
        QCOMPARE(bytesOf(f.path()), before);
        struct stat found = {};
        QCOMPARE(::lstat(name.constData(), &found), 0);
        QVERIFY(!S_ISREG(found.st_mode));
    }

    // SQLite meets a link at a name it keeps beside the store (made after the start's look at
    // them) only through the VFS of the store's file, which refuses it: no write reaches the
    // owner's file the link leads to.
    void linkBesideTheStoreMetBySqlite()
    {
        StoreFixture f;
        writeStore(f);
        const QString real = StoreInternals::realStoreFile(f.path());
        const QString thesis = f.dir.filePath(QStringLiteral("thesis.odt"));
        writeBytes(thesis, "the owner's own words");
        QVERIFY(QFile::link(thesis, real + QStringLiteral("-wal")));
        StoreInternals::StoreVfs &vfs = StoreInternals::StoreVfs::of(real);
        QVERIFY(vfs.name());
        vfs.takeRefused();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(vfs.uri(false).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr),
                 SQLITE_OK);
        const bool written = sqlite3_exec(db, "INSERT INTO client (client_name) VALUES ('Through')",
                                          nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        QVERIFY(!written);
        QCOMPARE(vfs.takeRefused(), real + QStringLiteral("-wal"));
        QCOMPARE(bytesOf(thesis), QByteArray("the owner's own words"));
        QVERIFY(QFileInfo(real + QStringLiteral("-wal")).isSymLink());
    }

    // A data folder reached through a linked parent: SQLite names the store by its folder with
    // every link resolved, which is the name the store's VFS lets it have. A new store is made
    // there, and its own crash log applies.
    void storeThroughALinkedParent()
    {
        StoreFixture f;
        f.store.reset();
        const QString target = f.dir.filePath(QStringLiteral("synced"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(target, f.dir.filePath(QStringLiteral("linked"))));
        const QString path = f.dir.filePath(QStringLiteral("linked/data/CoreDataModel.sqlite"));
        {
            CoreDataManager store(path);
            QVERIFY(store.isOpen());
            QVERIFY(!store.isReadOnly());
            store.createClient(StoreFixture::client(QStringLiteral("First")));
        }
        leaveOwnLog(path, {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        PrintedLines printed;
        QCOMPARE(contentsAt(path), QStringList({"First", "Logged"}));
        QCOMPARE(printed.aboutFilesBeside(), QStringList());
        QCOMPARE(backupSets(path).size(), 1);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    }

    // A start whose checked copy cannot take the store's place changes nothing: the newest
    // three backups it found stay, all of them (none is removed before the copy has taken the
    // store's place).
    void replaceFailingKeepsEveryBackup()
    {
        StoreFixture f;
        writeStore(f);
        for (int session = 1; session <= StoreInternals::backupsKept; ++session) {
            leaveOwnLog(f.path(), {QStringLiteral("Session %1").arg(session)});
            if (QTest::currentTestFailed())
                return;
            QVERIFY(contentsAt(f.path()).contains(QStringLiteral("Session %1").arg(session)));
        }
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        const QStringList sets = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), StoreInternals::backupsKept);
        leaveOwnLog(f.path(), {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        const QByteArray name = QFile::encodeName(f.path());
        if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("no file can be mounted here");
        const std::unique_ptr<const char, void (*)(const char *)> unmount(
            name.constData(), [](const char *mounted) { ::umount2(mounted, MNT_DETACH); });
        expectReadOnlyAlone(f.path(), false, QStringLiteral("could not take its place"));
        QCOMPARE(QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), sets);
    }

    // Set-asides keep backups as applied logs do: four in a row leave the newest three.
    void setAsidesInARowKeepThree()
    {
        StoreFixture f;
        writeStore(f);
        QList<QByteArray> logs;
        for (int start = 0; start < StoreInternals::backupsKept + 1; ++start) {
            logs << layAnotherStoresLog(f.path());
            if (QTest::currentTestFailed())
                return;
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                                "^Quorvel set the write-ahead log .* aside")));
            QCOMPARE(contentsAt(f.path()), ownerContents);
        }
        const QList<QStringList> sets = backupSets(f.path());
        QCOMPARE(sets.size(), StoreInternals::backupsKept);
        const QString backupDir = QFileInfo(f.path()).absolutePath() + QStringLiteral("/KeptStore");
        const QString newest =
            QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).last();
        QCOMPARE(bytesOf(backupDir + u'/' + newest + QStringLiteral("/CoreDataModel.sqlite-wal")),
                 logs.last());
    }

    // One judgement for a plain open and for the check after a crash: a store whose plain open
    // passes (a NULL crafted into a column that allows none, which the program reads as it
    // reads 0) is not refused when its own crash log lies beside it; the log applies.
    void crashLogOverValuesAPlainOpenReads()
    {
        StoreFixture f;
        writeStore(f);
        rebuildTable(f.path(), QStringLiteral("client"),
                     QStringLiteral("hidden INTEGER NOT NULL DEFAULT 0"),
                     QStringLiteral("hidden INTEGER DEFAULT 0"), true);
        execAt(f.path(), {QStringLiteral("UPDATE client SET hidden = NULL"
                                         " WHERE client_name = 'Vik'")});
        rebuildTable(f.path(), QStringLiteral("client"), QStringLiteral("hidden INTEGER DEFAULT 0"),
                     QStringLiteral("hidden INTEGER NOT NULL DEFAULT 0"), true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(contentsAt(f.path()), ownerContents);
        leaveOwnLog(f.path(), {QStringLiteral("Logged")});
        if (QTest::currentTestFailed())
            return;
        PrintedLines printed;
        const QStringList contents = contentsAt(f.path());
        QVERIFY2(contents.contains(QStringLiteral("Vik")) &&
                     contents.contains(QStringLiteral("Logged")),
                 qPrintable(contents.join(u'|')));
        QCOMPARE(printed.aboutFilesBeside(), QStringList());
        QCOMPARE(backupSets(f.path()).size(), 1);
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

// The children of filesBesideTheStore(): a writer dying in the middle of a transaction that
// SQLite has begun to write into the file (its rollback journal then lies beside it).
int dieWriting(const QString &path, bool creating, bool counting)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return 1;
    QStringList statements = {"PRAGMA journal_mode = DELETE", "PRAGMA cache_size = 4", "BEGIN"};
    if (creating) {
        for (const QStringList &step : StoreInternals::migrations())
            statements << step;
    }
    if (counting)
        statements << "UPDATE store_identity SET writes = writes + 1";
    statements << "INSERT INTO client (client_name) SELECT 'Spilled ' || hex(randomblob(1500))"
                  " FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                  " WHERE i < 400) SELECT i FROM n)";
    if (creating)
        statements
            << QStringLiteral("PRAGMA user_version = %1").arg(CoreDataManager::schemaVersion());
    for (const QString &sql : statements) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
            return 1;
        }
    }
    std::fflush(stdout);
    ::_exit(0); // in the middle of the transaction
}

// The child of killedWhileWriting(): writes until it is killed, saying each write it made.
int writeUntilKilled(const QString &path)
{
    CoreDataManager store(path);
    if (!store.isOpen())
        return 1;
    qint64 written = store.fetchClients().size() - 2;
    for (;;) {
        store.createClient(StoreFixture::client(QStringLiteral("Kill %1").arg(written)));
        std::printf("written %lld\n", static_cast<long long>(++written));
        std::fflush(stdout);
    }
}

// An opening of startsAtOnceOnACrashLog(): the store opened for writing, and one client.
int openAndWrite(const QString &path, const QString &name)
{
    CoreDataManager store(path);
    if (!store.isOpen() || store.isReadOnly())
        return 1;
    store.createClient(StoreFixture::client(name));
    return 0;
}

// The child of oversizedStoredPicture(): stores a profile picture of the size given.
int storePicture(const QString &path, qint64 bytes)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return 1;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "UPDATE business_profile SET image = zeroblob(?1)", -1, &statement,
                       nullptr);
    sqlite3_bind_int64(statement, 1, bytes);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done && sqlite3_changes(db) == 1 && sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

// The child of readOnlyStoreWithAnotherStoresLog(): what the store shows.
int printContents(const QString &path)
{
    CoreDataManager store(path);
    std::printf("%s|%s\n", store.isReadOnly() ? "read-only" : "writable",
                qPrintable(contentsOf(store).join(u'|')));
    return 0;
}

// The child of LockHolder: a read lock on one byte of the file, held until its input ends.
int holdLock(const QString &path, qint64 offset)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    if (descriptor < 0 || ::fcntl(descriptor, F_SETLK, &lock) != 0)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char ignored = 0;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    return 0;
}

// The child of secondConnectionHoldsTheStore(): a connection of SQLite's own, holding the
// store open after a write in write-ahead mode, or in the middle of one in rollback mode,
// until its input ends.
int holdOpen(const QString &path, const QString &mode)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return 1;
    const bool logged = mode == u"write-ahead";
    const QStringList statements =
        logged ? QStringList{"PRAGMA wal_autocheckpoint = 0",
                             "INSERT INTO client (client_name) VALUES ('Held open')"}
               : QStringList{"PRAGMA journal_mode = DELETE", "BEGIN",
                             "UPDATE store_identity SET writes = writes + 1",
                             "INSERT INTO client (client_name) VALUES ('Held open')"};
    for (const QString &sql : statements) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
            return 1;
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    char ignored = 0;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    if (!logged)
        sqlite3_exec(db, "ROLLBACK; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

// The child of otherProgramLockedOutWhileSettling(): another program trying, again and again
// for a moment, to begin a write on the store through SQLite's own file layer; "busy" when
// SQLite answered so each time.
int tryWriting(const QString &path)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (begun != SQLITE_BUSY) {
            std::printf("%s\n", sqlite3_errstr(begun));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("busy\n");
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--open-without-threads") == 0)
        return openWithoutThreads(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 &&
        (qstrcmp(argv[1], "--die-writing") == 0 || qstrcmp(argv[1], "--die-writing-plainly") == 0 ||
         qstrcmp(argv[1], "--die-creating") == 0))
        return dieWriting(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "--die-creating") == 0,
                          qstrcmp(argv[1], "--die-writing-plainly") != 0);
    if (argc == 4 && qstrcmp(argv[1], "--store-picture") == 0)
        return storePicture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    if (argc == 4 && qstrcmp(argv[1], "--open-and-write") == 0)
        return openAndWrite(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--try-writing") == 0)
        return tryWriting(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--print-contents") == 0)
        return printContents(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    if (argc == 4 && qstrcmp(argv[1], "--hold-open") == 0)
        return holdOpen(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestStoreFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storefiles.moc"
