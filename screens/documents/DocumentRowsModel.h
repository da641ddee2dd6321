#pragma once

#include "InvoiceEntity.h"
#include "InvoiceListModel.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The rows a document list draws: the documents of one published list, in its order, that
// can be shown as a row (they have a client with a name and a due date, and, where asked,
// an id). The list itself decides what is empty; this only leaves out what cannot be drawn.
// Roles: "entity" (the document) and "currencyCode" (its currency as the row shows it, USD
// for a missing or unknown code). A document that changes so that it can no longer be drawn
// (its client was deleted, say), or can be again, leaves or joins the rows at once.
class DocumentRowsModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows are made by the list view models")

public:
    enum Role { CurrencyCodeRole = Qt::UserRole + 100 };

    explicit DocumentRowsModel(bool requiresId, QObject *parent = nullptr);

    void setList(InvoiceListModel *list);
    InvoiceListModel *list() const { return m_list; }
    // Runs the row rule again over the whole list (a client was deleted, say).
    void refilter();

    // Whether a document can be drawn as a row.
    static bool isDrawable(const InvoiceEntity *document, bool requiresId);

    Q_INVOKABLE InvoiceEntity *entityAt(int row) const;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Follows the changes of the list's documents in the source rows first to last.
    void watchDocuments(int first, int last);
    void documentChanged();

    bool m_requiresId;
    QPointer<InvoiceListModel> m_list;
};
