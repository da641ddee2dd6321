/*
 * Fills an SQLite file with made-up clients, documents and lines for the benchmarks.
 * fillBenchStore() first has a CoreDataManager make the program's own tables in the file. It then
 * opens a separate named connection and runs fill() in one transaction, rolling back when any
 * insert fails. fill() writes the clients, then each document with its lines and links, and then
 * the catalogue lines that belong to no document.
 */
#include "BenchStore.h"

#include "CoreDataManager.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstdio>

namespace {

bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    std::fprintf(stderr, "filling the store failed: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// A line as the catalogue holds it: two of them at 25% tax, no discount.
bool addLine(QSqlQuery &item, int pk, const QString &currency)
{
    // Prices cycle through 100, 125, 150, 175 and 200 by pk: pk 7 gives 150, and its total is 150
    // * 2 * 1.25 = "375.00".
    const int price = 100 + (pk % 5) * 25;
    item.addBindValue(pk);
    item.addBindValue(QUuid::createUuid().toRfc4122());
    item.addBindValue(pk % 2 == 0);
    item.addBindValue(QStringLiteral("Consulting hours, batch %1").arg(pk));
    item.addBindValue(QString::number(price));
    item.addBindValue(currency);
    item.addBindValue(QString::number(price * 2 * 1.25, 'f', 2));
    return run(item);
}

bool fill(QSqlDatabase &db, const BenchStoreContents &contents)
{
    // SQLite stops waiting for each write to reach the disk, which speeds up the large insert.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (!db.transaction())
        return false;
    QSqlQuery client(db), item(db), invoice(db), link(db);
    client.prepare(QStringLiteral(
        "INSERT INTO client (pk, id, client_name, email, phone_number, fax, bank_details, country,"
        " city, street, apartment, postal_code) VALUES (?, ?, ?, ?, '+47 22 00 00 00', '',"
        " 'IBAN NO93 8601 1117 947', 'Norway', 'Oslo', 'Storgata 1', '', '0155')"));
    item.prepare(QStringLiteral(
        "INSERT INTO item_service (pk, id, is_item, name, price, quantity, discount_type,"
        " discount, tax, currency, total) VALUES (?, ?, ?, ?, ?, '2', 'None', '0', '25', ?, ?)"));
    invoice.prepare(QStringLiteral(
        "INSERT INTO invoice (pk, id, invoice_number, invoice_date, due_date, free_field, currency,"
        " discount, tax, total, is_paid, is_invoice, pdf_file_path, type, client_pk)"
        " VALUES (?, ?, ?, ?, ?, 'Thank you for your business.', ?, '0', '25', ?, ?, ?, ?,"
        " 'classic', ?)"));
    link.prepare(QStringLiteral("INSERT INTO invoice_item (invoice_pk, item_pk) VALUES (?, ?)"));

    // Clients are numbered 1 to clients, so documents can refer to them by pk.
    for (int c = 1; c <= contents.clients; ++c) {
        client.addBindValue(c);
        client.addBindValue(QUuid::createUuid().toRfc4122());
        client.addBindValue(QStringLiteral("Client %1 AS").arg(c));
        client.addBindValue(QStringLiteral("billing%1@client.example").arg(c));
        if (!run(client))
            return false;
    }
    const qint64 start = QDateTime(contents.firstDay, QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    // Kept at least 1 so that d % days below never divides by zero.
    const int days = std::max(1, contents.days);
    // Lines are added after those already there.
    QSqlQuery last(db);
    // Gives 0 when the table is empty or the query fails.
    int line =
        last.exec(QStringLiteral("SELECT coalesce(max(pk), 0) FROM item_service")) && last.next()
            ? last.value(0).toInt()
            : 0;
    for (int d = 1; d <= contents.documents; ++d) {
        // With estimateEvery 4, documents 4, 8 and 12 are estimates; zero or less makes every
        // document an invoice. withoutClientEvery works the same way for documents with no client.
        const bool isInvoice = contents.estimateEvery <= 0 || d % contents.estimateEvery != 0;
        const bool hasClient = contents.clients > 0 && (contents.withoutClientEvery <= 0 ||
                                                        d % contents.withoutClientEvery != 0);
        // Chosen in turn by d; fillBenchStore() refuses an empty list, which would divide by zero
        // here.
        const QString currency = contents.currencies.at(d % contents.currencies.size());
        // Day d % days, plus d % 36000 seconds after 09:00 UTC: with days 30, d = 45 lands on day
        // 15 at 09:00:45. The due date is 14 days later.
        const qint64 issued = start + qint64(d % days) * 86400000 + qint64(d % 36000) * 1000;
        const QString kind = isInvoice ? QStringLiteral("invoice") : QStringLiteral("estimate");
        invoice.addBindValue(d);
        invoice.addBindValue(QUuid::createUuid().toRfc4122());
        invoice.addBindValue(QString::number(d));
        invoice.addBindValue(issued);
        invoice.addBindValue(issued + 14LL * 86400000);
        invoice.addBindValue(currency);
        // For example, d = 1234 gives 100 + 1234 + 0.34 = 1334.34.
        invoice.addBindValue(double(100 + d % 9000) + (d % 100) / 100.0);
        invoice.addBindValue(d % 3 == 0);
        invoice.addBindValue(isInvoice);
        invoice.addBindValue(
            QStringLiteral("file:///home/owner/.local/share/Quorvel/Documents/%1/%1_%2.pdf")
                .arg(kind, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
        // 1 + d % clients stays within 1..clients; a document without a client gets a null qint64.
        invoice.addBindValue(hasClient ? QVariant(1 + d % contents.clients)
                                       : QVariant(QMetaType::fromType<qint64>()));
        if (!run(invoice))
            return false;
        for (int k = 0; k < contents.linesPerDocument; ++k) {
            if (!addLine(item, ++line, currency))
                return false;
            link.addBindValue(d);
            link.addBindValue(line);
            if (!run(link))
                return false;
        }
    }
    // Catalogue lines are added to no document, so they get no invoice_item link.
    for (int k = 0; k < contents.catalogueLines; ++k) {
        if (!addLine(item, ++line, contents.currencies.at(k % contents.currencies.size())))
            return false;
    }
    return db.commit();
}

} // namespace

bool fillBenchStore(const QString &path, const BenchStoreContents &contents)
{
    if (contents.currencies.isEmpty()) {
        std::fprintf(stderr, "filling the store failed: no currency\n");
        return false;
    }
    {
        // The program's own tables.
        CoreDataManager schema(path);
        // The schema object lives only in this block; a path it cannot open stops the fill.
        if (!schema.isOpen())
            return false;
    }
    const QString connection = QStringLiteral("bench-store-fill");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open() && fill(db, contents);
        // Undoes the partly written transaction, so a failed fill adds nothing.
        if (!ok && db.isOpen())
            db.rollback();
        db.close();
    }
    // The database handle's block has already ended, so no QSqlDatabase still uses the connection
    // when Qt removes it.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
