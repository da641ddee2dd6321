/*
 * Keeps four published document lists (all invoices, paid invoices, unpaid invoices and estimates)
 * in step with the store. fetchInvoices fills them from the store's documents. Each change calls
 * the store first and only then edits the lists, so a store call that throws leaves the lists as
 * they were. Changed documents move to the head of the lists their kind belongs in.
 */
#include "InvoiceDataBaseService.h"

#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "StoreError.h"

#include <QDebug>

#include <algorithm>

InvoiceDataBaseService *InvoiceDataBaseService::shared()
{
    // Built on the first call over the process-wide store and kept for the rest of the program.
    static InvoiceDataBaseService *service = new InvoiceDataBaseService(CoreDataManager::shared());
    return service;
}

InvoiceDataBaseService::InvoiceDataBaseService(CoreDataManager *dataBaseManager, QObject *parent)
    : QObject(parent), m_dataBaseManager(dataBaseManager),
      m_allInvoices(new InvoiceListModel(this)), m_paidInvoices(new InvoiceListModel(this)),
      m_unPaidInvoices(new InvoiceListModel(this)), m_allEstimates(new InvoiceListModel(this))
{}

void InvoiceDataBaseService::fetchInvoices()
{
    QList<InvoiceEntity *> fetched;
    try {
        fetched = m_dataBaseManager->fetchInvoices();
    } catch (const StoreError &error) {
        qInfo().noquote() << error.localizedDescription();
        setLoading(false);
        return;
    }
    QList<InvoiceEntity *> all, paid, unpaid, estimates;
    for (InvoiceEntity *document : std::as_const(fetched)) {
        // An invoice goes into the all-invoices list and into one of the paid or unpaid lists; any
        // other document is an estimate.
        if (document->isInvoice()) {
            all.append(document);
            (document->isPaid() ? paid : unpaid).append(document);
        } else {
            estimates.append(document);
        }
    }
    // Each list is replaced whole, keeping the fetched order.
    m_allInvoices->assign(all);
    m_paidInvoices->assign(paid);
    m_unPaidInvoices->assign(unpaid);
    m_allEstimates->assign(estimates);
    setLoading(false);
}

void InvoiceDataBaseService::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void InvoiceDataBaseService::putAtHead(InvoiceEntity *record,
                                       std::initializer_list<InvoiceListModel *> replaced)
{
    // The lists the change replaces are published without the document, whether or not
    // they held it; and no list holds a document twice, whatever ran between the store
    // call and now (the store keeps one object per document, so the object is looked for).
    for (InvoiceListModel *list :
         {m_allInvoices, m_paidInvoices, m_unPaidInvoices, m_allEstimates}) {
        if (std::find(replaced.begin(), replaced.end(), list) != replaced.end())
            list->removeId(record->id());
        list->removeEntity(record);
    }
    // The document's kind and paid state after the change choose the lists it joins at the head.
    if (record->isInvoice()) {
        m_allInvoices->insertAtHead(record);
        (record->isPaid() ? m_paidInvoices : m_unPaidInvoices)->insertAtHead(record);
    } else {
        m_allEstimates->insertAtHead(record);
    }
}

InvoiceEntity *InvoiceDataBaseService::createInvoice(const InvoiceInput &input)
{
    InvoiceEntity *record = m_dataBaseManager->createInvoice(input);
    putAtHead(record, {});
    return record;
}

InvoiceEntity *InvoiceDataBaseService::updateInvoice(const InvoiceInput &input)
{
    InvoiceEntity *record = m_dataBaseManager->updateInvoice(input);
    // The kind given in the input chooses which lists are replaced: the three invoice lists or the
    // estimates list.
    if (input.isInvoice)
        putAtHead(record, {m_allInvoices, m_paidInvoices, m_unPaidInvoices});
    else
        putAtHead(record, {m_allEstimates});
    return record;
}

InvoiceEntity *InvoiceDataBaseService::convertEstimateToInvoice(const InvoiceInput &input)
{
    InvoiceEntity *record = m_dataBaseManager->updateInvoice(input);
    // Only the estimates list is replaced; putAtHead then puts the record into the invoice lists
    // when the store now holds it as an invoice.
    putAtHead(record, {m_allEstimates});
    return record;
}

void InvoiceDataBaseService::updatePDFFilePath(InvoiceEntity *document, const QUrl &pdfFilePath)
{
    const auto refused = [](const QString &reason) {
        return StoreError(StoreError::storeDomain, StoreError::databaseFailure, reason);
    };
    // Only a live document of this service's store is written back; anything else is reported as
    // not found.
    if (!document || document->parent() != m_dataBaseManager || document->isDeleted())
        throw StoreError::invoiceNotFound();
    // The stored template text must name a template, because the input needs a template case.
    const std::optional<TemplateType> type = fromRawValue<TemplateType>(document->typeText());
    if (!type)
        throw refused(QStringLiteral("The document's template \"%1\" is none of the templates.")
                          .arg(document->typeText()));
    const std::optional<QDateTime> invoiceDate = document->invoiceDate();
    const std::optional<QDateTime> dueDate = document->dueDate();
    // A present but invalid date is refused; an absent date is passed on as a default QDateTime.
    if ((invoiceDate && !invoiceDate->isValid()) || (dueDate && !dueDate->isValid()))
        throw refused(QStringLiteral("The document's dates cannot be written back."));

    // Absent texts stay absent (null), present ones present (never null).
    InvoiceInput input;
    input.id = document->id();
    input.client = document->client();
    input.number = document->invoiceNumber().value_or(QString());
    input.invoiceDate = invoiceDate.value_or(QDateTime());
    input.dueDate = dueDate.value_or(QDateTime());
    input.freeField = document->freeField().value_or(QString());
    input.currency = document->currency().value_or(QString());
    input.discount = document->discount().value_or(QString());
    input.tax = document->tax().value_or(QString());
    input.isPaid = document->isPaid();
    input.total = document->total();
    input.itemOrServices = document->itemService();
    input.pdfFilePath = pdfFilePath;
    input.type = *type;
    input.isInvoice = document->isInvoice();
    // The lists hold the same object, which tells them of the change; nothing moves.
    m_dataBaseManager->updateInvoice(input);
}

void InvoiceDataBaseService::setPaid(bool isPaid, const QUuid &id)
{
    // Only a document in the all-invoices list can change its paid state, so estimates and unknown
    // ids are ignored.
    if (!m_allInvoices->containsId(id))
        return;
    InvoiceListModel *from = isPaid ? m_unPaidInvoices : m_paidInvoices;
    InvoiceListModel *to = isPaid ? m_paidInvoices : m_unPaidInvoices;
    const qsizetype index = from->indexOfId(id);
    // Nothing is written when the document is not in the list it would leave.
    if (index < 0)
        return;
    InvoiceEntity *document = from->items().at(index);
    // The store is written before the lists move, so a throw leaves both lists unchanged.
    m_dataBaseManager->setInvoicePaid(isPaid, id);
    from->removeId(id);
    to->append(document);
}

void InvoiceDataBaseService::deleteInvoice(const QUuid &id)
{
    // The estimates list is not touched here; deleteEstimate handles estimates.
    m_dataBaseManager->deleteInvoice(id);
    m_allInvoices->removeId(id);
    m_paidInvoices->removeId(id);
    m_unPaidInvoices->removeId(id);
}

void InvoiceDataBaseService::deleteEstimate(const QUuid &id)
{
    m_dataBaseManager->deleteInvoice(id);
    m_allEstimates->removeId(id);
}
