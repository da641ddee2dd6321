#pragma once

#include "TemplateType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

class ClientEntity;
class ItemServiceEntity;

// What the template chooser hands to the document lists once the PDF is written.
// `id` names the document to create, or the stored one to update; `isPaid` is used by
// a creation only.
struct InvoiceInput
{
    QUuid id;
    ClientEntity *client = nullptr;
    QString number;
    QDateTime invoiceDate;
    QDateTime dueDate;
    QString freeField;
    QString currency;
    QString discount;
    QString tax;
    bool isPaid = false;
    double total = 0;
    QList<ItemServiceEntity *> itemOrServices; // stored as a set: order and repeats dropped
    QUrl pdfFilePath;
    TemplateType type = TemplateType::classic;
    bool isInvoice = true;
};
