#include "CoreDataManager.h"

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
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
    return text.isNull() ? emptyText() : text;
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

// Texts that repeat across many rows (codes, kinds, small numbers) share one copy.
class TextPool
{
public:
    QString take(const QString &text)
    {
        if (text.isNull() || text.size() > 12)
            return text;
        auto it = m_pool.constFind(text);
        if (it != m_pool.constEnd())
            return *it;
        m_pool.insert(text);
        return text;
    }

private:
    QSet<QString> m_pool;
};

QString readText(const QSqlQuery &query, int column, TextPool *pool = nullptr)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return QString();
    const QString text = presentText(value.toString());
    return pool ? pool->take(text) : text;
}

QUuid readUuid(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QUuid() : QUuid::fromRfc4122(value.toByteArray());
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

QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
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

} // namespace

// One write transaction; rolled back unless committed.
class CoreDataManager::Transaction
{
public:
    explicit Transaction(const CoreDataManager &store) : m_store(store), m_db(db(store))
    {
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
    static QSqlDatabase db(const CoreDataManager &store)
    {
        return QSqlDatabase::database(store.m_connectionName, false);
    }

private:
    const CoreDataManager &m_store;
    QSqlDatabase m_db;
    bool m_committed = false;
};

CoreDataManager *CoreDataManager::shared()
{
    static CoreDataManager *store = new CoreDataManager(defaultDatabasePath());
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
    try {
        open();
    } catch (const StoreError &error) {
        m_openError =
            StoreError(StoreError::storeDomain, StoreError::unavailable,
                       QStringLiteral("The store at %1 could not be opened: %2")
                           .arg(QDir::toNativeSeparators(m_path), error.localizedDescription()));
        qInfo().noquote() << QStringLiteral("Core Data error: ") +
                                 m_openError->localizedDescription();
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

CoreDataManager::~CoreDataManager()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void CoreDataManager::fail(const QSqlError &error) const
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, text.trimmed());
}

void CoreDataManager::exec(QSqlQuery &query) const
{
    if (!query.exec())
        fail(query.lastError());
}

void CoreDataManager::open()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the folder %1 cannot be created")
                             .arg(QDir::toNativeSeparators(file.absolutePath())));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("the SQLite driver is not available"));
    db.setDatabaseName(m_path);
    if (!db.open())
        fail(db.lastError());

    QSqlQuery query(db);
    // Read first: a file that is not a database fails here, before anything is written.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        fail(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    if (version > schemaVersion())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("it was written by a newer version of Quorvel "
                                        "(store version %1, this version reads up to %2)")
                             .arg(version)
                             .arg(schemaVersion()));
    for (const char *pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
        if (!query.exec(QString::fromLatin1(pragma)))
            fail(query.lastError());
        query.finish();
    }
    migrate();
    loadAll();
}

void CoreDataManager::migrate()
{
    QSqlDatabase db = Transaction::db(*this);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        fail(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    for (int step = version; step < schemaVersion(); ++step) {
        Transaction transaction(*this);
        for (const QString &statement : migrations().at(step)) {
            if (!query.exec(statement))
                fail(query.lastError());
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1)))
            fail(query.lastError());
        transaction.commit();
    }
}

void CoreDataManager::loadAll()
{
    QSqlDatabase db = Transaction::db(*this);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    TextPool pool;

    if (!query.exec(QStringLiteral(
            "SELECT pk, owner_name, email, phone_number, bank_details, country, city, street,"
            " apartment, postal_code, image FROM business_profile ORDER BY pk LIMIT 1")))
        fail(query.lastError());
    if (query.next()) {
        auto *profile = new BusinessProfileEntity(this);
        profile->m_rowId = query.value(0).toLongLong();
        profile->m_ownerName = readText(query, 1);
        profile->m_email = readText(query, 2);
        profile->m_phoneNumber = readText(query, 3);
        profile->m_bankDetails = readText(query, 4);
        profile->m_country = readText(query, 5);
        profile->m_city = readText(query, 6);
        profile->m_street = readText(query, 7);
        profile->m_apartment = readText(query, 8);
        profile->m_postalCode = readText(query, 9);
        const QVariant image = query.value(10);
        profile->m_image = image.isNull() ? QByteArray() : optionalBytes(image.toByteArray());
        m_profile = profile;
    }

    QHash<qint64, ClientEntity *> clientsByRow;
    if (!query.exec(QStringLiteral(
            "SELECT pk, id, client_name, email, phone_number, fax, bank_details, country, city,"
            " street, apartment, postal_code FROM client ORDER BY pk")))
        fail(query.lastError());
    while (query.next()) {
        auto *client = new ClientEntity(this);
        client->m_rowId = query.value(0).toLongLong();
        client->m_id = readUuid(query, 1);
        client->m_clientName = readText(query, 2);
        client->m_email = readText(query, 3);
        client->m_phoneNumber = readText(query, 4);
        client->m_fax = readText(query, 5);
        client->m_bankDetails = readText(query, 6);
        client->m_country = readText(query, 7, &pool);
        client->m_city = readText(query, 8);
        client->m_street = readText(query, 9);
        client->m_apartment = readText(query, 10);
        client->m_postalCode = readText(query, 11);
        m_clients.append(client);
        clientsByRow.insert(client->m_rowId, client);
    }

    QHash<qint64, ItemServiceEntity *> itemsByRow;
    if (!query.exec(QStringLiteral(
            "SELECT pk, id, is_item, name, price, quantity, discount_type, discount, tax,"
            " currency, total FROM item_service ORDER BY pk")))
        fail(query.lastError());
    while (query.next()) {
        auto *item = new ItemServiceEntity(this);
        item->m_rowId = query.value(0).toLongLong();
        item->m_id = readUuid(query, 1);
        item->m_isItem = query.value(2).toBool();
        item->m_name = readText(query, 3);
        item->m_price = readText(query, 4, &pool);
        item->m_quantity = readText(query, 5, &pool);
        item->m_discountType = readText(query, 6, &pool);
        item->m_discount = readText(query, 7, &pool);
        item->m_tax = readText(query, 8, &pool);
        item->m_currency = readText(query, 9, &pool);
        item->m_total = readText(query, 10, &pool);
        m_itemServices.append(item);
        itemsByRow.insert(item->m_rowId, item);
    }

    QHash<qint64, InvoiceEntity *> invoicesByRow;
    if (!query.exec(QStringLiteral(
            "SELECT pk, id, invoice_number, invoice_date, due_date, free_field, currency,"
            " discount, tax, total, is_paid, is_invoice, pdf_file_path, type, client_pk"
            " FROM invoice ORDER BY pk")))
        fail(query.lastError());
    m_invoices.reserve(query.size() > 0 ? query.size() : 0);
    while (query.next()) {
        auto *invoice = new InvoiceEntity(this);
        invoice->m_rowId = query.value(0).toLongLong();
        invoice->m_id = readUuid(query, 1);
        invoice->m_invoiceNumber = readText(query, 2);
        invoice->m_sortNumber = readInteger(invoice->m_invoiceNumber).value_or(0);
        const QVariant date = query.value(3);
        invoice->m_invoiceDateMs = date.isNull() ? InvoiceEntity::noDate : date.toLongLong();
        const QVariant due = query.value(4);
        invoice->m_dueDateMs = due.isNull() ? InvoiceEntity::noDate : due.toLongLong();
        invoice->m_freeField = readText(query, 5, &pool);
        invoice->m_currency = readText(query, 6, &pool);
        invoice->m_discount = readText(query, 7, &pool);
        invoice->m_tax = readText(query, 8, &pool);
        invoice->m_total = query.value(9).toDouble();
        invoice->m_isPaid = query.value(10).toBool();
        invoice->m_isInvoice = query.value(11).toBool();
        invoice->m_pdfFilePath = readText(query, 12);
        invoice->m_type = readText(query, 13, &pool);
        const QVariant clientRow = query.value(14);
        if (!clientRow.isNull()) {
            if (ClientEntity *client = clientsByRow.value(clientRow.toLongLong())) {
                invoice->m_client = client;
                client->m_invoice.append(invoice);
            }
        }
        m_invoices.append(invoice);
        invoicesByRow.insert(invoice->m_rowId, invoice);
        if (!invoice->m_id.isNull())
            m_invoicesById.insert(invoice->m_id, invoice);
    }

    if (!query.exec(QStringLiteral("SELECT invoice_pk, item_pk FROM invoice_item ORDER BY rowid")))
        fail(query.lastError());
    while (query.next()) {
        InvoiceEntity *invoice = invoicesByRow.value(query.value(0).toLongLong());
        ItemServiceEntity *item = itemsByRow.value(query.value(1).toLongLong());
        if (invoice && item) {
            invoice->m_itemService.append(item);
            item->m_invoice.append(invoice);
        }
    }
}

void CoreDataManager::requireOpen() const
{
    if (m_openError)
        throw *m_openError;
}

void CoreDataManager::checkLive(const QObject *entity, bool deleted, qint64 rowId) const
{
    if (!entity || deleted || rowId <= 0 || entity->parent() != this)
        throw StoreError(StoreError::storeDomain, StoreError::recordMissing,
                         QStringLiteral("The record no longer exists in the store."));
}

std::optional<qint64> CoreDataManager::readInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the smallest 64-bit value fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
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

void CoreDataManager::saveContext()
{
    // Each operation commits its own transaction before it returns.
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
struct ClientTexts
{
    QString values[10];
    explicit ClientTexts(const ClientInput &input)
        : values{presentText(input.clientName),  presentText(input.email),
                 presentText(input.phoneNumber), presentText(input.fax),
                 presentText(input.bankDetails), presentText(input.country),
                 presentText(input.city),        presentText(input.street),
                 presentText(input.apartment),   presentText(input.postalCode)}
    {}
    void bind(QSqlQuery &query) const
    {
        for (const QString &text : values)
            query.addBindValue(textValue(text));
    }
    void apply(ClientEntity *client, QString ClientEntity::*const *fields) const
    {
        for (int i = 0; i < 10; ++i)
            client->*fields[i] = values[i];
    }
};
} // namespace

ClientEntity *CoreDataManager::createClient(const ClientInput &input)
{
    requireOpen();
    const ClientTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO client (client_name, email, phone_number, fax, bank_details, country,"
        " city, street, apartment, postal_code, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    texts.bind(query);
    query.addBindValue(uuidValue(input.id));
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    transaction.commit();

    auto *client = new ClientEntity(this);
    client->m_rowId = rowId;
    client->m_id = input.id;
    static QString ClientEntity::*const fields[10] = {
        &ClientEntity::m_clientName, &ClientEntity::m_email,       &ClientEntity::m_phoneNumber,
        &ClientEntity::m_fax,        &ClientEntity::m_bankDetails, &ClientEntity::m_country,
        &ClientEntity::m_city,       &ClientEntity::m_street,      &ClientEntity::m_apartment,
        &ClientEntity::m_postalCode};
    texts.apply(client, fields);
    m_clients.append(client);
    return client;
}

ClientEntity *CoreDataManager::updateClient(ClientEntity *client, const ClientInput &input)
{
    requireOpen();
    checkLive(client, client && client->m_deleted, client ? client->m_rowId : 0);
    const ClientTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE client SET client_name = ?, email = ?, phone_number = ?, fax = ?,"
        " bank_details = ?, country = ?, city = ?, street = ?, apartment = ?, postal_code = ?"
        " WHERE pk = ?"));
    texts.bind(query);
    query.addBindValue(client->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        checkLive(nullptr, true, 0);
    transaction.commit();

    static QString ClientEntity::*const fields[10] = {
        &ClientEntity::m_clientName, &ClientEntity::m_email,       &ClientEntity::m_phoneNumber,
        &ClientEntity::m_fax,        &ClientEntity::m_bankDetails, &ClientEntity::m_country,
        &ClientEntity::m_city,       &ClientEntity::m_street,      &ClientEntity::m_apartment,
        &ClientEntity::m_postalCode};
    texts.apply(client, fields);
    emit client->changed();
    return client;
}

void CoreDataManager::deleteClient(ClientEntity *client)
{
    requireOpen();
    checkLive(client, client && client->m_deleted, client ? client->m_rowId : 0);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM client WHERE pk = ?"));
    query.addBindValue(client->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        checkLive(nullptr, true, 0);
    transaction.commit();

    client->m_deleted = true;
    m_clients.removeOne(client);
    const QList<InvoiceEntity *> documents = std::exchange(client->m_invoice, {});
    for (InvoiceEntity *document : documents) {
        document->m_client = nullptr;
        emit document->changed();
    }
    emit client->changed();
}

// ---- Catalogue -------------------------------------------------------------------------

QList<ItemServiceEntity *> CoreDataManager::fetchItemServices()
{
    requireOpen();
    return m_itemServices;
}

namespace {
struct ItemTexts
{
    QString name, price, quantity, discountType, discount, tax, currency, total;
    explicit ItemTexts(const ItemServiceInput &input)
        : name(presentText(input.name)), price(presentText(input.price)),
          quantity(presentText(input.quantity)), discountType(rawValue(input.discountType)),
          discount(presentText(input.discount)), tax(presentText(input.tax)),
          currency(rawValue(input.currency)), total(presentText(input.total))
    {}
    void bind(QSqlQuery &query) const
    {
        for (const QString *text :
             {&name, &price, &quantity, &discountType, &discount, &tax, &currency, &total})
            query.addBindValue(textValue(*text));
    }
};
} // namespace

ItemServiceEntity *CoreDataManager::createItemService(const ItemServiceInput &input)
{
    requireOpen();
    const ItemTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO item_service (name, price, quantity, discount_type, discount, tax,"
        " currency, total, is_item, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    texts.bind(query);
    query.addBindValue(input.isItem);
    query.addBindValue(uuidValue(input.id));
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    transaction.commit();

    auto *item = new ItemServiceEntity(this);
    item->m_rowId = rowId;
    item->m_id = input.id;
    item->m_isItem = input.isItem;
    item->m_name = texts.name;
    item->m_price = texts.price;
    item->m_quantity = texts.quantity;
    item->m_discountType = texts.discountType;
    item->m_discount = texts.discount;
    item->m_tax = texts.tax;
    item->m_currency = texts.currency;
    item->m_total = texts.total;
    m_itemServices.append(item);
    return item;
}

ItemServiceEntity *CoreDataManager::updateItemService(ItemServiceEntity *item,
                                                      const ItemServiceInput &input)
{
    requireOpen();
    checkLive(item, item && item->m_deleted, item ? item->m_rowId : 0);
    const ItemTexts texts(input);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE item_service SET name = ?, price = ?, quantity = ?, discount_type = ?,"
        " discount = ?, tax = ?, currency = ?, total = ?, is_item = ? WHERE pk = ?"));
    texts.bind(query);
    query.addBindValue(input.isItem);
    query.addBindValue(item->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        checkLive(nullptr, true, 0);
    transaction.commit();

    item->m_isItem = input.isItem;
    item->m_name = texts.name;
    item->m_price = texts.price;
    item->m_quantity = texts.quantity;
    item->m_discountType = texts.discountType;
    item->m_discount = texts.discount;
    item->m_tax = texts.tax;
    item->m_currency = texts.currency;
    item->m_total = texts.total;
    emit item->changed();
    for (InvoiceEntity *document : std::as_const(item->m_invoice))
        emit document->changed();
    return item;
}

void CoreDataManager::deleteItemService(ItemServiceEntity *item)
{
    requireOpen();
    checkLive(item, item && item->m_deleted, item ? item->m_rowId : 0);
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM item_service WHERE pk = ?"));
    query.addBindValue(item->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        checkLive(nullptr, true, 0);
    transaction.commit();

    item->m_deleted = true;
    m_itemServices.removeOne(item);
    const QList<InvoiceEntity *> documents = std::exchange(item->m_invoice, {});
    for (InvoiceEntity *document : documents) {
        document->m_itemService.removeAll(item);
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
    std::optional<qint64> largest;
    for (const InvoiceEntity *document : std::as_const(m_invoices)) {
        if (document->m_isInvoice != isInvoice)
            continue;
        const std::optional<qint64> number =
            readInteger(trimSpacesAndTabs(document->m_invoiceNumber));
        if (number && (!largest || *number > *largest))
            largest = number;
    }
    return decimalText(static_cast<__int128>(largest.value_or(0)) + 1);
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
struct InvoiceValues
{
    QString number, freeField, currency, discount, tax, pdfFilePath, type;
    qint64 invoiceDateMs, dueDateMs;
    explicit InvoiceValues(const InvoiceInput &input)
        : number(presentText(input.number)), freeField(presentText(input.freeField)),
          currency(presentText(input.currency)), discount(presentText(input.discount)),
          tax(presentText(input.tax)),
          pdfFilePath(input.pdfFilePath.isEmpty() ? QString()
                                                  : input.pdfFilePath.toString(QUrl::FullyEncoded)),
          type(rawValue(input.type)), invoiceDateMs(dateMs(input.invoiceDate)),
          dueDateMs(dateMs(input.dueDate))
    {}
};
} // namespace

InvoiceEntity *CoreDataManager::createInvoice(const InvoiceInput &input)
{
    requireOpen();
    if (input.client)
        checkLive(input.client, input.client->m_deleted, input.client->m_rowId);
    const QList<ItemServiceEntity *> lines = withoutRepeats(input.itemOrServices);
    for (const ItemServiceEntity *line : lines)
        checkLive(line, line && line->m_deleted, line ? line->m_rowId : 0);
    if (findInvoice(input.id))
        throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                         QStringLiteral("A document with the id %1 is already stored.")
                             .arg(input.id.toString(QUuid::WithoutBraces).toUpper()));
    const InvoiceValues values(input);

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "INSERT INTO invoice (id, invoice_number, invoice_date, due_date, free_field, currency,"
        " discount, tax, is_paid, client_pk, total, pdf_file_path, type, is_invoice)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(uuidValue(input.id));
    query.addBindValue(textValue(values.number));
    query.addBindValue(dateValue(input.invoiceDate));
    query.addBindValue(dateValue(input.dueDate));
    query.addBindValue(textValue(values.freeField));
    query.addBindValue(textValue(values.currency));
    query.addBindValue(textValue(values.discount));
    query.addBindValue(textValue(values.tax));
    query.addBindValue(input.isPaid);
    query.addBindValue(input.client ? QVariant(input.client->m_rowId)
                                    : QVariant(QMetaType::fromType<qint64>()));
    query.addBindValue(input.total);
    query.addBindValue(textValue(values.pdfFilePath));
    query.addBindValue(textValue(values.type));
    query.addBindValue(input.isInvoice);
    exec(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    writeInvoiceLinks(rowId, lines);
    transaction.commit();

    auto *document = new InvoiceEntity(this);
    document->m_rowId = rowId;
    document->m_id = input.id;
    document->m_invoiceNumber = values.number;
    document->m_sortNumber = readInteger(values.number).value_or(0);
    document->m_invoiceDateMs = values.invoiceDateMs;
    document->m_dueDateMs = values.dueDateMs;
    document->m_freeField = values.freeField;
    document->m_currency = values.currency;
    document->m_discount = values.discount;
    document->m_tax = values.tax;
    document->m_isPaid = input.isPaid;
    document->m_client = input.client;
    if (input.client)
        input.client->m_invoice.append(document);
    document->m_total = input.total;
    document->m_pdfFilePath = values.pdfFilePath;
    document->m_type = values.type;
    document->m_isInvoice = input.isInvoice;
    document->m_itemService = lines;
    for (ItemServiceEntity *line : lines)
        line->m_invoice.append(document);
    m_invoices.append(document);
    if (!document->m_id.isNull())
        m_invoicesById.insert(document->m_id, document);
    return document;
}

InvoiceEntity *CoreDataManager::updateInvoice(const InvoiceInput &input)
{
    requireOpen();
    InvoiceEntity *document = findInvoice(input.id);
    if (!document)
        throw StoreError::invoiceNotFound();
    if (input.client)
        checkLive(input.client, input.client->m_deleted, input.client->m_rowId);
    const QList<ItemServiceEntity *> lines = withoutRepeats(input.itemOrServices);
    for (const ItemServiceEntity *line : lines)
        checkLive(line, line && line->m_deleted, line ? line->m_rowId : 0);
    const InvoiceValues values(input);

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE invoice SET invoice_number = ?, invoice_date = ?, due_date = ?, free_field = ?,"
        " currency = ?, discount = ?, tax = ?, total = ?, pdf_file_path = ?, type = ?,"
        " is_invoice = ?, client_pk = ? WHERE pk = ?"));
    query.addBindValue(textValue(values.number));
    query.addBindValue(dateValue(input.invoiceDate));
    query.addBindValue(dateValue(input.dueDate));
    query.addBindValue(textValue(values.freeField));
    query.addBindValue(textValue(values.currency));
    query.addBindValue(textValue(values.discount));
    query.addBindValue(textValue(values.tax));
    query.addBindValue(input.total);
    query.addBindValue(textValue(values.pdfFilePath));
    query.addBindValue(textValue(values.type));
    query.addBindValue(input.isInvoice);
    query.addBindValue(input.client ? QVariant(input.client->m_rowId)
                                    : QVariant(QMetaType::fromType<qint64>()));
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

    document->m_invoiceNumber = values.number;
    document->m_sortNumber = readInteger(values.number).value_or(0);
    document->m_invoiceDateMs = values.invoiceDateMs;
    document->m_dueDateMs = values.dueDateMs;
    document->m_freeField = values.freeField;
    document->m_currency = values.currency;
    document->m_discount = values.discount;
    document->m_tax = values.tax;
    document->m_total = input.total;
    document->m_pdfFilePath = values.pdfFilePath;
    document->m_type = values.type;
    document->m_isInvoice = input.isInvoice;
    if (document->m_client != input.client) {
        if (document->m_client)
            document->m_client->m_invoice.removeAll(document);
        document->m_client = input.client;
        if (input.client)
            input.client->m_invoice.append(document);
    }
    for (ItemServiceEntity *line : std::as_const(document->m_itemService))
        line->m_invoice.removeAll(document);
    document->m_itemService = lines;
    for (ItemServiceEntity *line : lines)
        line->m_invoice.append(document);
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
    detachInvoice(document);
}

void CoreDataManager::detachInvoice(InvoiceEntity *document)
{
    document->m_deleted = true;
    m_invoices.removeOne(document);
    m_invoicesById.remove(document->m_id);
    if (document->m_client)
        document->m_client->m_invoice.removeAll(document);
    for (ItemServiceEntity *line : std::as_const(document->m_itemService))
        line->m_invoice.removeAll(document);
    emit document->changed();
}
