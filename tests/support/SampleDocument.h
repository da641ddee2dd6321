#pragma once

#include "InvoiceTemplateModel.h"

#include <QList>
#include <QString>
#include <QUuid>

// The sample document that the template and document tests and the benchmarks draw: Mira
// Quell Studio bills Harbour Lights Ltd, number INV-0042 of 5 March 2025. A caller gives the
// lines and the summary, and changes whatever else its case is about.
namespace SampleDocument {

inline ContactInfo business()
{
    return ContactInfo{QStringLiteral("Mira Quell Studio"), QStringLiteral("mira@quell.example"),
                       QStringLiteral("+44 20 7946 0958"), QStringLiteral("United Kingdom"),
                       QStringLiteral("GB29 NWBK 6016 1331 9268 19")};
}

inline ContactInfo client(const QString &name = QStringLiteral("Harbour Lights Ltd"),
                          const QString &email = QStringLiteral("accounts@harbour.example"))
{
    return ContactInfo{name, email, QStringLiteral("+1 555 0100"), QStringLiteral("Canada"),
                       QString()};
}

// One of a thing at `price`, without discount or tax.
inline InvoiceItemRowModel line(const QString &name, const QString &price)
{
    return InvoiceItemRowModel{
        QUuid::createUuid(), name, price, QStringLiteral("1"), QStringLiteral("0"),
        QStringLiteral("0"), price};
}

// Line `number` of a long document: two of a thing at number.50, 10 % off and 5 % tax.
inline InvoiceItemRowModel numberedLine(const QString &name, int number)
{
    return InvoiceItemRowModel{QUuid::createUuid(),
                               name,
                               QStringLiteral("%1.50").arg(number),
                               QStringLiteral("2"),
                               QStringLiteral("10"),
                               QStringLiteral("5"),
                               QStringLiteral("%1.85").arg(number * 2)};
}

inline InvoiceTemplateModel document(const QList<InvoiceItemRowModel> &items,
                                     const InvoiceSummaryModel &summary,
                                     DocumentKind kind = DocumentKind::invoice)
{
    InvoiceTemplateModel model;
    model.id = QUuid::createUuid();
    model.header.businessProfile = business();
    model.header.billTo = client();
    model.header.invoiceInfo = InvoiceMeta{
        QStringLiteral("INV-0042"), QStringLiteral("5 Mar, 2025"), QStringLiteral("19 Mar, 2025")};
    model.summary = summary;
    model.items = items;
    model.kind = kind;
    return model;
}

} // namespace SampleDocument
