#pragma once

// What the store reads from its file, on whichever thread opens it, and how a read on a
// worker hands its parts over to the store's own thread.

#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "StoreConnection.h"
#include "StoreRows.h"
#include "StoreValues.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QWaitCondition>

#include <future>

// The rows the lists show, read from the file with no object made of them yet: read on
// any thread, made into the store's objects on the store's own.
struct CoreDataManager::Rows
{
    std::optional<StoreError> error; // the store is refused: why (printed already)
    bool readOnly = false;
    TextSlab slab;
    struct Profile
    {
        qint64 rowId = 0;
        QString ownerName, email, phoneNumber, bankDetails, country, city, street, apartment,
            postalCode;
        QByteArray image;
    };
    std::optional<Profile> profile;
    struct Client
    {
        qint64 rowId = 0;
        QUuid id;
        bool hidden = false;
        PackedTexts<ClientEntity::FieldCount>::Packed texts;
    };
    std::vector<Client> clients;
    struct Invoice
    {
        qint64 rowId = 0;
        QUuid id;
        PackedTexts<InvoiceEntity::FieldCount>::Packed texts;
        std::optional<qint64> invoiceDateMs;
        std::optional<qint64> dueDateMs;
        double total = 0;
        bool isPaid = false;
        bool isInvoice = true;
        qint32 client = -1; // its place among the clients
        StoreInternals::NumberFields number;
    };
    std::vector<Invoice> invoices;
};

// The catalogue and the documents' lines, read after the rows above in the same read.
struct CoreDataManager::Catalogue
{
    std::optional<StoreError> error;
    TextSlab slab;
    std::vector<ItemRow> items;
    // (the document's place among the invoices read, the item's place among the items)
    std::vector<std::pair<qint32, qint32>> lines;
    // How the reader was connected, for a connection of its own made the same way.
    QString databaseName;
    QString connectOptions;
    bool readAlone = false; // the file alone, without SQLite's locks
};

// A read of the file on a worker thread and what it has handed over so far.
struct CoreDataManager::Opening
{
    QMutex mutex;
    QWaitCondition changed;
    bool rowsRead = false;
    bool catalogueRead = false;
    bool finished = false; // the worker touches nothing of the store any more
    Rows rows;
    Catalogue catalogue;
    // On the store's thread only: what it has made its own.
    bool rowsTaken = false;
    bool catalogueTaken = false;

    // On the worker: hands a part over, and says so.
    template <typename Part> void hand(Part &slot, Part &&part, bool &handed)
    {
        QMutexLocker lock(&mutex);
        slot = std::move(part);
        handed = true;
        changed.wakeAll();
    }
    // On the store's thread: waits until the part is handed over and takes it.
    template <typename Part> Part take(Part &slot, const bool &handed)
    {
        QMutexLocker lock(&mutex);
        while (!handed)
            changed.wait(&mutex);
        return std::move(slot);
    }
    // On the worker, last: it touches nothing of the store any more.
    void finish()
    {
        QMutexLocker lock(&mutex);
        finished = true;
        changed.wakeAll();
    }
    void waitUntilFinished()
    {
        QMutexLocker lock(&mutex);
        while (!finished)
            changed.wait(&mutex);
    }
};

// Opens the file over one connection of the thread it runs on, creates or upgrades it, and
// reads its rows inside one read transaction: first what the lists show, then the catalogue.
class CoreDataManager::Reader
{
public:
    Reader(QString path, QString connectionName)
        : m_path(std::move(path)), m_connectionName(std::move(connectionName))
    {}

    // A refused store is printed and its connection closed. With checkItemIds the
    // catalogue's ids are looked at now, so that readCatalogue() cannot refuse the store.
    Rows open(bool checkItemIds)
    {
        Rows rows;
        try {
            openFile();
            beginRead();
            readRows(rows, checkItemIds);
        } catch (...) {
            rows = Rows();
            rows.error = StoreInternals::refusal(m_path, StoreInternals::currentFailure());
            close();
            return rows;
        }
        rows.readOnly = m_readOnly;
        return rows;
    }

    // Ends the read; the connection stays open.
    Catalogue readCatalogue(bool checkItemIds)
    {
        Catalogue catalogue;
        try {
            readItems(catalogue, checkItemIds);
        } catch (...) {
            catalogue = Catalogue();
            catalogue.error = StoreInternals::refusal(m_path, StoreInternals::currentFailure());
        }
        const QSqlDatabase db = this->db();
        catalogue.databaseName = db.databaseName();
        catalogue.connectOptions = db.connectOptions();
        catalogue.readAlone = m_alone;
        endRead();
        return catalogue;
    }

    void close()
    {
        endRead();
        StoreInternals::closeConnection(m_connectionName);
    }

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_connectionName, false); }

    void openFile();
    // Makes the connection safe for a file of unknown origin.
    void secure();
    int storedVersion(QSqlQuery &query) const;
    void refuseSharedIds(QSqlQuery &query) const;
    // The opening's one write, when there is anything to write: the schema steps up to the
    // present version, and the removal of the hidden records that no document holds.
    void migrate();
    // Whether a store of the present version holds a hidden record that no document holds.
    bool hasHiddenRecordsLeft(QSqlQuery &query) const;
    sqlite3 *sqliteHandle() const;
    void readRows(Rows &rows, bool checkItemIds);
    std::future<void> startItemIdCheck() const;
    void readItems(Catalogue &catalogue, bool checkItemIds);

    sqlite3 *requireHandle() const
    {
        sqlite3 *sqlite = sqliteHandle();
        if (!sqlite)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                             QStringLiteral("the SQLite connection is not available"));
        return sqlite;
    }
    // One read transaction, so that the tables are read as one consistent state.
    void beginRead()
    {
        QSqlDatabase db = this->db();
        if (!db.transaction())
            StoreInternals::throwSqlError(db.lastError());
        m_reading = true;
    }
    void endRead()
    {
        if (!m_reading)
            return;
        m_reading = false;
        QSqlDatabase db = this->db();
        if (db.isValid())
            db.rollback();
    }

    QString m_path;
    QString m_connectionName;
    bool m_readOnly = false;
    bool m_alone = false;
    int m_version = 0; // the store version read (an older one only when read-only)
    bool m_reading = false;
    std::optional<StoreInternals::RowPlaces> m_invoicePlaces;
};
