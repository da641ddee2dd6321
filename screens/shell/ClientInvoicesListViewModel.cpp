/*
 * Backs one client's invoice screen. It holds three filter models, each narrowing one of the
 * store's all, paid and unpaid lists to the report's client. A segment selection picks which of
 * the three currentInvoices returns. Construction schedules a reload of the store's lists. Paid
 * flags are written straight to the store.
 */
#include "ClientInvoicesListViewModel.h"

#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "StoreError.h"

#include <QTextStream>
#include <QTimer>

ClientInvoicesListViewModel::ClientInvoicesListViewModel(const ClientInvoiceReport &report,
                                                         InvoiceDataBaseService *dataBaseService,
                                                         QObject *parent)
    : QObject(parent), m_report(report), m_dataBaseService(dataBaseService),
      m_allInvoices(
          new ClientInvoiceFilterModel(dataBaseService->allInvoices(), report.client, this)),
      m_paidInvoices(
          new ClientInvoiceFilterModel(dataBaseService->paidInvoices(), report.client, this)),
      m_unpaidInvoices(
          new ClientInvoiceFilterModel(dataBaseService->unPaidInvoices(), report.client, this))
{
    // The screen shows first; the lists then come anew from the store.
    QTimer::singleShot(0, this, &ClientInvoicesListViewModel::refetchInvoices);
}

void ClientInvoicesListViewModel::setInvoiceSelection(SegmentInvoiceType selection)
{
    // Setting the same segment again emits nothing, so the bound views are not refreshed for
    // nothing.
    if (m_invoiceSelection == selection)
        return;
    m_invoiceSelection = selection;
    emit invoiceSelectionChanged();
}

void ClientInvoicesListViewModel::setInvoiceSelectionIndex(int index)
{
    // Walking every case instead of casting means an index outside the enum's values, such as -1
    // or 7, matches nothing and leaves the selection as it was.
    for (SegmentInvoiceType segment : EnumCases<SegmentInvoiceType>::all) {
        if (int(segment) == index)
            setInvoiceSelection(segment);
    }
}

QStringList ClientInvoicesListViewModel::segments() const
{
    QStringList keys;
    // One title key per segment, in the order EnumCases lists them.
    for (SegmentInvoiceType segment : EnumCases<SegmentInvoiceType>::all)
        keys.append(QString::fromLatin1(titleKey(segment)));
    return keys;
}

ClientInvoiceFilterModel *ClientInvoicesListViewModel::currentInvoices() const
{
    switch (m_invoiceSelection) {
    case SegmentInvoiceType::all:
        return m_allInvoices;
    case SegmentInvoiceType::paid:
        return m_paidInvoices;
    case SegmentInvoiceType::unpaid:
        return m_unpaidInvoices;
    }
    // Reached only for a value outside the three cases; it falls back to the full list.
    return m_allInvoices;
}

QList<InvoiceEntity *>
ClientInvoicesListViewModel::filterByClient(const QList<InvoiceEntity *> &invoices) const
{
    QList<InvoiceEntity *> kept;
    for (InvoiceEntity *invoice : invoices) {
        // Uses the same client test as the filter models, so this result agrees with what they
        // show.
        if (ClientInvoiceFilterModel::isOfClient(invoice, m_report.client))
            kept.append(invoice);
    }
    return kept;
}

void ClientInvoicesListViewModel::updatePaidStatus(bool isPaid, const QUuid &id)
{
    try {
        // Only a StoreError is caught and printed; any other exception still propagates to the
        // caller.
        m_dataBaseService->setPaid(isPaid, id);
    } catch (const StoreError &) {
        QTextStream(stdout) << "Failed to update invoice" << Qt::endl;
    }
}

void ClientInvoicesListViewModel::refetchInvoices()
{
    // Reloads through the shared store; the filter models read from that store's lists.
    m_dataBaseService->fetchInvoices();
}
