#include "CoreDataManager.h"

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QWaitCondition>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>

namespace {

// Schema steps; step N brings a store from user_version N-1 to N.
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

const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// Present texts are never null, so that null can stand for an absent attribute.
QString presentText(const QString &text)
{
    if (text.isNull())
        return emptyText();
    return hasLoneSurrogate(text) ? wellFormedText(text) : text;
}

QString optionalText(const std::optional<QString> &text)
{
    return text ? presentText(*text) : QString();
}

QByteArray optionalBytes(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QByteArray();
    return bytes->isNull() ? QByteArray("") : *bytes;
}

QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant bytesValue(const QByteArray &bytes)
{
    return bytes.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

QVariant uuidValue(const QUuid &id)
{
    return id.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(id.toRfc4122());
}

QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

qint64 dateMs(const QDateTime &date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QString decimalText(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    QString digits;
    while (magnitude > 0) {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? u'-' + digits : digits;
}

char16_t codeUnit(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

// A byte of a multi-byte UTF-8 sequence reads as no ASCII character.
char16_t codeUnit(QByteArrayView text, qsizetype i)
{
    return char16_t(uchar(text[i]));
}

template <typename Text> Text trimSpacesAndTabs(Text text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (codeUnit(text, start) == u' ' || codeUnit(text, start) == u'\t'))
        ++start;
    while (end > start && (codeUnit(text, end - 1) == u' ' || codeUnit(text, end - 1) == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

// An optional sign and ASCII digits only, within the 64-bit range, in UTF-16 or UTF-8.
template <typename Text> std::optional<qint64> readDigits(Text text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (codeUnit(text, 0) == u'+' || codeUnit(text, 0) == u'-')) {
        negative = codeUnit(text, 0) == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the smallest 64-bit value fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = codeUnit(text, i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

QList<ItemServiceEntity *> withoutRepeats(const QList<ItemServiceEntity *> &lines)
{
    QList<ItemServiceEntity *> unique;
    QSet<ItemServiceEntity *> seen;
    for (ItemServiceEntity *line : lines) {
        if (!seen.contains(line)) {
            seen.insert(line);
            unique.append(line);
        }
    }
    return unique;
}

CoreDataManager *&sharedStore()
{
    static CoreDataManager *store = nullptr;
    return store;
}

} // namespace

// One write transaction; rolled back unless committed.
class CoreDataManager::Transaction
{
public:
    explicit Transaction(const CoreDataManager &store) : m_store(store), m_db(db(store))
    {
        m_store.requireWritable();
        if (!m_db.transaction())
            m_store.fail(m_db.lastError());
    }
    ~Transaction()
    {
        if (!m_committed)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            m_store.fail(m_db.lastError());
        m_committed = true;
    }
    // The connection: a store read on a worker has it once the whole read is done.
    static QSqlDatabase db(const CoreDataManager &store)
    {
        store.joinCatalogue();
        return QSqlDatabase::database(store.m_connectionName, false);
    }

private:
    const CoreDataManager &m_store;
    QSqlDatabase m_db;
    bool m_committed = false;
};

namespace {

[[noreturn]] void throwSqlError(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, text.trimmed());
}

// The error every operation of a store that could not be opened throws; printed once.
StoreError refusal(const QString &path, const StoreError &error)
{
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
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// SQLITE_BUSY and SQLITE_LOCKED: another connection holds the lock.
bool isBusy(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Every row is found again by its id: a store whose table lost its unique key (a file edited
// by hand or put together from copies) could let several rows answer to one id, and a change
// meant for the row on the screen reach another. Such a store is refused as it stands. Rows
// without an id (or with one that is not 16 bytes long, read as none) have no id to share.
StoreError sharedIdError(const char *table)
{
    return StoreError(StoreError::storeDomain, StoreError::unavailable,
                      QStringLiteral("it is damaged: rows of its table %1 share one id")
                          .arg(QLatin1String(table)));
}

// Refuses a table whose rows, read one after the other, repeat an id.
class IdCheck
{
public:
    IdCheck(const char *table, qint64 rows) : m_table(table) { m_seen.reserve(qsizetype(rows)); }
    void add(const QUuid &id)
    {
        if (id.isNull())
            return;
        const qsizetype before = m_seen.size();
        m_seen.insert(id);
        if (m_seen.size() == before)
            throw sharedIdError(m_table);
    }

private:
    const char *m_table;
    QSet<QUuid> m_seen;
};

// Reads rows straight from SQLite: opening a store of many thousands of documents
// should take a blink, and the generic row values cost more than the reading itself.
class RowReader
{
public:
    RowReader(sqlite3 *db, const char *sql)
    {
        m_status = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
        if (m_status != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    ~RowReader() { sqlite3_finalize(m_statement); }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row; false at the end or on an error (see error()).
    bool next()
    {
        if (m_status != SQLITE_OK && m_status != SQLITE_ROW)
            return false;
        m_status = sqlite3_step(m_statement);
        if (m_status == SQLITE_ROW)
            return true;
        if (m_status != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return false;
    }
    // Throws the error that ended the rows, if one did.
    void requireDone() const
    {
        if (!m_error.isEmpty())
            throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, m_error);
    }

    bool isNull(int column) const
    {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    std::optional<QByteArrayView> utf8(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const int bytes = sqlite3_column_bytes(m_statement, column);
        return QByteArrayView(data ? data : "", data ? bytes : 0);
    }
    QString string(int column) const
    {
        const std::optional<QByteArrayView> value = utf8(column);
        return value ? (value->isEmpty() ? QStringLiteral("") : QString::fromUtf8(*value))
                     : QString();
    }
    QByteArray bytes(int column) const
    {
        if (isNull(column))
            return QByteArray();
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        return size > 0 ? QByteArray(data, size) : QByteArray("");
    }
    QUuid uuid(int column) const
    {
        if (sqlite3_column_bytes(m_statement, column) != 16)
            return QUuid();
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QUuid::fromRfc4122(QByteArrayView(data, 16));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_status = SQLITE_OK;
    QString m_error;
};

template <int N> typename PackedTexts<N>::Utf8Values columns(const RowReader &row, int first)
{
    typename PackedTexts<N>::Utf8Values values;
    for (int i = 0; i < N; ++i)
        values[i] = row.utf8(first + i);
    return values;
}

// The place of each row among the rows read, by its key. Keys are nearly always
// 1..count, so a plain vector serves; a store whose keys are sparse falls back to a hash.
class RowPlaces
{
public:
    template <typename Rows> explicit RowPlaces(const Rows &rows)
    {
        qint64 maxKey = 0;
        for (const auto &row : rows)
            maxKey = std::max(maxKey, row.rowId);
        m_dense = maxKey <= 4 * qint64(rows.size()) + 1024;
        if (m_dense)
            m_vector.assign(size_t(maxKey + 1), -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const qint64 key = rows[i].rowId;
            if (m_dense && key >= 0)
                m_vector[size_t(key)] = qint32(i);
            else
                m_hash.insert(key, qint32(i));
        }
    }
    // -1 for a key no row has.
    qint32 value(qint64 key) const
    {
        if (m_dense && key >= 0)
            return key < qint64(m_vector.size()) ? m_vector[size_t(key)] : -1;
        return m_hash.value(key, -1);
    }

private:
    bool m_dense = true;
    std::vector<qint32> m_vector;
    QHash<qint64, qint32> m_hash;
};

qint64 rowCount(sqlite3 *db, const char *table)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    qint64 count = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

// A document number read as a whole number for sorting, and for the next number.
struct NumberFields
{
    qint64 sortNumber = 0;
    bool hasNextNumber = false;
    qint64 nextNumber = 0;
};

NumberFields readNumberFields(QByteArrayView number)
{
    // Read from the stored UTF-8: a number is ASCII only, and any other character, in
    // either form, makes it unreadable.
    NumberFields fields;
    fields.sortNumber = readDigits(number).value_or(0);
    const std::optional<qint64> next = readDigits(trimSpacesAndTabs(number));
    fields.hasNextNumber = next.has_value();
    fields.nextNumber = next.value_or(0);
    return fields;
}

} // namespace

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
        NumberFields number;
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
        } catch (const StoreError &error) {
            rows = Rows();
            rows.error = refusal(m_path, error);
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
        } catch (const StoreError &error) {
            catalogue = Catalogue();
            catalogue.error = refusal(m_path, error);
        }
        const QSqlDatabase db = this->db();
        catalogue.databaseName = db.databaseName();
        catalogue.connectOptions = db.connectOptions();
        endRead();
        return catalogue;
    }

    void close()
    {
        endRead();
        closeConnection(m_connectionName);
    }

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_connectionName, false); }

    void openFile();
    int storedVersion(QSqlQuery &query) const;
    void refuseSharedIds(QSqlQuery &query) const;
    void migrate();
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
            throwSqlError(db.lastError());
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
    bool m_reading = false;
    std::optional<RowPlaces> m_invoicePlaces;
};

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
    if (!store)
        store = openInBackground(defaultDatabasePath());
    return store;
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
    QThreadPool::globalInstance()->start([opening = m_opening, store = this, path = m_path,
                                          name = m_connectionName + QStringLiteral("-reader")] {
        Reader reader(path, name);
        Rows rows = reader.open(true);
        const bool refused = rows.error.has_value();
        if (!refused && rows.readOnly)
            printReadOnly(path);
        opening->hand(opening->rows, std::move(rows), opening->rowsRead);
        QMetaObject::invokeMethod(
            store, [store] { store->joinRows(); }, Qt::QueuedConnection);
        Catalogue catalogue;
        if (!refused) {
            catalogue = reader.readCatalogue(false);
            reader.close();
        }
        opening->hand(opening->catalogue, std::move(catalogue), opening->catalogueRead);
        QMetaObject::invokeMethod(
            store, [store] { store->joinCatalogue(); }, Qt::QueuedConnection);
        opening->finish();
    });
}

CoreDataManager::~CoreDataManager()
{
    if (m_opening)
        m_opening->waitUntilFinished();
    // The entities point into the text slab, which goes with the members: delete them first.
    qDeleteAll(children());
    closeConnection(m_connectionName);
    if (sharedStore() == this)
        sharedStore() = nullptr;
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

void CoreDataManager::adoptRows(Rows &rows)
{
    m_readOnly = rows.readOnly;
    if (rows.error) {
        m_openError = rows.error;
        return;
    }
    m_textSlab.absorb(std::move(rows.slab));
    if (rows.profile) {
        Rows::Profile &row = *rows.profile;
        auto *profile = new BusinessProfileEntity(this);
        profile->m_rowId = row.rowId;
        profile->m_ownerName = std::move(row.ownerName);
        profile->m_email = std::move(row.email);
        profile->m_phoneNumber = std::move(row.phoneNumber);
        profile->m_bankDetails = std::move(row.bankDetails);
        profile->m_country = std::move(row.country);
        profile->m_city = std::move(row.city);
        profile->m_street = std::move(row.street);
        profile->m_apartment = std::move(row.apartment);
        profile->m_postalCode = std::move(row.postalCode);
        profile->m_image = std::move(row.image);
        m_profile = profile;
    }
    m_clients.reserve(qsizetype(rows.clients.size()));
    for (const Rows::Client &row : rows.clients) {
        auto *client = new ClientEntity(this);
        client->m_rowId = row.rowId;
        client->m_id = row.id;
        client->m_texts.adopt(row.texts);
        m_clients.append(client);
    }
    m_invoices.reserve(qsizetype(rows.invoices.size()));
    m_invoicesById.reserve(qsizetype(rows.invoices.size()));
    m_loadedInvoices.reserve(rows.invoices.size());
    for (const Rows::Invoice &row : rows.invoices) {
        auto *invoice = new InvoiceEntity(this);
        invoice->m_rowId = row.rowId;
        invoice->m_id = row.id;
        invoice->m_texts.adopt(row.texts);
        invoice->m_invoiceDateMs = row.invoiceDateMs.value_or(InvoiceEntity::noDate);
        invoice->m_dueDateMs = row.dueDateMs.value_or(InvoiceEntity::noDate);
        invoice->m_total = row.total;
        if (!std::isfinite(invoice->m_total))
            qWarning("Document %s: the stored total is no number; it shows as a dash and is "
                     "left out of every sum.",
                     qPrintable(invoice->m_id.toString(QUuid::WithoutBraces)));
        invoice->m_isPaid = row.isPaid;
        invoice->m_isInvoice = row.isInvoice;
        if (row.client >= 0)
            invoice->m_client = m_clients.at(row.client);
        invoice->m_sortNumber = row.number.sortNumber;
        invoice->m_hasNextNumber = row.number.hasNextNumber;
        invoice->m_nextNumber = row.number.nextNumber;
        m_invoices.append(invoice);
        m_loadedInvoices.push_back(invoice);
        // The reader refused ids shared by two documents.
        if (!invoice->m_id.isNull())
            m_invoicesById.insert(invoice->m_id, invoice);
    }
}

void CoreDataManager::adoptCatalogue(Catalogue &catalogue)
{
    if (catalogue.error) {
        m_openError = catalogue.error;
        return;
    }
    m_textSlab.absorb(std::move(catalogue.slab));
    m_itemRows = std::move(catalogue.items);
    m_lineRows.clear();
    m_lineRows.reserve(catalogue.lines.size());
    for (const auto &[document, item] : catalogue.lines)
        m_lineRows.emplace_back(m_loadedInvoices[size_t(document)], item);
    std::vector<InvoiceEntity *>().swap(m_loadedInvoices);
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

void CoreDataManager::Reader::openFile()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the folder %1 cannot be created")
                             .arg(QDir::toNativeSeparators(file.absolutePath())));
    // A store that exists but cannot be changed (a read-only file or folder) is opened for
    // reading only: the documents can be seen, and every change says why it cannot be made.
    // SQLite needs to create its journal files next to the store, so the folder counts too.
    const QFileInfo folder(file.absolutePath());
    m_readOnly = file.exists() && (!file.isWritable() || !folder.isWritable());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the SQLite driver is not available"));
    db.setDatabaseName(m_path);
    if (m_readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        throwSqlError(db.lastError());

    QSqlQuery query(db);
    if (m_readOnly && !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        // SQLite reads a store kept in write-ahead mode through an index file beside it,
        // which a read-only folder cannot hold: such a store is read as the file stands.
        query = QSqlQuery();
        db.close();
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        db.setDatabaseName(
            QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?immutable=1"));
        if (!db.open())
            throwSqlError(db.lastError());
        query = QSqlQuery(db);
    }
    query.finish();
    // Read first: a file that is not a database fails here, before anything is written.
    const int version = storedVersion(query);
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
        if (version < schemaVersion())
            migrate();
    }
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
    if (version < schemaVersion() &&
        !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion())))
        throwSqlError(query.lastError());
    if (!query.exec(QStringLiteral("COMMIT")))
        throwSqlError(query.lastError());
    endWrite.committed = true;
}

sqlite3 *CoreDataManager::Reader::sqliteHandle() const
{
    const QSqlDatabase db = this->db();
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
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

void CoreDataManager::Reader::readRows(Rows &rows, bool checkItemIds)
{
    sqlite3 *sqlite = requireHandle();
    std::future<void> itemIdCheck = checkItemIds ? startItemIdCheck() : std::future<void>();
    {
        RowReader row(sqlite, "SELECT pk, owner_name, email, phone_number, bank_details, country,"
                              " city, street, apartment, postal_code, image"
                              " FROM business_profile ORDER BY pk LIMIT 1");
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
            rows.profile = std::move(profile);
        }
        row.requireDone();
    }

    {
        RowReader row(sqlite, "SELECT pk, id, client_name, email, phone_number, fax, bank_details,"
                              " country, city, street, apartment, postal_code"
                              " FROM client ORDER BY pk");
        while (row.next()) {
            rows.clients.push_back({row.integer(0), row.uuid(1),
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
    const QSqlDatabase db = this->db();
    const QByteArray name = QFile::encodeName(db.databaseName());
    const bool uri = db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_URI"));
    return std::async(std::launch::async, [name, uri] {
        sqlite3 *sqlite = nullptr;
        const int opened = sqlite3_open_v2(
            name.constData(), &sqlite, SQLITE_OPEN_READONLY | (uri ? SQLITE_OPEN_URI : 0), nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> connection(sqlite, sqlite3_close);
        if (opened != SQLITE_OK)
            throw StoreError(
                StoreError::storeDomain, StoreError::databaseFailure,
                QString::fromUtf8(sqlite ? sqlite3_errmsg(sqlite) : sqlite3_errstr(opened)));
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
        RowReader row(sqlite, "SELECT pk, id, is_item, name, price, quantity, discount_type,"
                              " discount, tax, currency, total FROM item_service ORDER BY pk");
        while (row.next()) {
            catalogue.items.push_back(
                {row.integer(0), row.uuid(1), row.integer(2) != 0,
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

void CoreDataManager::makeItemObjects()
{
    prepareItemObjects(std::numeric_limits<int>::max());
}

bool CoreDataManager::prepareItemObjects(int count)
{
    joinCatalogue();
    if (m_itemRows.empty() && m_lineRows.empty())
        return true;
    // The objects made so far are handed out only once all are made.
    m_madeItems.reserve(m_itemRows.size());
    const size_t stop =
        std::min(m_itemRows.size(), m_madeItems.size() + size_t(std::max(count, 0)));
    for (size_t i = m_madeItems.size(); i < stop; ++i) {
        const ItemRow &row = m_itemRows[i];
        auto *item = new ItemServiceEntity(this);
        item->m_rowId = row.rowId;
        item->m_id = row.id;
        item->m_isItem = row.isItem;
        item->m_texts.adopt(row.texts);
        m_madeItems.push_back(item);
    }
    if (m_madeItems.size() < m_itemRows.size())
        return false;

    QList<ItemServiceEntity *> items;
    items.reserve(qsizetype(m_madeItems.size()) + m_itemServices.size());
    for (ItemServiceEntity *item : m_madeItems)
        items.append(item);
    // Nothing is added to the catalogue before its stored rows are made.
    items.append(m_itemServices);
    m_itemServices = std::move(items);
    // A document's lines are stored next to each other: each list is sized once.
    for (size_t i = 0; i < m_lineRows.size();) {
        InvoiceEntity *invoice = m_lineRows[i].first;
        size_t end = i + 1;
        while (end < m_lineRows.size() && m_lineRows[end].first == invoice)
            ++end;
        invoice->m_itemService.reserve(invoice->m_itemService.size() + qsizetype(end - i));
        for (; i < end; ++i)
            invoice->m_itemService.append(m_madeItems[size_t(m_lineRows[i].second)]);
    }
    std::vector<ItemRow>().swap(m_itemRows);
    std::vector<std::pair<InvoiceEntity *, qint32>>().swap(m_lineRows);
    std::vector<ItemServiceEntity *>().swap(m_madeItems);
    return true;
}

QList<ItemServiceEntity *> InvoiceEntity::itemService() const
{
    if (auto *store = qobject_cast<CoreDataManager *>(parent()))
        store->makeItemObjects();
    return m_itemService;
}

void CoreDataManager::readNumber(InvoiceEntity *invoice)
{
    const NumberFields fields =
        readNumberFields(invoice->m_texts.utf8(InvoiceEntity::InvoiceNumber));
    invoice->m_sortNumber = fields.sortNumber;
    invoice->m_hasNextNumber = fields.hasNextNumber;
    invoice->m_nextNumber = fields.nextNumber;
}

QList<InvoiceEntity *> ClientEntity::invoice() const
{
    QList<InvoiceEntity *> documents;
    if (auto *store = qobject_cast<CoreDataManager *>(parent()))
        documents =
            store->documentsWhere([this](const InvoiceEntity *d) { return d->client() == this; });
    return documents;
}

QList<InvoiceEntity *> ItemServiceEntity::invoice() const
{
    QList<InvoiceEntity *> documents;
    if (auto *store = qobject_cast<CoreDataManager *>(parent()))
        documents = store->documentsWhere([this](const InvoiceEntity *d) {
            return d->itemService().contains(const_cast<ItemServiceEntity *>(this));
        });
    return documents;
}

QList<InvoiceEntity *>
CoreDataManager::documentsWhere(const std::function<bool(const InvoiceEntity *)> &test) const
{
    QList<InvoiceEntity *> documents;
    for (InvoiceEntity *document : m_invoices) {
        if (test(document))
            documents.append(document);
    }
    return documents;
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

namespace {
StoreError recordMissing()
{
    return StoreError(StoreError::storeDomain, StoreError::recordMissing,
                      QStringLiteral("The record no longer exists in the store."));
}
} // namespace

template <typename Entity> void CoreDataManager::checkLive(const Entity *entity) const
{
    if (!entity || entity->m_deleted || entity->m_rowId <= 0 || entity->parent() != this)
        throw recordMissing();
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

// ---- Business profile ------------------------------------------------------------------

BusinessProfileEntity *CoreDataManager::fetchBusinessProfile()
{
    requireOpen();
    return m_profile;
}

BusinessProfileEntity *CoreDataManager::createBusinessProfile(const BusinessProfileInput &input)
{
    // The program keeps one profile: creating it again changes the stored one.
    return createOrUpdateBusinessProfile(input);
}

BusinessProfileEntity *
CoreDataManager::createOrUpdateBusinessProfile(const BusinessProfileInput &input)
{
    requireOpen();
    const QString ownerName = presentText(input.ownerName);
    const QString email = presentText(input.email);
    const QString phoneNumber = optionalText(input.phoneNumber);
    const QString bankDetails = optionalText(input.bankDetails);
    const QString country = optionalText(input.country);
    const QString city = optionalText(input.city);
    const QString street = optionalText(input.street);
    const QString apartment = optionalText(input.apartment);
    const QString postalCode = optionalText(input.postalCode);
    const QByteArray image = optionalBytes(input.imageData);

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    if (m_profile) {
        query.prepare(QStringLiteral(
            "UPDATE business_profile SET owner_name = ?, email = ?, phone_number = ?,"
            " bank_details = ?, country = ?, city = ?, street = ?, apartment = ?,"
            " postal_code = ?, image = ? WHERE pk = ?"));
    } else {
        query.prepare(QStringLiteral(
            "INSERT INTO business_profile (owner_name, email, phone_number, bank_details,"
            " country, city, street, apartment, postal_code, image, pk)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    for (const QString &text :
         {ownerName, email, phoneNumber, bankDetails, country, city, street, apartment, postalCode})
        query.addBindValue(textValue(text));
    query.addBindValue(bytesValue(image));
    query.addBindValue(m_profile ? m_profile->m_rowId : 1);
    exec(query);
    if (m_profile && query.numRowsAffected() != 1)
        throw StoreError::businessProfileNotRetrieved();
    transaction.commit();

    BusinessProfileEntity *profile = m_profile ? m_profile : new BusinessProfileEntity(this);
    profile->m_rowId = m_profile ? m_profile->m_rowId : 1;
    profile->m_ownerName = ownerName;
    profile->m_email = email;
    profile->m_phoneNumber = phoneNumber;
    profile->m_bankDetails = bankDetails;
    profile->m_country = country;
    profile->m_city = city;
    profile->m_street = street;
    profile->m_apartment = apartment;
    profile->m_postalCode = postalCode;
    profile->m_image = image;
    m_profile = profile;
    emit profile->changed();
    return profile;
}

// ---- Clients ---------------------------------------------------------------------------

QList<ClientEntity *> CoreDataManager::fetchClients()
{
    requireOpen();
    return m_clients;
}

namespace {

PackedTexts<ClientEntity::FieldCount>::Values clientTexts(const ClientInput &input)
{
    return {QStringView(input.clientName),  QStringView(input.email),
            QStringView(input.phoneNumber), QStringView(input.fax),
            QStringView(input.bankDetails), QStringView(input.country),
            QStringView(input.city),        QStringView(input.street),
            QStringView(input.apartment),   QStringView(input.postalCode)};
}

template <int N> void bindTexts(QSqlQuery &query, const typename PackedTexts<N>::Values &values)
{
    for (const auto &value : values)
        query.addBindValue(textValue(value ? presentText(value->toString()) : QString()));
}

} // namespace

ClientEntity *CoreDataManager::createClient(const ClientInput &input)
{
    requireOpen();
    const auto texts = clientTexts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO client (client_name, email, phone_number, fax, bank_details, country,"
        " city, street, apartment, postal_code, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    bindTexts<ClientEntity::FieldCount>(query, texts);
    query.addBindValue(uuidValue(input.id));
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    transaction.commit();

    auto *client = new ClientEntity(this);
    client->m_rowId = rowId;
    client->m_id = input.id;
    client->m_texts.assign(texts);
    m_clients.append(client);
    return client;
}

ClientEntity *CoreDataManager::updateClient(ClientEntity *client, const ClientInput &input)
{
    requireOpen();
    checkLive(client);
    const auto texts = clientTexts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE client SET client_name = ?, email = ?, phone_number = ?, fax = ?,"
        " bank_details = ?, country = ?, city = ?, street = ?, apartment = ?, postal_code = ?"
        " WHERE pk = ?"));
    bindTexts<ClientEntity::FieldCount>(query, texts);
    query.addBindValue(client->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    client->m_texts.assign(texts);
    emit client->changed();
    return client;
}

void CoreDataManager::deleteClient(ClientEntity *client)
{
    requireOpen();
    checkLive(client);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM client WHERE pk = ?"));
    query.addBindValue(client->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    client->m_deleted = true;
    m_clients.removeOne(client);
    for (InvoiceEntity *document : std::as_const(m_invoices)) {
        if (document->m_client == client) {
            document->m_client = nullptr;
            emit document->changed();
        }
    }
    emit client->changed();
}

// ---- Catalogue -------------------------------------------------------------------------

QList<ItemServiceEntity *> CoreDataManager::fetchItemServices()
{
    requireOpen();
    makeItemObjects();
    return m_itemServices;
}

namespace {

struct ItemTexts
{
    QString discountType, currency; // the stored raw values
    PackedTexts<ItemServiceEntity::FieldCount>::Values values;

    explicit ItemTexts(const ItemServiceInput &input)
        : discountType(rawValue(input.discountType)),
          currency(rawValue(input.currency)), values{QStringView(input.name),
                                                     QStringView(input.price),
                                                     QStringView(input.quantity),
                                                     QStringView(discountType),
                                                     QStringView(input.discount),
                                                     QStringView(input.tax),
                                                     QStringView(currency),
                                                     QStringView(input.total)}
    {}
    ItemTexts(const ItemTexts &) = delete;
};

} // namespace

ItemServiceEntity *CoreDataManager::createItemService(const ItemServiceInput &input)
{
    requireOpen();
    makeItemObjects();
    const ItemTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO item_service (name, price, quantity, discount_type, discount, tax,"
        " currency, total, is_item, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    bindTexts<ItemServiceEntity::FieldCount>(query, texts.values);
    query.addBindValue(input.isItem);
    query.addBindValue(uuidValue(input.id));
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    transaction.commit();

    auto *item = new ItemServiceEntity(this);
    item->m_rowId = rowId;
    item->m_id = input.id;
    item->m_isItem = input.isItem;
    item->m_texts.assign(texts.values);
    m_itemServices.append(item);
    return item;
}

ItemServiceEntity *CoreDataManager::updateItemService(ItemServiceEntity *item,
                                                      const ItemServiceInput &input)
{
    requireOpen();
    checkLive(item);
    const ItemTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE item_service SET name = ?, price = ?, quantity = ?, discount_type = ?,"
        " discount = ?, tax = ?, currency = ?, total = ?, is_item = ? WHERE pk = ?"));
    bindTexts<ItemServiceEntity::FieldCount>(query, texts.values);
    query.addBindValue(input.isItem);
    query.addBindValue(item->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    item->m_isItem = input.isItem;
    item->m_texts.assign(texts.values);
    emit item->changed();
    for (InvoiceEntity *document : std::as_const(m_invoices)) {
        if (document->m_itemService.contains(item))
            emit document->changed();
    }
    return item;
}

void CoreDataManager::deleteItemService(ItemServiceEntity *item)
{
    requireOpen();
    checkLive(item);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM item_service WHERE pk = ?"));
    query.addBindValue(item->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    item->m_deleted = true;
    m_itemServices.removeOne(item);
    for (InvoiceEntity *document : std::as_const(m_invoices)) {
        if (document->m_itemService.removeAll(item) > 0)
            emit document->changed();
    }
    emit item->changed();
}

// ---- Documents -------------------------------------------------------------------------

QList<InvoiceEntity *> CoreDataManager::fetchInvoices()
{
    requireOpen();
    QList<InvoiceEntity *> documents = m_invoices;
    std::stable_sort(documents.begin(), documents.end(),
                     [](const InvoiceEntity *a, const InvoiceEntity *b) {
                         if (a->m_invoiceDateMs != b->m_invoiceDateMs)
                             return a->m_invoiceDateMs > b->m_invoiceDateMs;
                         return a->m_sortNumber > b->m_sortNumber;
                     });
    return documents;
}

QString CoreDataManager::nextInvoiceNumber(bool isInvoice)
{
    requireOpen();
    LargestNumber &cached = m_largestNumber[isInvoice ? 1 : 0];
    if (!cached.known) {
        cached.value.reset();
        for (const InvoiceEntity *document : std::as_const(m_invoices)) {
            if (document->m_isInvoice != isInvoice || !document->m_hasNextNumber)
                continue;
            if (!cached.value || document->m_nextNumber > *cached.value)
                cached.value = document->m_nextNumber;
        }
        cached.known = true;
    }
    return decimalText(static_cast<__int128>(cached.value.value_or(0)) + 1);
}

void CoreDataManager::numbersChanged()
{
    m_largestNumber[0].known = false;
    m_largestNumber[1].known = false;
}

InvoiceEntity *CoreDataManager::findInvoice(const QUuid &id) const
{
    return id.isNull() ? nullptr : m_invoicesById.value(id);
}

void CoreDataManager::writeInvoiceLinks(qint64 invoiceRowId,
                                        const QList<ItemServiceEntity *> &lines)
{
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("INSERT INTO invoice_item (invoice_pk, item_pk) VALUES (?, ?)"));
    for (const ItemServiceEntity *line : lines) {
        query.bindValue(0, invoiceRowId);
        query.bindValue(1, line->m_rowId);
        exec(query);
    }
}

namespace {

struct InvoiceTexts
{
    QString pdfFilePath, type;
    PackedTexts<InvoiceEntity::FieldCount>::Values values;

    explicit InvoiceTexts(const InvoiceInput &input)
        : pdfFilePath(input.pdfFilePath.toString(QUrl::FullyEncoded)),
          type(rawValue(input.type)), values{QStringView(input.number),
                                             QStringView(input.freeField),
                                             QStringView(input.currency),
                                             QStringView(input.discount),
                                             QStringView(input.tax),
                                             std::nullopt,
                                             QStringView(type)}
    {
        if (!input.pdfFilePath.isEmpty())
            values[InvoiceEntity::PdfFilePath] = QStringView(pdfFilePath);
    }
    InvoiceTexts(const InvoiceTexts &) = delete;
};

} // namespace

void CoreDataManager::checkLinks(const InvoiceInput &input, QList<ItemServiceEntity *> *lines) const
{
    if (input.client)
        checkLive(input.client);
    *lines = withoutRepeats(input.itemOrServices);
    for (const ItemServiceEntity *line : std::as_const(*lines))
        checkLive(line);
}

void CoreDataManager::bindInvoice(QSqlQuery &query, const InvoiceInput &input) const
{
    // Bound in the column order of the INSERT and UPDATE statements below.
    const InvoiceTexts texts(input);
    bindTexts<InvoiceEntity::FieldCount>(query, texts.values);
    query.addBindValue(dateValue(input.invoiceDate));
    query.addBindValue(dateValue(input.dueDate));
    query.addBindValue(input.total);
    query.addBindValue(input.isInvoice);
    query.addBindValue(input.client ? QVariant(input.client->m_rowId)
                                    : QVariant(QMetaType::fromType<qint64>()));
}

void CoreDataManager::applyInvoice(InvoiceEntity *document, const InvoiceInput &input,
                                   const QList<ItemServiceEntity *> &lines)
{
    const InvoiceTexts texts(input);
    document->m_texts.assign(texts.values);
    readNumber(document);
    document->m_invoiceDateMs = dateMs(input.invoiceDate);
    document->m_dueDateMs = dateMs(input.dueDate);
    document->m_total = input.total;
    document->m_isInvoice = input.isInvoice;
    document->m_client = input.client;
    document->m_itemService = lines;
}

InvoiceEntity *CoreDataManager::createInvoice(const InvoiceInput &input)
{
    requireOpen();
    QList<ItemServiceEntity *> lines;
    checkLinks(input, &lines);
    if (findInvoice(input.id))
        throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                         QStringLiteral("A document with the id %1 is already stored.")
                             .arg(input.id.toString(QUuid::WithoutBraces).toUpper()));

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO invoice (invoice_number, free_field, currency, discount, tax, pdf_file_path,"
        " type, invoice_date, due_date, total, is_invoice, client_pk, is_paid, id)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    bindInvoice(query, input);
    query.addBindValue(input.isPaid);
    query.addBindValue(uuidValue(input.id));
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    writeInvoiceLinks(rowId, lines);
    transaction.commit();

    auto *document = new InvoiceEntity(this);
    document->m_rowId = rowId;
    document->m_id = input.id;
    document->m_isPaid = input.isPaid;
    applyInvoice(document, input, lines);
    LargestNumber &cached = m_largestNumber[document->m_isInvoice ? 1 : 0];
    if (cached.known && document->m_hasNextNumber &&
        (!cached.value || document->m_nextNumber > *cached.value))
        cached.value = document->m_nextNumber;
    m_invoices.append(document);
    if (!document->m_id.isNull())
        m_invoicesById.insert(document->m_id, document);
    return document;
}

InvoiceEntity *CoreDataManager::updateInvoice(const InvoiceInput &input)
{
    requireOpen();
    makeItemObjects();
    InvoiceEntity *document = findInvoice(input.id);
    if (!document)
        throw StoreError::invoiceNotFound();
    QList<ItemServiceEntity *> lines;
    checkLinks(input, &lines);

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE invoice SET invoice_number = ?, free_field = ?, currency = ?, discount = ?,"
        " tax = ?, pdf_file_path = ?, type = ?, invoice_date = ?, due_date = ?, total = ?,"
        " is_invoice = ?, client_pk = ? WHERE pk = ?"));
    bindInvoice(query, input);
    query.addBindValue(document->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw StoreError::invoiceNotFound();
    QSqlQuery unlink(Transaction::db(*this));
    unlink.prepare(QStringLiteral("DELETE FROM invoice_item WHERE invoice_pk = ?"));
    unlink.addBindValue(document->m_rowId);
    exec(unlink);
    writeInvoiceLinks(document->m_rowId, lines);
    transaction.commit();

    applyInvoice(document, input, lines);
    numbersChanged();
    emit document->changed();
    return document;
}

void CoreDataManager::setInvoicePaid(bool isPaid, const QUuid &id)
{
    requireOpen();
    InvoiceEntity *document = findInvoice(id);
    if (!document)
        throw StoreError::invoicePaidStateNotFound(id);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("UPDATE invoice SET is_paid = ? WHERE pk = ?"));
    query.addBindValue(isPaid);
    query.addBindValue(document->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw StoreError::invoicePaidStateNotFound(id);
    transaction.commit();
    document->m_isPaid = isPaid;
    emit document->changed();
}

void CoreDataManager::deleteInvoice(const QUuid &id)
{
    requireOpen();
    InvoiceEntity *document = findInvoice(id);
    if (!document)
        return;
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM invoice WHERE pk = ?"));
    query.addBindValue(document->m_rowId);
    exec(query);
    transaction.commit();

    document->m_deleted = true;
    numbersChanged();
    m_invoices.removeOne(document);
    m_invoicesById.remove(document->m_id);
    emit document->changed();
}
