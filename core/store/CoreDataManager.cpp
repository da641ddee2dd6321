#include "CoreDataManager.h"

#include "StoreConnection.h"
#include "StoreLogs.h"
#include "StoreReader.h"
#include "StoreSchema.h"
#include "StoreTransaction.h"
#include "StoreUse.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <optional>

using namespace StoreInternals;

namespace {

CoreDataManager *&sharedStore()
{
    static CoreDataManager *store = nullptr;
    return store;
}

} // namespace

CoreDataManager *CoreDataManager::shared()
{
    CoreDataManager *&store = sharedStore();
    if (!store)
        store = new CoreDataManager(defaultDatabasePath());
    return store;
}

CoreDataManager *CoreDataManager::openSharedInBackground()
{
    CoreDataManager *&store = sharedStore();
    if (!store) {
        store = openInBackground(defaultDatabasePath());
        // The process-wide store lives on to the end: the application's end waits for its
        // read, so that nothing of the read runs while the program is taken down.
        qAddPostRoutine([] {
            if (CoreDataManager *shared = sharedStore())
                shared->waitForReader();
        });
    }
    return store;
}

void CoreDataManager::closeShared()
{
    if (CoreDataManager *store = sharedStore()) {
        store->waitForReader();
        closeConnection(store->m_connectionName);
    }
}

QString CoreDataManager::defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/CoreDataModel.sqlite");
}

int CoreDataManager::schemaVersion()
{
    return int(migrations().size());
}

CoreDataManager::CoreDataManager(const QString &databasePath, QObject *parent)
    : QObject(parent), m_path(databasePath),
      m_connectionName(QStringLiteral("quorvel-store-%1").arg(quintptr(this), 0, 16))
{
    Reader reader(m_path, m_connectionName);
    Rows rows = reader.open(false);
    if (rows.error) {
        adoptRows(rows);
        return;
    }
    Catalogue catalogue = reader.readCatalogue(true);
    if (catalogue.error) {
        reader.close();
        adoptCatalogue(catalogue);
        return;
    }
    adoptRows(rows);
    adoptCatalogue(catalogue);
    if (m_readOnly)
        printReadOnly(m_path);
}

CoreDataManager *CoreDataManager::openInBackground(const QString &databasePath, QObject *parent)
{
    return new CoreDataManager(databasePath, InBackground{}, parent);
}

CoreDataManager::CoreDataManager(const QString &databasePath, InBackground, QObject *parent)
    : QObject(parent), m_path(databasePath),
      m_connectionName(QStringLiteral("quorvel-store-%1").arg(quintptr(this), 0, 16)),
      m_opening(std::make_shared<Opening>())
{
    // The destructor waits for the worker to finish, so the store outlives every call
    // the worker queues for it.
    auto read = [opening = m_opening, store = this, path = m_path,
                 name = m_connectionName + QStringLiteral("-reader")] {
        std::optional<Reader> reader;
        bool rowsHanded = false;
        bool catalogueHanded = false;
        try {
            reader.emplace(path, name);
            Rows rows = reader->open(true);
            const bool refused = rows.error.has_value();
            if (!refused && rows.readOnly)
                printReadOnly(path);
            opening->hand(opening->rows, std::move(rows), opening->rowsRead);
            rowsHanded = true;
            QMetaObject::invokeMethod(
                store, [store] { store->joinRows(); }, Qt::QueuedConnection);
            Catalogue catalogue;
            if (!refused) {
                catalogue = reader->readCatalogue(false);
                reader->close();
            }
            opening->hand(opening->catalogue, std::move(catalogue), opening->catalogueRead);
            catalogueHanded = true;
            QMetaObject::invokeMethod(
                store, [store] { store->joinCatalogue(); }, Qt::QueuedConnection);
        } catch (...) {
            // Whatever else failed on the way (no memory, no thread for the id check): the
            // store cannot be opened, and says so like any other refusal.
            const StoreError refused = refusal(path, currentFailure());
            if (reader)
                reader->close();
            if (!rowsHanded) {
                Rows rows;
                rows.error = refused;
                opening->hand(opening->rows, std::move(rows), opening->rowsRead);
            }
            if (!catalogueHanded) {
                Catalogue catalogue;
                catalogue.error = refused;
                opening->hand(opening->catalogue, std::move(catalogue), opening->catalogueRead);
            }
            QMetaObject::invokeMethod(
                store, [store] { store->joinCatalogue(); }, Qt::QueuedConnection);
        }
        opening->finish();
    };
    try {
        m_worker.reset(QThread::create(std::move(read)));
        // A stack of its own size: a thread's default stack follows the stack limit the
        // process was started with, which may be far too large to be had, or too small.
        m_worker->setStackSize(8u << 20);
        m_worker->start();
    } catch (...) {
    }
    // A thread that could not be made neither runs nor has finished.
    if (!m_worker || (!m_worker->isRunning() && !m_worker->isFinished())) {
        m_worker.reset();
        Rows rows;
        rows.error = refusal(m_path, StoreError(StoreError::storeDomain, StoreError::unavailable,
                                                QStringLiteral("no thread could be started "
                                                               "to read it")));
        m_opening->hand(m_opening->rows, std::move(rows), m_opening->rowsRead);
        m_opening->hand(m_opening->catalogue, Catalogue(), m_opening->catalogueRead);
        m_opening->finish();
    }
}

CoreDataManager::~CoreDataManager()
{
    waitForReader();
    // The entities point into the text slab, which goes with the members: delete them first.
    qDeleteAll(children());
    closeConnection(m_connectionName);
    if (sharedStore() == this)
        sharedStore() = nullptr;
}

void CoreDataManager::waitForReader()
{
    if (m_opening)
        m_opening->waitUntilFinished();
    if (m_worker)
        m_worker->wait();
}

void CoreDataManager::joinRows() const
{
    if (!m_opening || m_opening->rowsTaken)
        return;
    Rows rows = m_opening->take(m_opening->rows, m_opening->rowsRead);
    m_opening->rowsTaken = true;
    const_cast<CoreDataManager *>(this)->adoptRows(rows);
}

void CoreDataManager::joinCatalogue() const
{
    joinRows();
    if (!m_opening || m_opening->catalogueTaken)
        return;
    Catalogue catalogue = m_opening->take(m_opening->catalogue, m_opening->catalogueRead);
    m_opening->catalogueTaken = true;
    auto *self = const_cast<CoreDataManager *>(this);
    if (!m_openError) {
        if (!catalogue.error)
            self->connectHere(catalogue);
        self->adoptCatalogue(catalogue);
    }
    emit self->catalogueRowsRead();
}

void CoreDataManager::afterCatalogueRead(QObject *context, std::function<void()> action)
{
    if (!m_opening || m_opening->catalogueTaken) {
        action();
        return;
    }
    connect(this, &CoreDataManager::catalogueRowsRead, context, std::move(action),
            Qt::SingleShotConnection);
}

void CoreDataManager::connectHere(const Catalogue &catalogue)
{
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (!db.isValid())
            throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                             QStringLiteral("the SQLite driver is not available"));
        db.setDatabaseName(catalogue.databaseName);
        db.setConnectOptions(catalogue.connectOptions);
        if (!db.open())
            fail(db.lastError());
        if (!catalogue.readAlone)
            connectionOpened(m_connectionName, realStoreFile(m_path));
        sqlite3 *sqlite = sqliteHandle(db);
        if (!sqlite)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                             QStringLiteral("the SQLite connection is not available"));
        secureConnection(sqlite);
        requireOwnSchema(sqlite);
        // The journal mode is the file's, set by the reader; these are the connection's (a
        // read-only one writes nothing to sync).
        QSqlQuery query(db);
        const auto pragma = [&](const QString &statement) {
            if (!query.exec(statement))
                fail(query.lastError());
            query.finish();
        };
        if (!m_readOnly)
            pragma(QStringLiteral("PRAGMA synchronous = FULL"));
        pragma(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (const StoreError &error) {
        m_openError = refusal(m_path, error);
        closeConnection(m_connectionName);
    }
}

void CoreDataManager::fail(const QSqlError &error) const
{
    throwSqlError(error);
}

void CoreDataManager::exec(QSqlQuery &query) const
{
    if (!query.exec())
        fail(query.lastError());
}

StoreError CoreDataManager::readOnlyError() const
{
    return readOnlyErrorAt(m_path);
}

void CoreDataManager::requireWritable() const
{
    joinRows();
    if (m_readOnly)
        throw readOnlyError();
}

bool CoreDataManager::isOpen() const
{
    joinRows();
    return !m_openError.has_value();
}

bool CoreDataManager::isReadOnly() const
{
    return isOpen() && m_readOnly;
}

void CoreDataManager::requireOpen() const
{
    joinRows();
    if (m_openError)
        throw *m_openError;
}

std::optional<qint64> CoreDataManager::readInteger(QStringView text)
{
    return readDigits(text);
}

void CoreDataManager::saveContext()
{
    // Each operation commits its own transaction before it returns, so an open store has
    // nothing left to write. A store that could not be opened has saved nothing: say so.
    requireOpen();
}
