#pragma once

#include "Currency.h"

class InvoiceEntity;

// How the client list opens: to choose the client of a document, or to manage clients.
enum class ClientViewType { choiseClient, editClient };

// How the document editor and the template chooser open. The first three cases carry
// the stored document they work on.
struct InvoiceViewType
{
    enum class Case {
        editInvoice,
        editEstimate,
        convertEstimateToInvoice,
        createInvoice,
        createEstimate
    };

    Case kind = Case::createInvoice;
    InvoiceEntity *invoice = nullptr;

    static InvoiceViewType editInvoice(InvoiceEntity *invoice)
    {
        return {Case::editInvoice, invoice};
    }
    static InvoiceViewType editEstimate(InvoiceEntity *invoice)
    {
        return {Case::editEstimate, invoice};
    }
    static InvoiceViewType convertEstimateToInvoice(InvoiceEntity *estimate)
    {
        return {Case::convertEstimateToInvoice, estimate};
    }
    static InvoiceViewType createInvoice() { return {Case::createInvoice, nullptr}; }
    static InvoiceViewType createEstimate() { return {Case::createEstimate, nullptr}; }
};

// How the items-and-services list opens: to choose lines for a document in its currency,
// or to manage the catalogue.
struct ItemServiceViewType
{
    enum class Case { choiseItemsOrServices, editItemsOrServices };

    Case kind = Case::editItemsOrServices;
    Currency currency = Currency::USD; // meaningful for choiseItemsOrServices only

    static ItemServiceViewType choiseItemsOrServices(Currency currency)
    {
        return {Case::choiseItemsOrServices, currency};
    }
    static ItemServiceViewType editItemsOrServices()
    {
        return {Case::editItemsOrServices, Currency::USD};
    }

    friend bool operator==(const ItemServiceViewType &a, const ItemServiceViewType &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Case::choiseItemsOrServices || a.currency == b.currency;
    }
};
