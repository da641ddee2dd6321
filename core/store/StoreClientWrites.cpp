/*
 * Reads and writes clients, following the same pattern as the catalogue: require an open store,
 * run one statement inside a Transaction, demand exactly one affected row, commit, and only then
 * update the ClientEntity. clientTexts() builds the ten text views in column order for both insert
 * and update. Deleting hides a client that any document references, so those documents still show
 * it, and otherwise deletes the row and forgets the object.
 */
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "StoreTransaction.h"
#include "StoreValues.h"

#include <QSqlQuery>

#include <algorithm>

using namespace StoreInternals;

QList<ClientEntity *> CoreDataManager::fetchClients()
{
    requireOpen();
    return listed(m_clients);
}

namespace {

// The views point into input's strings, so the result must not outlive input; each caller uses it
// only inside its own body.
PackedTexts<ClientEntity::FieldCount>::Values clientTexts(const ClientInput &input)
{
    return {QStringView(input.clientName),  QStringView(input.email),
            QStringView(input.phoneNumber), QStringView(input.fax),
            QStringView(input.bankDetails), QStringView(input.country),
            QStringView(input.city),        QStringView(input.street),
            QStringView(input.apartment),   QStringView(input.postalCode)};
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
    requireOneRow(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    transaction.commit();

    // The new client goes after the stored ones, in the order they were read.
    auto *client = new ClientEntity(this);
    client->m_rowId = rowId;
    client->m_id = input.id;
    client->m_texts.assign(texts);
    m_clients.append(client);
    return client;
}

// Unlike updateItemService(), this emits changed() only on the client, not on the documents that
// hold it.
ClientEntity *CoreDataManager::updateClient(ClientEntity *client, const ClientInput &input)
{
    requireOpen();
    checkEditable(client);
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
    // A count other than one throws recordMissing() before the commit, leaving the object
    // unchanged.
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
    // A client that documents hold stays for them, out of every list: those documents keep
    // showing, sending and counting as they were. It goes once none holds it.
    const bool inUse =
        std::any_of(m_invoices.cbegin(), m_invoices.cend(),
                    [client](const InvoiceEntity *d) { return d->m_client == client; });
    // Deleting a hidden client that is still in use returns without writing or emitting.
    if (inUse && client->m_hidden)
        return;
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    query.prepare(inUse ? QStringLiteral("UPDATE client SET hidden = 1 WHERE pk = ?")
                        : QStringLiteral("DELETE FROM client WHERE pk = ?"));
    query.addBindValue(client->m_rowId);
    exec(query);
    if (query.numRowsAffected() != 1)
        throw recordMissing();
    transaction.commit();

    if (inUse)
        client->m_hidden = true;
    else
        forgetRemoved(client);
    // Emitted whether the client was hidden or removed.
    emit client->changed();
}
