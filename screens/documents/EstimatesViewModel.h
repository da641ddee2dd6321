#pragma once

#include "DocumentRowsModel.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class InvoiceDataBaseService;
class InvoiceEntity;

// The Estimates page: every estimate, mirrored from the published list. Nothing here can
// fail, so the page raises no alert.
class EstimatesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by makeEstimatesViewModel()")

    Q_PROPERTY(int allEstimatesCount READ allEstimatesCount NOTIFY allEstimatesChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY allEstimatesChanged)
    // The lists are still being read at start-up: no empty state yet.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(DocumentRowsModel *rows READ rows CONSTANT)

public:
    explicit EstimatesViewModel(InvoiceDataBaseService *dataBaseService, QObject *parent = nullptr);

    const QList<InvoiceEntity *> &allEstimates() const { return m_allEstimates; }
    int allEstimatesCount() const { return int(m_allEstimates.size()); }
    bool isLoading() const;
    bool isEmpty() const { return m_allEstimates.isEmpty(); }
    DocumentRowsModel *rows() const { return m_rows; }
    InvoiceDataBaseService *dataBaseService() const { return m_dataBaseService; }

signals:
    void isLoadingChanged();
    void allEstimatesChanged();

private:
    QList<InvoiceEntity *> m_allEstimates;
    InvoiceDataBaseService *m_dataBaseService;
    DocumentRowsModel *m_rows;
};

// The Estimates page's view model over the process-wide document lists.
EstimatesViewModel *makeEstimatesViewModel(QObject *parent = nullptr);
