// The rows read at open made into the store's objects, and the links between them.

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "StoreReader.h"

#include <cmath>
#include <limits>

using namespace StoreInternals;

// Runs first at open. The read-only flag is taken even when the read failed; on an error, only
// m_openError is set and no object is made. The slab is absorbed before any entity adopts its
// texts.
void CoreDataManager::adoptRows(Rows &rows)
{
    m_readOnly = rows.readOnly;
    if (rows.error) {
        m_openError = rows.error;
        return;
    }
    m_textSlab.absorb(std::move(rows.slab));
    // The profile row is optional; without one, m_profile is left untouched.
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
    // Clients are appended in row order, so a document row's client index is a position in
    // m_clients.
    for (const Rows::Client &row : rows.clients) {
        auto *client = new ClientEntity(this);
        client->m_rowId = row.rowId;
        client->m_id = row.id;
        client->m_hidden = row.hidden;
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
        // A date the row lacks becomes InvoiceEntity::noDate.
        invoice->m_invoiceDateMs = row.invoiceDateMs.value_or(InvoiceEntity::noDate);
        invoice->m_dueDateMs = row.dueDateMs.value_or(InvoiceEntity::noDate);
        invoice->m_total = row.total;
        // A NaN or infinite total is kept as read; only a warning is logged.
        if (!std::isfinite(invoice->m_total))
            qWarning("Document %s: the stored total is no number; it shows as a dash and is "
                     "left out of every sum.",
                     qPrintable(invoice->m_id.toString(QUuid::WithoutBraces)));
        invoice->m_isPaid = row.isPaid;
        invoice->m_isInvoice = row.isInvoice;
        // A negative index means the document has no client.
        if (row.client >= 0)
            invoice->m_client = m_clients.at(row.client);
        invoice->m_sortNumber = row.number.sortNumber;
        invoice->m_hasNextNumber = row.number.hasNextNumber;
        invoice->m_nextNumber = row.number.nextNumber;
        m_invoices.append(invoice);
        // m_loadedInvoices keeps documents in row order so that adoptCatalogue() can resolve each
        // line's document index.
        m_loadedInvoices.push_back(invoice);
        // The reader refused ids shared by two documents.
        if (!invoice->m_id.isNull())
            m_invoicesById.insert(invoice->m_id, invoice);
    }
}

// Must follow adoptRows(), because it indexes m_loadedInvoices. Item rows are kept as rows here,
// and their objects are made later by prepareItemObjects().
void CoreDataManager::adoptCatalogue(Catalogue &catalogue)
{
    if (catalogue.error) {
        m_openError = catalogue.error;
        return;
    }
    m_textSlab.absorb(std::move(catalogue.slab));
    m_itemRows = std::move(catalogue.items);
    // Cleared first so the pairs list starts empty even if this runs again.
    m_lineRows.clear();
    m_lineRows.reserve(catalogue.lines.size());
    for (const auto &[document, item] : catalogue.lines)
        m_lineRows.emplace_back(m_loadedInvoices[size_t(document)], item);
    // Swapping with an empty vector frees the buffer, which clear() would keep; no later line can
    // name a document by index.
    std::vector<InvoiceEntity *>().swap(m_loadedInvoices);
}

void CoreDataManager::makeItemObjects()
{
    // Asking for int max objects makes all remaining ones in a single call.
    prepareItemObjects(std::numeric_limits<int>::max());
}

// Makes up to count more objects per call, resuming at m_madeItems.size(), and returns false while
// rows remain. Example with 250 rows and count 100: the calls make 0–99 and 100–199 (both
// returning false), then 200–249, link the lines and return true. A negative count makes nothing.
bool CoreDataManager::prepareItemObjects(int count)
{
    joinCatalogue();
    // Once linking is done the buffers are emptied, so every later call returns true here.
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
        item->m_hidden = row.hidden;
        item->m_texts.adopt(row.texts);
        m_madeItems.push_back(item);
    }
    if (m_madeItems.size() < m_itemRows.size())
        return false;

    // Stored items come first, in stored order, ahead of whatever m_itemServices already held.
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
    // Freeing all three buffers is what makes the early return above hold from now on.
    std::vector<ItemRow>().swap(m_itemRows);
    std::vector<std::pair<InvoiceEntity *, qint32>>().swap(m_lineRows);
    std::vector<ItemServiceEntity *>().swap(m_madeItems);
    return true;
}

// Makes every catalogue object first, so the list is complete. This happens only when the parent
// is the store; otherwise the list is returned as it stands.
QList<ItemServiceEntity *> InvoiceEntity::itemService() const
{
    if (auto *store = qobject_cast<CoreDataManager *>(parent()))
        store->makeItemObjects();
    return m_itemService;
}

// Recomputes from the stored invoice-number text the same three fields that adoptRows() copies
// from row.number.
void CoreDataManager::readNumber(InvoiceEntity *invoice)
{
    const NumberFields fields =
        readNumberFields(invoice->m_texts.utf8(InvoiceEntity::InvoiceNumber));
    invoice->m_sortNumber = fields.sortNumber;
    invoice->m_hasNextNumber = fields.hasNextNumber;
    invoice->m_nextNumber = fields.nextNumber;
}

// Scans every document on each call; the result is empty when the parent is not the store.
QList<InvoiceEntity *> ClientEntity::invoice() const
{
    QList<InvoiceEntity *> documents;
    if (auto *store = qobject_cast<CoreDataManager *>(parent()))
        documents =
            store->documentsWhere([this](const InvoiceEntity *d) { return d->client() == this; });
    return documents;
}

// Calls itemService() on each document, which makes all catalogue objects on first use.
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
    // Keeps the order of m_invoices.
    for (InvoiceEntity *document : m_invoices) {
        if (test(document))
            documents.append(document);
    }
    return documents;
}
