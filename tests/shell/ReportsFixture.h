#pragma once

#include "StoreFixture.h"

#include "InvoiceDataBaseService.h"

#include <QHash>
#include <QSqlQuery>

// A store in a temporary folder with its document lists, and quick ways to put clients
// and invoices into it.
class ReportsFixture : public StoreFixture
{
public:
    ReportsFixture() : service(std::make_unique<InvoiceDataBaseService>(store.get())) {}

    // The named client, created on first use; null for the empty name.
    ClientEntity *client(const QString &name)
    {
        if (name.isEmpty())
            return nullptr;
        if (!clients.contains(name))
            clients.insert(name, store->createClient(StoreFixture::client(name)));
        return clients.value(name);
    }

    InvoiceEntity *addInvoice(const QString &clientName, const QString &currency,
                              const QDateTime &due, double total, bool paid = false,
                              bool isInvoice = true)
    {
        ++number;
        // Each later document is dated a day earlier, so a reload keeps the order of creation.
        InvoiceInput input = StoreFixture::invoice(
            QString::number(number), QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addDays(-number),
            isInvoice);
        input.client = client(clientName);
        input.currency = currency;
        input.dueDate = due;
        input.total = total;
        input.isPaid = paid;
        return service->createInvoice(input);
    }

    // Re-opens the store (after changes behind its back) with new lists, loaded.
    void reload()
    {
        service.reset();
        clients.clear();
        reopen();
        service = std::make_unique<InvoiceDataBaseService>(store.get());
        service->fetchInvoices();
        for (ClientEntity *stored : store->fetchClients()) {
            if (stored->clientName())
                clients.insert(*stored->clientName(), stored);
        }
    }

    // Inserts `count` unpaid invoices of one currency, total and due moment, without a
    // client, straight into the file; reload() shows them.
    void bulkInsert(int count, const QString &currency, double total, const QDateTime &due)
    {
        sideExec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %1) INSERT INTO invoice (id, invoice_number, "
                                "invoice_date, due_date, currency, total, is_paid, is_invoice) "
                                "SELECT randomblob(16), 'B' || i, %2, %2, '%3', %4, 0, 1 FROM n")
                     .arg(count)
                     .arg(due.toMSecsSinceEpoch())
                     .arg(currency)
                     .arg(QString::number(total, 'g', 17)));
    }

    std::unique_ptr<InvoiceDataBaseService> service;
    QHash<QString, ClientEntity *> clients;
    int number = 0;
};
