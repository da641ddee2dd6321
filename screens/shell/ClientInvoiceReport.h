#pragma once

#include "Currency.h"
#include "ReportAmount.h"

#include <QList>
#include <QString>
#include <QUuid>

class ClientEntity;
class InvoiceEntity;

// One client's invoices in a report (one currency, one period).
class ClientInvoiceReport
{
public:
    ClientInvoiceReport() = default;
    // The row of a stored client: its id (a new one when the client has none) and its name
    // (empty when it has none).
    ClientInvoiceReport(ClientEntity *client, QList<InvoiceEntity *> invoices, Currency currency);

    QUuid id;
    ClientEntity *client = nullptr;
    QList<InvoiceEntity *> invoices; // in the order of the report's source list
    QString name;
    Currency currency = Currency::USD;

    // Derived on every read from the invoices, as exact sums of their totals.
    ReportAmount exactTotal() const;
    ReportAmount exactPaidTotal() const;
    ReportAmount exactUnpaidTotal() const;
    double total() const { return exactTotal().toDouble(); }
    double paidTotal() const { return exactPaidTotal().toDouble(); }
    double unpaidTotal() const { return exactUnpaidTotal().toDouble(); }

    // Equal when all five fields are: the same stored client and the same stored invoices.
    friend bool operator==(const ClientInvoiceReport &a, const ClientInvoiceReport &b)
    {
        return a.id == b.id && a.client == b.client && a.invoices == b.invoices &&
               a.name == b.name && a.currency == b.currency;
    }
};
