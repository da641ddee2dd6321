#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class ClientEntity;
class ItemServiceEntity;

// What the document editor hands to the template chooser: the document as typed, with its
// subtotal and total already computed, and the stored PDF of an edited document.
struct ChooseTemplateInvoiceModel
{
    QUuid id;
    ClientEntity *client = nullptr;
    QString number;
    QDateTime invoiceDate;
    QDateTime dueDate;
    QString freeField;
    QString currency; // ISO 4217 code
    QString discount; // as typed
    QString tax;      // as typed
    double subtotal = 0;
    double total = 0;
    QList<ItemServiceEntity *> itemOrServices;
    std::optional<QUrl> pdfPath;
};

Q_DECLARE_METATYPE(ChooseTemplateInvoiceModel)
