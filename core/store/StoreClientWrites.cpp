#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "StoreTransaction.h"
#include "StoreValues.h"

#include <QSqlQuery>

using namespace StoreInternals;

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
