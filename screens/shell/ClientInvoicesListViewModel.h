#pragma once

#include "ClientInvoiceFilterModel.h"
#include "ClientInvoiceReport.h"
#include "SegmentedItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class InvoiceDataBaseService;
class InvoiceEntity;

// A client's documents, opened from a client row of the reports: every invoice of the
// report's client in the published lists (whatever its currency or due date), split into
// all, paid and unpaid, each following the lists as they change. Opening it reloads the
// lists from the store.
class ClientInvoicesListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(int invoiceSelection READ invoiceSelectionIndex WRITE setInvoiceSelectionIndex NOTIFY
                   invoiceSelectionChanged)
    Q_PROPERTY(QStringList segments READ segments CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(ClientInvoiceFilterModel *allInvoices READ allInvoices CONSTANT)
    Q_PROPERTY(ClientInvoiceFilterModel *paidInvoices READ paidInvoices CONSTANT)
    Q_PROPERTY(ClientInvoiceFilterModel *unpaidInvoices READ unpaidInvoices CONSTANT)
    Q_PROPERTY(ClientInvoiceFilterModel *currentInvoices READ currentInvoices NOTIFY
                   invoiceSelectionChanged)

public:
    ClientInvoicesListViewModel(const ClientInvoiceReport &report,
                                InvoiceDataBaseService *dataBaseService, QObject *parent = nullptr);

    SegmentInvoiceType invoiceSelection() const { return m_invoiceSelection; }
    void setInvoiceSelection(SegmentInvoiceType selection);
    int invoiceSelectionIndex() const { return int(m_invoiceSelection); }
    // 0 all, 1 paid, 2 unpaid; anything else changes nothing.
    void setInvoiceSelectionIndex(int index);
    QStringList segments() const;

    const ClientInvoiceReport &report() const { return m_report; }
    QString title() const { return m_report.name; }
    ClientInvoiceFilterModel *allInvoices() const { return m_allInvoices; }
    ClientInvoiceFilterModel *paidInvoices() const { return m_paidInvoices; }
    ClientInvoiceFilterModel *unpaidInvoices() const { return m_unpaidInvoices; }
    ClientInvoiceFilterModel *currentInvoices() const;

    // The documents of the list that belong to the report's client, in order.
    QList<InvoiceEntity *> filterByClient(const QList<InvoiceEntity *> &invoices) const;

    // Stores a document's paid flag; a failure is printed and changes nothing else.
    Q_INVOKABLE void updatePaidStatus(bool isPaid, const QUuid &id);
    // Reloads the document lists from the store.
    Q_INVOKABLE void refetchInvoices();

signals:
    void invoiceSelectionChanged();

private:
    SegmentInvoiceType m_invoiceSelection = SegmentInvoiceType::all;
    ClientInvoiceReport m_report;
    InvoiceDataBaseService *m_dataBaseService;
    ClientInvoiceFilterModel *m_allInvoices;
    ClientInvoiceFilterModel *m_paidInvoices;
    ClientInvoiceFilterModel *m_unpaidInvoices;
};
