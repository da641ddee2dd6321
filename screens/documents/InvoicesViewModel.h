#pragma once

#include "AlertModel.h"
#include "DocumentRowsModel.h"
#include "SegmentedItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class InvoiceDataBaseService;
class InvoiceEntity;
class InvoiceListModel;

// The Invoices page: the invoices of the selected segment (all, paid, unpaid), mirrored
// from the published lists, and the paid change from a row. The page never changes the
// lists itself: every change anywhere in the program reaches it through the mirrors.
class InvoicesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by makeInvoicesViewModel()")

    // The selected segment by its title key: "All", "Paid" or "Unpaid".
    Q_PROPERTY(QString invoiceSelection READ invoiceSelectionTitle WRITE setInvoiceSelectionTitle
                   NOTIFY invoiceSelectionChanged)
    Q_PROPERTY(QStringList segments READ segments CONSTANT)
    Q_PROPERTY(int allInvoicesCount READ allInvoicesCount NOTIFY allInvoicesChanged)
    Q_PROPERTY(int paidInvoicesCount READ paidInvoicesCount NOTIFY paidInvoicesChanged)
    Q_PROPERTY(int unPaidInvoicesCount READ unPaidInvoicesCount NOTIFY unPaidInvoicesChanged)
    // The documents of the selected segment; empty decides on documents, not drawn rows.
    Q_PROPERTY(int currentInvoicesCount READ currentInvoicesCount NOTIFY currentInvoicesChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY currentInvoicesChanged)
    // The lists are still being read at start-up: no empty state yet.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The rows of the selected segment.
    Q_PROPERTY(DocumentRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY
                   shouldShowAlertChanged)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY alertChanged)

public:
    explicit InvoicesViewModel(InvoiceDataBaseService *dataBaseService, QObject *parent = nullptr);

    SegmentInvoiceType invoiceSelection() const { return m_invoiceSelection; }
    void setInvoiceSelection(SegmentInvoiceType selection);
    QString invoiceSelectionTitle() const;
    void setInvoiceSelectionTitle(const QString &title);
    QStringList segments() const;

    const QList<InvoiceEntity *> &allInvoices() const { return m_allInvoices; }
    const QList<InvoiceEntity *> &paidInvoices() const { return m_paidInvoices; }
    const QList<InvoiceEntity *> &unPaidInvoices() const { return m_unPaidInvoices; }
    int allInvoicesCount() const { return int(m_allInvoices.size()); }
    int paidInvoicesCount() const { return int(m_paidInvoices.size()); }
    int unPaidInvoicesCount() const { return int(m_unPaidInvoices.size()); }

    // The list of the selected segment.
    const QList<InvoiceEntity *> &currentInvoices() const;
    int currentInvoicesCount() const { return int(currentInvoices().size()); }
    bool isLoading() const;
    bool isEmpty() const { return currentInvoices().isEmpty(); }
    DocumentRowsModel *rows() const { return m_rows; }

    bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool shown);
    AlertModel alert() const { return m_alert; }

    InvoiceDataBaseService *dataBaseService() const { return m_dataBaseService; }

    // Stores the paid flag of the invoice with the id. When the store refuses, the alert
    // shows and the lists, and so the row, keep the stored state.
    Q_INVOKABLE void updatePaidStatus(bool isPaid, const QUuid &id);

signals:
    void isLoadingChanged();
    void invoiceSelectionChanged();
    void allInvoicesChanged();
    void paidInvoicesChanged();
    void unPaidInvoicesChanged();
    void currentInvoicesChanged();
    void shouldShowAlertChanged();
    void alertChanged();

private:
    void bindInvoices();
    InvoiceListModel *currentList() const;
    void mirror(InvoiceListModel *list, QList<InvoiceEntity *> *field,
                void (InvoicesViewModel::*changed)(), SegmentInvoiceType segment);
    void showAlert(const AlertModel &alert);

    SegmentInvoiceType m_invoiceSelection = SegmentInvoiceType::all;
    QList<InvoiceEntity *> m_allInvoices;
    QList<InvoiceEntity *> m_paidInvoices;
    QList<InvoiceEntity *> m_unPaidInvoices;
    bool m_shouldShowAlert = false;
    InvoiceDataBaseService *m_dataBaseService;
    DocumentRowsModel *m_rows;
    AlertModel m_alert;
};

// The Invoices page's view model over the process-wide document lists.
InvoicesViewModel *makeInvoicesViewModel(QObject *parent = nullptr);
