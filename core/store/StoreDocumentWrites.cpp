/*
 * Keeps the database rows of invoice documents and the in-memory InvoiceEntity objects in step.
 * Create, update, mark-paid and delete each run their SQL inside a Transaction and commit before
 * they touch any cached entity or emit changed, so a throwing statement leaves the caches as they
 * were. Before writing, checkLinks vets the client and item/service links. On update or delete,
 * releasedBy collects the hidden clients and items that no other document will hold;
 * removeReleased deletes their rows in the same transaction, and forgetRemoved drops them from the
 * caches after commit. The largest next number per document kind is cached: createInvoice can only
 * raise it in place, while numbersChanged marks it for a rescan.
 */
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "StoreTransaction.h"
#include "StoreValues.h"

#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

using namespace StoreInternals;

// Returns a sorted copy, so m_invoices keeps its insertion order.
QList<InvoiceEntity *> CoreDataManager::fetchInvoices()
{
    requireOpen();
    QList<InvoiceEntity *> documents = m_invoices;
    // Orders by newest invoice date first, then by larger m_sortNumber. stable_sort keeps list
    // order only when both keys are equal.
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
    // Slot 1 holds the cache for invoices and slot 0 the cache for other documents.
    LargestNumber &cached = m_largestNumber[isInvoice ? 1 : 0];
    // Rescans only after numbersChanged. Documents without a next number are skipped, so the value
    // stays empty when none has one.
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
    // Widened before the +1 so adding one to the largest stored value cannot overflow. For
    // example, a largest of 41 gives "42", and with no numbered document the result is "1".
    return decimalText(static_cast<__int128>(cached.value.value_or(0)) + 1);
}

void CoreDataManager::numbersChanged()
{
    // Update and delete can lower the largest number, so both kinds are rescanned on the next call
    // rather than adjusted.
    m_largestNumber[0].known = false;
    m_largestNumber[1].known = false;
}

InvoiceEntity *CoreDataManager::findInvoice(const QUuid &id) const
{
    // A null id never matches, and createInvoice only indexes non-null ids.
    return id.isNull() ? nullptr : m_invoicesById.value(id);
}

// Inserts one invoice_item row per line, inside the caller's transaction. Lines must already be
// free of repeats (checkLinks), or the same pair is inserted twice.
void CoreDataManager::writeInvoiceLinks(qint64 invoiceRowId,
                                        const QList<ItemServiceEntity *> &lines)
{
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("INSERT INTO invoice_item (invoice_pk, item_pk) VALUES (?, ?)"));
    for (const ItemServiceEntity *line : lines) {
        query.bindValue(0, invoiceRowId);
        query.bindValue(1, line->m_rowId);
        exec(query);
        // Each insert must touch exactly one row, otherwise this throws and the caller's
        // transaction is not committed.
        requireOneRow(query);
    }
}

namespace {

// Turns an InvoiceInput into the QStringView array that bindTexts and m_texts.assign take. The
// views point into the input and into this object's own strings, so the object must outlive their
// use.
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
    // A copy's views would still point into the original's pdfFilePath and type.
    InvoiceTexts(const InvoiceTexts &) = delete;
};

} // namespace

// Throws keptForDocuments when a hidden client or item would be newly linked. A hidden link is
// allowed only if this same document already holds it; on create (document null) any hidden link
// is refused. The deduplicated lines are written to *lines.
void CoreDataManager::checkLinks(const InvoiceInput &input, const InvoiceEntity *document,
                                 QList<ItemServiceEntity *> *lines) const
{
    if (input.client) {
        checkLive(input.client);
        if (input.client->m_hidden && (!document || document->m_client != input.client))
            throw keptForDocuments();
    }
    *lines = withoutRepeats(input.itemOrServices);
    for (const ItemServiceEntity *line : std::as_const(*lines)) {
        checkLive(line);
        if (line->m_hidden &&
            (!document || !document->m_itemService.contains(const_cast<ItemServiceEntity *>(line))))
            throw keptForDocuments();
    }
}

// Lists the hidden client and items the document holds now but will no longer hold, and that no
// other document holds. The caller deletes them; deleteInvoice passes no client and no lines, so
// every such link is released.
CoreDataManager::Released CoreDataManager::releasedBy(const InvoiceEntity *document,
                                                      const ClientEntity *client,
                                                      const QList<ItemServiceEntity *> &lines) const
{
    // Scans every cached document except this one.
    const auto heldElsewhere = [this, document](const auto &holds) {
        return std::any_of(m_invoices.cbegin(), m_invoices.cend(),
                           [&](const InvoiceEntity *d) { return d != document && holds(d); });
    };
    Released released;
    ClientEntity *held = document->m_client;
    // The same client kept by the input is not released.
    if (held && held->m_hidden && held != client &&
        !heldElsewhere([held](const InvoiceEntity *d) { return d->m_client == held; }))
        released.clients.append(held);
    for (ItemServiceEntity *line : document->m_itemService) {
        if (line->m_hidden && !lines.contains(line) &&
            !heldElsewhere(
                [line](const InvoiceEntity *d) { return d->m_itemService.contains(line); }))
            released.items.append(line);
    }
    return released;
}

// Runs inside the caller's transaction, and each delete must affect exactly one row.
void CoreDataManager::removeReleased(const Released &released)
{
    QSqlQuery query(Transaction::db(*this));
    const auto remove = [&](const QString &sql, qint64 rowId) {
        query.prepare(sql);
        query.addBindValue(rowId);
        exec(query);
        requireOneRow(query);
    };
    for (const ClientEntity *client : released.clients)
        remove(QStringLiteral("DELETE FROM client WHERE pk = ?"), client->m_rowId);
    for (const ItemServiceEntity *item : released.items)
        remove(QStringLiteral("DELETE FROM item_service WHERE pk = ?"), item->m_rowId);
}

// Only the in-memory side: the row itself is deleted by removeReleased.
void CoreDataManager::forgetRemoved(ClientEntity *client)
{
    client->m_deleted = true;
    m_clients.removeOne(client);
}

void CoreDataManager::forgetRemoved(ItemServiceEntity *item)
{
    item->m_deleted = true;
    m_itemServices.removeOne(item);
}

void CoreDataManager::forgetRemoved(const Released &released)
{
    // Each signal is emitted after m_deleted is set, so listeners see the entity as removed.
    for (ClientEntity *client : released.clients) {
        forgetRemoved(client);
        emit client->changed();
    }
    for (ItemServiceEntity *item : released.items) {
        forgetRemoved(item);
        emit item->changed();
    }
}

void CoreDataManager::bindInvoice(QSqlQuery &query, const InvoiceInput &input) const
{
    // Bound in the column order of the INSERT and UPDATE statements below.
    const InvoiceTexts texts(input);
    // Text fields come first, FieldCount of them, then dates, total, kind and client. Callers
    // append is_paid and id, or the pk.
    bindTexts<InvoiceEntity::FieldCount>(query, texts.values);
    query.addBindValue(dateValue(input.invoiceDate));
    query.addBindValue(dateValue(input.dueDate));
    query.addBindValue(input.total);
    query.addBindValue(input.isInvoice);
    // A typed null qint64 QVariant writes client_pk as NULL when there is no client.
    query.addBindValue(input.client ? QVariant(input.client->m_rowId)
                                    : QVariant(QMetaType::fromType<qint64>()));
}

// Called only after commit, so the entity changes only once the database has.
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
    checkLinks(input, nullptr, &lines);
    // A null id skips this check, so documents with null ids can be created repeatedly; they stay
    // out of m_invoicesById.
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
    requireOneRow(query);
    // The new row's pk is needed for the link rows and the entity.
    const qint64 rowId = query.lastInsertId().toLongLong();
    writeInvoiceLinks(rowId, lines);
    transaction.commit();

    auto *document = new InvoiceEntity(this);
    document->m_rowId = rowId;
    document->m_id = input.id;
    document->m_isPaid = input.isPaid;
    applyInvoice(document, input, lines);
    // Raised in place only when already known; an unknown cache is left for a later rescan.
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
    checkLinks(input, document, &lines);
    // Computed before applyInvoice replaces the document's links, since it compares the old links
    // with the new ones.
    const Released released = releasedBy(document, input.client, lines);

    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral(
        "UPDATE invoice SET invoice_number = ?, free_field = ?, currency = ?, discount = ?,"
        " tax = ?, pdf_file_path = ?, type = ?, invoice_date = ?, due_date = ?, total = ?,"
        " is_invoice = ?, client_pk = ? WHERE pk = ?"));
    bindInvoice(query, input);
    query.addBindValue(document->m_rowId);
    exec(query);
    // Zero rows means the cached document has no row any more.
    if (query.numRowsAffected() != 1)
        throw StoreError::invoiceNotFound();
    QSqlQuery unlink(Transaction::db(*this));
    // Links are replaced wholesale: all are deleted, then the deduplicated list is rewritten.
    unlink.prepare(QStringLiteral("DELETE FROM invoice_item WHERE invoice_pk = ?"));
    unlink.addBindValue(document->m_rowId);
    exec(unlink);
    writeInvoiceLinks(document->m_rowId, lines);
    removeReleased(released);
    transaction.commit();

    applyInvoice(document, input, lines);
    forgetRemoved(released);
    // The number or the kind may have changed, so both caches are rescanned.
    numbersChanged();
    emit document->changed();
    return document;
}

// Touches only is_paid, which updateInvoice never writes.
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
    // Unlike update, an unknown or null id is silently ignored.
    if (!document)
        return;
    makeItemObjects();
    const Released released = releasedBy(document, nullptr, {});
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(QStringLiteral("DELETE FROM invoice WHERE pk = ?"));
    query.addBindValue(document->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    removeReleased(released);
    transaction.commit();

    // Set before the signal so listeners see the document as gone.
    document->m_deleted = true;
    forgetRemoved(released);
    numbersChanged();
    m_invoices.removeOne(document);
    m_invoicesById.remove(document->m_id);
    emit document->changed();
}
