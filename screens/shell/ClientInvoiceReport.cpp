/*
 * Builds one client's report row, taking its id and name from the client when there is one, and
 * sums the invoices' totals through ReportAmount afresh on each call, for all of them, the paid
 * ones or the unpaid ones.
 */
#include "ClientInvoiceReport.h"

#include "ClientEntity.h"
#include "InvoiceEntity.h"

ClientInvoiceReport::ClientInvoiceReport(ClientEntity *client, QList<InvoiceEntity *> invoices,
                                         Currency currency)
    : client(client), invoices(std::move(invoices)), currency(currency)
{
    if (client) {
        id = client->id();
        name = client->clientName().value_or(QString());
    }
    // Without a client, or with a client whose id is null, each construction draws a new random
    // id, so two such rows are never equal.
    if (id.isNull())
        id = QUuid::createUuid();
}

ReportAmount ClientInvoiceReport::exactTotal() const
{
    ReportAmount sum;
    // An empty list gives the default ReportAmount. The paid and unpaid sums split the same
    // invoices by isPaid, so each invoice lands in exactly one of them.
    for (const InvoiceEntity *invoice : invoices)
        sum.add(invoice->total());
    return sum;
}

ReportAmount ClientInvoiceReport::exactPaidTotal() const
{
    ReportAmount sum;
    for (const InvoiceEntity *invoice : invoices) {
        if (invoice->isPaid())
            sum.add(invoice->total());
    }
    return sum;
}

ReportAmount ClientInvoiceReport::exactUnpaidTotal() const
{
    ReportAmount sum;
    for (const InvoiceEntity *invoice : invoices) {
        if (!invoice->isPaid())
            sum.add(invoice->total());
    }
    return sum;
}
