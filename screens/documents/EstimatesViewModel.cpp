/*
 * Keeps a copy of the service's estimates list, refreshed through a subscription, and a rows model
 * fed from that same list for the Estimates page. The loading flag is read straight from the
 * service, and its change signal is passed on. A clients update makes the rows filter again.
 */
#include "EstimatesViewModel.h"

#include "DocumentRowsModel.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceListModel.h"
#include "NotificationService.h"

EstimatesViewModel::EstimatesViewModel(InvoiceDataBaseService *dataBaseService, QObject *parent)
    : QObject(parent), m_dataBaseService(dataBaseService),
      m_rows(new DocumentRowsModel(false, this))
{
    m_dataBaseService->allEstimates()->subscribe(this, [this](const QList<InvoiceEntity *> &items) {
        m_allEstimates = items;
        emit allEstimatesChanged();
    });
    m_rows->setList(m_dataBaseService->allEstimates());
    // A deleted client takes the rows of its documents with it.
    connect(m_dataBaseService, &InvoiceDataBaseService::isLoadingChanged, this,
            &EstimatesViewModel::isLoadingChanged);
    NotificationService::observe(AppNotification::updateClients, this,
                                 [this](const QVariant &) { m_rows->refilter(); });
}

// Binds the model to the process-wide shared service; the parent owns it.
EstimatesViewModel *makeEstimatesViewModel(QObject *parent)
{
    return new EstimatesViewModel(InvoiceDataBaseService::shared(), parent);
}

bool EstimatesViewModel::isLoading() const
{
    return m_dataBaseService->isLoading();
}
