#pragma once

#include "ClientInvoiceReport.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The client rows of the reports, largest total first, as QML shows them. Each row keeps
// the exact sums it was sorted by, so its texts are printed from them.
class ClientInvoiceReportListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The client rows belong to ReportsViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ReportIdRole = Qt::UserRole + 1,
        ClientRole,
        NameRole,
        InvoiceCountRole,
        CurrencyRole,
        TotalTextRole,
        PaidTotalTextRole,
        UnpaidTotalTextRole,
    };

    struct Row
    {
        ClientInvoiceReport report;
        ReportAmount total;
        ReportAmount paidTotal;
        ReportAmount unpaidTotal;
    };

    explicit ClientInvoiceReportListModel(QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    QList<ClientInvoiceReport> reports() const;
    void assign(QList<Row> rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
