/*
 * Mirrors the service's all, paid and unpaid invoice lists into three fields, each through its own
 * subscription, and points one rows model at the list of the selected segment. The selection can
 * be set by enum or by title key. Changing it swaps the rows model's list and announces both the
 * selection change and the current-list change. A paid change goes to the service, and a refused
 * store call raises the alert instead.
 */
#include "InvoicesViewModel.h"

#include "DocumentRowsModel.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceListModel.h"
#include "NotificationService.h"
#include "StoreError.h"

InvoicesViewModel::InvoicesViewModel(InvoiceDataBaseService *dataBaseService, QObject *parent)
    : QObject(parent), m_dataBaseService(dataBaseService), m_rows(new DocumentRowsModel(true, this))
{
    bindInvoices();
    m_rows->setList(currentList());
    // A deleted client takes the rows of its documents with it.
    connect(m_dataBaseService, &InvoiceDataBaseService::isLoadingChanged, this,
            &InvoicesViewModel::isLoadingChanged);
    NotificationService::observe(AppNotification::updateClients, this,
                                 [this](const QVariant &) { m_rows->refilter(); });
}

// One subscription per list. The copy is replaced whole and the list's own signal is emitted
// through the member pointer. The current-list signal follows only when this list is the selected
// segment, so a paid-list change while "all" is selected leaves currentInvoicesChanged quiet.
void InvoicesViewModel::mirror(InvoiceListModel *list, QList<InvoiceEntity *> *field,
                               void (InvoicesViewModel::*changed)(), SegmentInvoiceType segment)
{
    list->subscribe(this, [this, field, changed, segment](const QList<InvoiceEntity *> &items) {
        *field = items;
        emit(this->*changed)();
        if (m_invoiceSelection == segment)
            emit currentInvoicesChanged();
    });
}

void InvoicesViewModel::bindInvoices()
{
    mirror(m_dataBaseService->allInvoices(), &m_allInvoices, &InvoicesViewModel::allInvoicesChanged,
           SegmentInvoiceType::all);
    mirror(m_dataBaseService->paidInvoices(), &m_paidInvoices,
           &InvoicesViewModel::paidInvoicesChanged, SegmentInvoiceType::paid);
    mirror(m_dataBaseService->unPaidInvoices(), &m_unPaidInvoices,
           &InvoicesViewModel::unPaidInvoicesChanged, SegmentInvoiceType::unpaid);
}

// The all case and any other value end in the same return. currentInvoices below keeps the same
// mapping, and the two must agree, or the rows and the counts would describe different lists.
InvoiceListModel *InvoicesViewModel::currentList() const
{
    switch (m_invoiceSelection) {
    case SegmentInvoiceType::paid:
        return m_dataBaseService->paidInvoices();
    case SegmentInvoiceType::unpaid:
        return m_dataBaseService->unPaidInvoices();
    case SegmentInvoiceType::all:
        break;
    }
    return m_dataBaseService->allInvoices();
}

const QList<InvoiceEntity *> &InvoicesViewModel::currentInvoices() const
{
    switch (m_invoiceSelection) {
    case SegmentInvoiceType::paid:
        return m_paidInvoices;
    case SegmentInvoiceType::unpaid:
        return m_unPaidInvoices;
    case SegmentInvoiceType::all:
        break;
    }
    return m_allInvoices;
}

void InvoicesViewModel::setInvoiceSelection(SegmentInvoiceType selection)
{
    // Choosing the same segment again does nothing: no signal fires and the rows keep their list.
    if (m_invoiceSelection == selection)
        return;
    m_invoiceSelection = selection;
    m_rows->setList(currentList());
    emit invoiceSelectionChanged();
    emit currentInvoicesChanged();
}

QString InvoicesViewModel::invoiceSelectionTitle() const
{
    return QString::fromLatin1(titleKey(m_invoiceSelection));
}

// A title that matches no segment key is ignored, and the selection stays as it was.
void InvoicesViewModel::setInvoiceSelectionTitle(const QString &title)
{
    for (SegmentInvoiceType segment : EnumCases<SegmentInvoiceType>::all) {
        if (title == QLatin1String(titleKey(segment))) {
            setInvoiceSelection(segment);
            return;
        }
    }
}

QStringList InvoicesViewModel::segments() const
{
    QStringList titles;
    for (SegmentInvoiceType segment : EnumCases<SegmentInvoiceType>::all)
        titles.append(QString::fromLatin1(titleKey(segment)));
    return titles;
}

void InvoicesViewModel::setShouldShowAlert(bool shown)
{
    if (m_shouldShowAlert == shown)
        return;
    m_shouldShowAlert = shown;
    emit shouldShowAlertChanged();
}

void InvoicesViewModel::showAlert(const AlertModel &alert)
{
    m_alert = alert;
    emit alertChanged();
    setShouldShowAlert(true);
}

// No field of this model changes here. What the row shows comes back only through the mirrored
// lists.
void InvoicesViewModel::updatePaidStatus(bool isPaid, const QUuid &id)
{
    try {
        m_dataBaseService->setPaid(isPaid, id);
    } catch (const StoreError &) {
        // English keys; the page looks them up when it shows the alert.
        showAlert({QStringLiteral("Failed to Update Status"),
                   QStringLiteral("An error occurred while changing the payment status.")});
    }
}

InvoicesViewModel *makeInvoicesViewModel(QObject *parent)
{
    return new InvoicesViewModel(InvoiceDataBaseService::shared(), parent);
}

bool InvoicesViewModel::isLoading() const
{
    return m_dataBaseService->isLoading();
}
