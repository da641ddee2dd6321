#include "StoreReader.h"

#include "ItemServiceEntity.h"
#include "StoreLogs.h"
#include "StoreSchema.h"
#include "StoreUse.h"
#include "StoreVfs.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

using namespace StoreInternals;

void CoreDataManager::Reader::openFile()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the folder %1 cannot be created")
                             .arg(QDir::toNativeSeparators(file.absolutePath())));
    // A store that exists but cannot be changed (a read-only file or folder) is opened for
    // reading only: the documents can be seen, and every change says why it cannot be made.
    // SQLite needs to create its journal files next to the store's real file (behind any
    // link), so that folder counts too. So does the index SQLite keeps of the write-ahead log
    // beside it, which another user's program may have left: with it unwritable, every write
    // would fail.
    const QString real = realStoreFile(m_path);
    const QFileInfo folder(QFileInfo(real).absolutePath());
    const QFileInfo logIndex(real + QStringLiteral("-shm"));
    m_readOnly = file.exists() && (!file.isWritable() || !folder.isWritable() ||
                                   (logIndex.exists() && !logIndex.isWritable()));
    // From the look at what lies beside the store until SQLite has it open, no other opening
    // of it goes on, here or in another program.
    std::optional<OpeningTurn> turn(std::in_place, real, !m_readOnly);
    // A journal or log beside the store is never applied to the store itself: it is applied
    // to a copy, which takes the store's place only once it is checked whole; otherwise the
    // store is read as its file alone holds it.
    bool alone = false;
    const QString notRegular = notRegularBeside(real);
    if (!notRegular.isEmpty()) {
        // SQLite would open it as the store's journal, log or log index: a FIFO would have the
        // start wait for ever, a folder or a device fail every write. It is not opened at all.
        m_readOnly = true;
        alone = true;
        qInfo().noquote() << QStringLiteral("The store %1 is opened read-only, as its file holds "
                                            "it: %2 beside it is no regular file (a FIFO, a "
                                            "device, a socket, a folder or a link), which "
                                            "SQLite may not use. Remove it and start Quorvel "
                                            "again.")
                                 .arg(QDir::toNativeSeparators(m_path),
                                      QDir::toNativeSeparators(notRegular));
    } else if (hasPendingLogs(m_path)) {
        if (m_readOnly) {
            alone = true;
            qInfo().noquote() << QStringLiteral(
                                     "The store %1 is read-only: the journal or write-ahead log "
                                     "beside it is not applied, and the store is read as its "
                                     "file holds it.")
                                     .arg(QDir::toNativeSeparators(m_path));
        } else {
            const SettledLogs settled = settleLogs(m_path);
            if (settled.outcome == SettledLogs::Outcome::readAlone) {
                m_readOnly = true;
                alone = true;
            }
            if (!settled.message.isEmpty())
                qInfo().noquote() << settled.message;
        }
    }
    OnDisk onDisk;
    onDisk.version = versionOnDisk(real);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the SQLite driver is not available"));
    // Every connection to the store goes through the VFS of its file, which lets SQLite reach
    // no other file. Read alone, SQLite neither reads nor touches anything beside the file.
    const StoreVfs &vfs = StoreVfs::of(real);
    if (!vfs.name())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("SQLite could not be confined to its file"));
    const QString aloneName = QString::fromLatin1(vfs.uri(true));
    const QString aloneOptions = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    db.setDatabaseName(alone ? aloneName : QString::fromLatin1(vfs.uri(false)));
    db.setConnectOptions(alone || m_readOnly ? aloneOptions : QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open())
        throwSqlError(db.lastError());
    // A connection reading the file alone takes no lock: what lies beside the store is not
    // its own.
    m_alone = alone;
    if (!alone)
        connectionOpened(m_connectionName, real);
    secure();

    QSqlQuery query(db);
    if (m_readOnly && !alone && !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        // SQLite reads a store kept in write-ahead mode through an index file beside it,
        // which a read-only folder cannot hold: such a store is read as the file stands.
        query = QSqlQuery();
        db.close();
        connectionClosed(m_connectionName);
        m_alone = true;
        db.setConnectOptions(aloneOptions);
        db.setDatabaseName(aloneName);
        if (!db.open())
            throwSqlError(db.lastError());
        secure();
        query = QSqlQuery(db);
    }
    query.finish();
    // Read first: a file that is not a database fails here, before anything is written.
    const int version = storedVersion(query);
    // Then whether the file is this program's, before anything is read from its tables.
    requireOwnStore(requireHandle(), onDisk);
    if (!m_readOnly && sqliteHandle() && sqlite3_db_readonly(sqliteHandle(), "main") == 1)
        m_readOnly = true;
    // An upgrade writes before the rows are read: the ids are looked at first. (A store of
    // this version has its ids looked at as its rows are read, at no extra cost.)
    if (!m_readOnly && version < schemaVersion())
        refuseSharedIds(query);
    if (m_readOnly) {
        // Nothing is written, so an older store is read as it stands.
        if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
            throwSqlError(query.lastError());
        query.finish();
    } else {
        for (const char *pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                                   "PRAGMA foreign_keys = ON"}) {
            // Switching a new store to write-ahead mode needs it to itself for a moment; when
            // another program opens the same new store at that instant, SQLite answers "busy"
            // at once rather than wait (waiting could deadlock), so the switch is tried again.
            bool done = query.exec(QString::fromLatin1(pragma));
            for (int attempt = 0; !done && attempt < 250 && isBusy(query.lastError()); ++attempt) {
                query.finish();
                QThread::msleep(20);
                done = query.exec(QString::fromLatin1(pragma));
            }
            if (!done)
                throwSqlError(query.lastError());
            query.finish();
        }
        // A store found in rollback mode has its log's index built at its first read in
        // write-ahead mode, under a lock that every other connection reading meanwhile is
        // answered "busy" for at once (the id check's, on a thread of its own, among them).
        // That first read is made here, before any other connection of the store reads. The
        // index is built in far less time than the id check's thread takes to start, so no
        // test here makes the two meet without SQLite slowed from outside: keep the read.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throwSqlError(query.lastError());
        query.finish();
        // The store is open and in write-ahead mode, held so by its lock: the next opening
        // finds it in use.
        turn.reset();
        if (version < schemaVersion() || hasHiddenRecordsLeft(query))
            migrate();
    }
    m_version = m_readOnly ? version : schemaVersion();
}

int CoreDataManager::Reader::storedVersion(QSqlQuery &query) const
{
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        throwSqlError(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    // A version this build does not know (a newer one, or one no build writes) is refused
    // before anything is written, so that the file stays as it is.
    if (version > schemaVersion())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("it was written by a newer version of Quorvel "
                                        "(store version %1, this version reads up to %2)")
                             .arg(version)
                             .arg(schemaVersion()));
    if (version < 0)
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("its store version %1 is not one that any version of "
                                        "Quorvel writes")
                             .arg(version));
    return version;
}

// The same check on the file, for a store that is upgraded before its rows are read. Ids are
// compared as the 16 bytes they are read as.
void CoreDataManager::Reader::refuseSharedIds(QSqlQuery &query) const
{
    for (const char *table : {"client", "item_service", "invoice"}) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"
                                       " WHERE type = 'table' AND name = '%1'")
                            .arg(QLatin1String(table))) ||
            !query.next())
            throwSqlError(query.lastError());
        const bool exists = query.value(0).toInt() > 0;
        query.finish();
        if (!exists)
            continue;
        if (!query.exec(QStringLiteral("SELECT coalesce(sum(n), 0) FROM ("
                                       " SELECT count(*) AS n FROM %1"
                                       " WHERE length(CAST(id AS BLOB)) = 16"
                                       " AND CAST(id AS BLOB) <> zeroblob(16)"
                                       " GROUP BY CAST(id AS BLOB) HAVING count(*) > 1)")
                            .arg(QLatin1String(table))) ||
            !query.next())
            throwSqlError(query.lastError());
        const qint64 sharing = query.value(0).toLongLong();
        query.finish();
        if (sharing > 0)
            throw sharedIdError(table);
    }
}

bool CoreDataManager::Reader::hasHiddenRecordsLeft(QSqlQuery &query) const
{
    // Read through the index the present version has (as the version was just read, the
    // store's own schema checked).
    if (!query.exec(hiddenRecordsLeftQuery()) || !query.next())
        throwSqlError(query.lastError());
    const bool found = query.value(0).toBool();
    query.finish();
    return found;
}

void CoreDataManager::Reader::migrate()
{
    // The version is read again inside one immediate (write-locked) transaction, so that
    // two programs starting on the same new store at once upgrade it one after the other:
    // the second finds it upgraded already.
    QSqlQuery query(db());
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throwSqlError(query.lastError());
    query.finish();
    struct EndWrite
    {
        QSqlQuery &query;
        bool committed = false;
        ~EndWrite()
        {
            if (!committed)
                query.exec(QStringLiteral("ROLLBACK"));
        }
    } endWrite{query};

    const int version = storedVersion(query);
    for (int step = version; step < schemaVersion(); ++step) {
        for (const QString &statement : migrations().at(step)) {
            if (!query.exec(statement))
                throwSqlError(query.lastError());
        }
    }
    int removed = 0;
    for (const QString &statement : removalsOfHiddenRecordsLeft()) {
        if (!query.exec(statement))
            throwSqlError(query.lastError());
        removed += std::max(query.numRowsAffected(), 0);
    }
    query.finish();
    // Another program opening the store at the same moment may have done it all already.
    if (version == schemaVersion() && removed == 0)
        return;
    // Like every write, an upgrade of a store that has an identity counts itself in it, so
    // that a log the upgrade leaves behind is taken for this store's.
    if (version >= identityVersion() &&
        !query.exec(QStringLiteral("UPDATE store_identity SET writes = writes + 1 WHERE pk = 1")))
        throwSqlError(query.lastError());
    if (version < schemaVersion() &&
        !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion())))
        throwSqlError(query.lastError());
    if (!query.exec(QStringLiteral("COMMIT")))
        throwSqlError(query.lastError());
    endWrite.committed = true;
}

void CoreDataManager::Reader::secure()
{
    sqlite3 *sqlite = requireHandle();
    secureConnection(sqlite);
}

sqlite3 *CoreDataManager::Reader::sqliteHandle() const
{
    return StoreInternals::sqliteHandle(db());
}

void CoreDataManager::Reader::readRows(Rows &rows, bool checkItemIds)
{
    sqlite3 *sqlite = requireHandle();
    std::future<void> itemIdCheck = checkItemIds ? startItemIdCheck() : std::future<void>();
    {
        // A stored picture larger than any pick can make is no logo, and is not read: SQLite
        // tells its length without reading it.
        static const QByteArray profileSql =
            QByteArrayLiteral("SELECT pk, owner_name, email, phone_number, bank_details, country,"
                              " city, street, apartment, postal_code,"
                              " CASE WHEN length(image) <= ") +
            QByteArray::number(maxProfileImageBytes) +
            QByteArrayLiteral(" THEN image END, length(image)"
                              " FROM business_profile ORDER BY pk LIMIT 1");
        RowReader row(sqlite, profileSql.constData());
        if (row.next()) {
            Rows::Profile profile;
            profile.rowId = row.integer(0);
            profile.ownerName = row.string(1);
            profile.email = row.string(2);
            profile.phoneNumber = row.string(3);
            profile.bankDetails = row.string(4);
            profile.country = row.string(5);
            profile.city = row.string(6);
            profile.street = row.string(7);
            profile.apartment = row.string(8);
            profile.postalCode = row.string(9);
            profile.image = row.bytes(10);
            if (!row.isNull(11) && row.integer(11) > maxProfileImageBytes)
                qInfo().noquote() << QStringLiteral(
                                         "The stored profile picture (%1 bytes) is larger than any "
                                         "picture Quorvel takes as a logo; it is not read, and the "
                                         "profile shows no logo.")
                                         .arg(row.integer(11));
            rows.profile = std::move(profile);
        }
        row.requireDone();
    }

    {
        // An older store read as it stands has no hidden records.
        RowReader row(sqlite, m_version >= hiddenRecordsVersion()
                                  ? "SELECT pk, id, client_name, email, phone_number, fax,"
                                    " bank_details, country, city, street, apartment,"
                                    " postal_code, hidden FROM client ORDER BY pk"
                                  : "SELECT pk, id, client_name, email, phone_number, fax,"
                                    " bank_details, country, city, street, apartment,"
                                    " postal_code, 0 FROM client ORDER BY pk");
        while (row.next()) {
            rows.clients.push_back({row.integer(0), row.uuid(1), row.integer(12) != 0,
                                    PackedTexts<ClientEntity::FieldCount>::packUtf8(
                                        columns<ClientEntity::FieldCount>(row, 2), rows.slab)});
        }
        row.requireDone();
    }
    const RowPlaces clientPlaces(rows.clients);
    {
        IdCheck clientIds("client", qint64(rows.clients.size()));
        for (const Rows::Client &client : rows.clients)
            clientIds.add(client.id);
    }

    {
        RowReader row(sqlite, "SELECT pk, id, invoice_number, free_field, currency, discount, tax,"
                              " pdf_file_path, type, invoice_date, due_date, total, is_paid,"
                              " is_invoice, client_pk FROM invoice ORDER BY pk");
        while (row.next()) {
            Rows::Invoice invoice;
            invoice.rowId = row.integer(0);
            invoice.id = row.uuid(1);
            invoice.texts = PackedTexts<InvoiceEntity::FieldCount>::packUtf8(
                columns<InvoiceEntity::FieldCount>(row, 2), rows.slab);
            if (!row.isNull(9))
                invoice.invoiceDateMs = row.integer(9);
            if (!row.isNull(10))
                invoice.dueDateMs = row.integer(10);
            invoice.total = row.real(11);
            invoice.isPaid = row.integer(12) != 0;
            invoice.isInvoice = row.integer(13) != 0;
            if (!row.isNull(14))
                invoice.client = clientPlaces.value(row.integer(14));
            invoice.number = readNumberFields(row.utf8(2).value_or(QByteArrayView()));
            rows.invoices.push_back(std::move(invoice));
        }
        row.requireDone();
    }
    m_invoicePlaces.emplace(rows.invoices);
    {
        IdCheck invoiceIds("invoice", qint64(rows.invoices.size()));
        for (const Rows::Invoice &invoice : rows.invoices)
            invoiceIds.add(invoice.id);
    }

    if (itemIdCheck.valid())
        itemIdCheck.get();
}

// The catalogue is read later, but a store whose catalogue shares ids is refused with the
// rest: its ids are looked at over a read-only connection of their own, on a thread of
// their own, while the documents are read. Nothing writes in between: this program writes
// nothing before the read is done, and the instance lock keeps other copies away.
std::future<void> CoreDataManager::Reader::startItemIdCheck() const
{
    // Opened as the reader was: through the VFS of the store's file, a `file:` name.
    const QByteArray name = db().databaseName().toUtf8();
    return std::async(std::launch::async, [name] {
        sqlite3 *sqlite = nullptr;
        const int opened = sqlite3_open_v2(name.constData(), &sqlite,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> connection(sqlite, sqlite3_close);
        if (opened != SQLITE_OK)
            throw StoreError(
                StoreError::storeDomain, StoreError::databaseFailure,
                QString::fromUtf8(sqlite ? sqlite3_errmsg(sqlite) : sqlite3_errstr(opened)));
        secureConnection(sqlite);
        keepFileAtClose(sqlite, true);
        requireOwnSchema(sqlite);
        IdCheck itemIds("item_service", rowCount(sqlite, "item_service"));
        RowReader row(sqlite, "SELECT id FROM item_service");
        while (row.next())
            itemIds.add(row.uuid(0));
        row.requireDone();
    });
}

void CoreDataManager::Reader::readItems(Catalogue &catalogue, bool checkItemIds)
{
    sqlite3 *sqlite = requireHandle();
    static_assert(ItemServiceEntity::FieldCount == 8);
    {
        RowReader row(sqlite, m_version >= hiddenRecordsVersion()
                                  ? "SELECT pk, id, is_item, name, price, quantity, discount_type,"
                                    " discount, tax, currency, total, hidden"
                                    " FROM item_service ORDER BY pk"
                                  : "SELECT pk, id, is_item, name, price, quantity, discount_type,"
                                    " discount, tax, currency, total, 0"
                                    " FROM item_service ORDER BY pk");
        while (row.next()) {
            catalogue.items.push_back(
                {row.integer(0), row.uuid(1), row.integer(2) != 0, row.integer(11) != 0,
                 PackedTexts<ItemServiceEntity::FieldCount>::packUtf8(
                     columns<ItemServiceEntity::FieldCount>(row, 3), catalogue.slab)});
        }
        row.requireDone();
    }
    const RowPlaces itemPlaces(catalogue.items);
    if (checkItemIds) {
        IdCheck itemIds("item_service", qint64(catalogue.items.size()));
        for (const ItemRow &item : catalogue.items)
            itemIds.add(item.id);
    }

    catalogue.lines.reserve(size_t(rowCount(sqlite, "invoice_item")));
    {
        RowReader row(sqlite, "SELECT invoice_pk, item_pk FROM invoice_item ORDER BY rowid");
        while (row.next()) {
            const qint32 document = m_invoicePlaces ? m_invoicePlaces->value(row.integer(0)) : -1;
            const qint32 item = itemPlaces.value(row.integer(1));
            if (document >= 0 && item >= 0)
                catalogue.lines.emplace_back(document, item);
        }
        row.requireDone();
    }
}
