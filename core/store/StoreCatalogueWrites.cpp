/*
 * Reads and writes the item and service catalogue. Each write requires an open store and first
 * makes every stored item object. It then runs one SQL statement inside a Transaction, checks that
 * exactly one row was affected and commits; only after the commit does it change objects in
 * memory, so a throw leaves the entities as they were. ItemTexts builds the eight text values,
 * which are bound to the statement and then assigned to the entity. Deleting hides an item that
 * documents still hold and removes one that none holds.
 */
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "StoreTransaction.h"
#include "StoreValues.h"

#include <QSqlQuery>

#include <algorithm>

using namespace StoreInternals;

QList<ItemServiceEntity *> CoreDataManager::fetchItemServices()
{
    requireOpen();
    makeItemObjects();
    return listed(m_itemServices);
}

namespace {

// The two raw strings are declared before values, so they are built first and the views point at
// live members. Copying is deleted because a copy's views would still point into the original.
struct ItemTexts
{
    QString discountType, currency; // the stored raw values
    PackedTexts<ItemServiceEntity::FieldCount>::Values values;

    // The views follow the column order of the INSERT and UPDATE: name, price, quantity,
    // discount_type, discount, tax, currency and total.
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
    // Making the stored objects first places the new item after them in m_itemServices.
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
    requireOneRow(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    // No object is made unless the insert has committed.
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
    makeItemObjects();
    // checkEditable() runs before anything is written.
    checkEditable(item);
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
    // A count other than one means the row is gone, and recordMissing() is thrown before the
    // commit.
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    item->m_isItem = input.isItem;
    item->m_texts.assign(texts.values);
    emit item->changed();
    // Documents holding the item emit changed() as well, since their lines show its texts.
    for (InvoiceEntity *document : std::as_const(m_invoices)) {
        if (document->m_itemService.contains(item))
            emit document->changed();
    }
    return item;
}

void CoreDataManager::deleteItemService(ItemServiceEntity *item)
{
    requireOpen();
    // The documents' lines are linked only once every line of the catalogue is made: until
    // then a line made ahead (it is already a child of the store) would be held by no
    // document, and deleting it would take it off every one of them.
    makeItemObjects();
    checkLive(item);
    // A line that documents hold stays for them, out of the catalogue (see deleteClient()).
    const bool inUse =
        std::any_of(m_invoices.cbegin(), m_invoices.cend(),
                    [item](const InvoiceEntity *d) { return d->m_itemService.contains(item); });
    // Already hidden and still in use: nothing is written and no signal is emitted.
    if (inUse && item->m_hidden)
        return;
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(inUse ? QStringLiteral("UPDATE item_service SET hidden = 1 WHERE pk = ?")
                        : QStringLiteral("DELETE FROM item_service WHERE pk = ?"));
    query.addBindValue(item->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    if (inUse)
        item->m_hidden = true;
    else
        forgetRemoved(item);
    // Emitted in both branches, and only after a successful commit.
    emit item->changed();
}
