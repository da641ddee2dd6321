#pragma once

#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class ClientEntity;
class InvoiceEntity;
class InvoiceListModel;

// One of the published document lists narrowed to the documents of one stored client
// (the same record, not one with the same name), in the list's order. It follows every
// change of the list. Besides the list's roles it gives "currencyCode" (the document's
// currency as shown: USD when the stored code is absent or not one of the 30) and
// "hasRow" (whether the document has what its row shows: an id, a named client and a due
// date).
class ClientInvoiceFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ClientInvoicesListViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // How many of the documents have a row.
    Q_PROPERTY(int rowsShown READ rowsShown NOTIFY countChanged)

public:
    enum Role { CurrencyCodeRole = Qt::UserRole + 100, HasRowRole };

    ClientInvoiceFilterModel(InvoiceListModel *source, ClientEntity *client,
                             QObject *parent = nullptr);

    int count() const { return rowCount(); }
    int rowsShown() const;
    QList<InvoiceEntity *> items() const;

    // Whether a document is of the client.
    static bool isOfClient(const InvoiceEntity *invoice, const ClientEntity *client);
    static bool hasRow(const InvoiceEntity *invoice);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    InvoiceEntity *entityAt(int row) const;

    InvoiceListModel *m_source;
    QPointer<ClientEntity> m_client;
};
