#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The text-ready content of one document as the templates print it. Every text is already
// in its printed form; an absent value has been replaced by its fallback text, so only the
// logo is optional.

// Whether the document is an invoice or an estimate: the templates print the matching
// wording ("INVOICE" or "ESTIMATE", "Invoice info:" or "Estimate info:", ...).
enum class DocumentKind { invoice, estimate };

struct ContactInfo
{
    QString name;
    QString email;
    QString phone;
    QString address; // the country alone
    QString bankDetails;

    friend bool operator==(const ContactInfo &, const ContactInfo &) = default;
};

struct InvoiceMeta
{
    QString number;
    QString date;    // "d MMM, yyyy"
    QString dueDate; // "d MMM, yyyy"

    friend bool operator==(const InvoiceMeta &, const InvoiceMeta &) = default;
};

struct InvoiceHeaderModel
{
    std::optional<QByteArray> logo; // the encoded logo image, as stored with the profile
    ContactInfo businessProfile;
    ContactInfo billTo;
    InvoiceMeta invoiceInfo;

    friend bool operator==(const InvoiceHeaderModel &, const InvoiceHeaderModel &) = default;
};

struct InvoiceItemRowModel
{
    QUuid id; // tells rows apart while they are drawn; drawn anew for every model
    QString name;
    QString pricePerUnit;
    QString quantity;
    QString discountPercentage;
    QString taxPercentage;
    QString total;

    friend bool operator==(const InvoiceItemRowModel &, const InvoiceItemRowModel &) = default;
};

struct InvoiceSummaryModel
{
    QString currency; // ISO 4217 code
    double subtotal = 0;
    QString discountPercentage; // without "%"
    QString taxPercentage;      // without "%"
    QString freeField;
    double total = 0;

    friend bool operator==(const InvoiceSummaryModel &, const InvoiceSummaryModel &) = default;
};

struct InvoiceTemplateModel
{
    QUuid id;
    InvoiceHeaderModel header;
    InvoiceSummaryModel summary;
    QList<InvoiceItemRowModel> items;
    DocumentKind kind = DocumentKind::invoice;

    // The same document with `items` replaced by the given rows (one page's share).
    InvoiceTemplateModel withItems(QList<InvoiceItemRowModel> rows) const
    {
        InvoiceTemplateModel copy = *this;
        copy.items = std::move(rows);
        return copy;
    }

    friend bool operator==(const InvoiceTemplateModel &, const InvoiceTemplateModel &) = default;
};
