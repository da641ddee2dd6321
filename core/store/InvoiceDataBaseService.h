#pragma once

#include "InvoiceInput.h"
#include "InvoiceListModel.h"

#include <QObject>
#include <QUuid>

#include <QtQml/qqmlregistration.h>
#include <initializer_list>

class CoreDataManager;
class InvoiceEntity;

// The published document lists (all invoices, paid, unpaid, all estimates) and every
// change of a document, which goes to the store first and then to the lists. A failed
// change leaves the lists as the store holds them.
class InvoiceDataBaseService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The document lists are created by the application")
    Q_PROPERTY(InvoiceListModel *allInvoices READ allInvoices CONSTANT)
    Q_PROPERTY(InvoiceListModel *paidInvoices READ paidInvoices CONSTANT)
    Q_PROPERTY(InvoiceListModel *unPaidInvoices READ unPaidInvoices CONSTANT)
    Q_PROPERTY(InvoiceListModel *allEstimates READ allEstimates CONSTANT)
    // True from start-up until the first load of the lists has ended: empty lists then do
    // not yet mean that the store holds no documents.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    // The process-wide lists over CoreDataManager::shared(), created on first use.
    static InvoiceDataBaseService *shared();

    explicit InvoiceDataBaseService(CoreDataManager *dataBaseManager, QObject *parent = nullptr);

    CoreDataManager *dataBaseManager() const { return m_dataBaseManager; }
    InvoiceListModel *allInvoices() const { return m_allInvoices; }
    InvoiceListModel *paidInvoices() const { return m_paidInvoices; }
    InvoiceListModel *unPaidInvoices() const { return m_unPaidInvoices; }
    InvoiceListModel *allEstimates() const { return m_allEstimates; }

    // Reloads the four lists from the store; a failure is printed and keeps the lists.
    // Either way the lists are no longer loading.
    void fetchInvoices();
    bool isLoading() const { return m_isLoading; }
    // Marks the lists as loading until the next fetchInvoices().
    void setLoading(bool loading);
    // The changing operations throw the store's StoreError.
    InvoiceEntity *createInvoice(const InvoiceInput &input);
    InvoiceEntity *updateInvoice(const InvoiceInput &input);
    InvoiceEntity *convertEstimateToInvoice(const InvoiceInput &input);
    // Stores `pdfFilePath` as the PDF location of `document`, a live record of this store,
    // and writes every other attribute back as the store holds it; the document keeps its
    // place in the lists. A document the update could not write back unchanged (no template
    // name, or one no template has; a date out of range) is refused, and so is a document of
    // another store or a deleted one.
    void updatePDFFilePath(InvoiceEntity *document, const QUrl &pdfFilePath);
    void setPaid(bool isPaid, const QUuid &id);
    void deleteInvoice(const QUuid &id);
    void deleteEstimate(const QUuid &id);

signals:
    void isLoadingChanged();

private:
    void putAtHead(InvoiceEntity *record, std::initializer_list<InvoiceListModel *> replaced);

    CoreDataManager *m_dataBaseManager;
    InvoiceListModel *m_allInvoices;
    InvoiceListModel *m_paidInvoices;
    InvoiceListModel *m_unPaidInvoices;
    InvoiceListModel *m_allEstimates;
    bool m_isLoading = false;
};
