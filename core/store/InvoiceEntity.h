#pragma once

#include "ClientEntity.h"
#include "ItemServiceEntity.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <optional>

class CoreDataManager;

// One stored invoice or estimate (isInvoice false).
class InvoiceEntity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Documents come from the store")
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumberText NOTIFY changed)
    Q_PROPERTY(QDateTime invoiceDate READ invoiceDateValue NOTIFY changed)
    Q_PROPERTY(QDateTime dueDate READ dueDateValue NOTIFY changed)
    Q_PROPERTY(QString freeField READ freeFieldText NOTIFY changed)
    Q_PROPERTY(QString currency READ currencyText NOTIFY changed)
    Q_PROPERTY(QString discount READ discountText NOTIFY changed)
    Q_PROPERTY(QString tax READ taxText NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(bool isPaid READ isPaid NOTIFY changed)
    Q_PROPERTY(bool isInvoice READ isInvoice NOTIFY changed)
    Q_PROPERTY(QUrl pdfFilePath READ pdfFilePathValue NOTIFY changed)
    Q_PROPERTY(QString type READ typeText NOTIFY changed)
    Q_PROPERTY(ClientEntity *client READ client NOTIFY changed)
    Q_PROPERTY(QList<ItemServiceEntity *> itemService READ itemService NOTIFY changed)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY changed)

public:
    QUuid id() const { return m_id; }
    std::optional<QString> invoiceNumber() const;
    std::optional<QDateTime> invoiceDate() const;
    std::optional<QDateTime> dueDate() const;
    std::optional<QString> freeField() const;
    std::optional<QString> currency() const;
    std::optional<QString> discount() const;
    std::optional<QString> tax() const;
    double total() const { return m_total; }
    bool isPaid() const { return m_isPaid; }
    bool isInvoice() const { return m_isInvoice; }
    std::optional<QUrl> pdfFilePath() const;
    std::optional<QString> type() const;
    // The document's client; null when it has none (or the client was deleted).
    ClientEntity *client() const { return m_client; }
    // The document's lines: catalogue records, no two the same, in no defined order.
    QList<ItemServiceEntity *> itemService() const { return m_itemService; }
    bool isDeleted() const { return m_deleted; }

    QString invoiceNumberText() const { return m_invoiceNumber; }
    QDateTime invoiceDateValue() const;
    QDateTime dueDateValue() const;
    QString freeFieldText() const { return m_freeField; }
    QString currencyText() const { return m_currency; }
    QString discountText() const { return m_discount; }
    QString taxText() const { return m_tax; }
    QUrl pdfFilePathValue() const { return QUrl(m_pdfFilePath); }
    QString typeText() const { return m_type; }

signals:
    void changed();

private:
    friend class CoreDataManager;
    explicit InvoiceEntity(QObject *parent);

    static constexpr qint64 noDate = std::numeric_limits<qint64>::min();

    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_isPaid = false;
    bool m_isInvoice = true;
    QUuid m_id;
    QString m_invoiceNumber;
    qint64 m_invoiceDateMs = noDate; // milliseconds since the epoch, UTC
    qint64 m_dueDateMs = noDate;
    QString m_freeField, m_currency, m_discount, m_tax;
    double m_total = 0;
    QString m_pdfFilePath; // the URL as text; null when absent
    QString m_type;
    ClientEntity *m_client = nullptr;
    QList<ItemServiceEntity *> m_itemService;
    qint64 m_sortNumber = 0; // invoiceNumber read as an integer, 0 when unreadable
};
