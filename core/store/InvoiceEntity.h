#pragma once

#include "ClientEntity.h"
#include "ItemServiceEntity.h"
#include "PackedTexts.h"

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
    enum Field { InvoiceNumber, FreeField, Currency, Discount, Tax, PdfFilePath, Type, FieldCount };

    QUuid id() const { return m_id; }
    std::optional<QString> invoiceNumber() const { return m_texts.optional(InvoiceNumber); }
    std::optional<QDateTime> invoiceDate() const;
    std::optional<QDateTime> dueDate() const;
    std::optional<QString> freeField() const { return m_texts.optional(FreeField); }
    std::optional<QString> currency() const { return m_texts.optional(Currency); }
    std::optional<QString> discount() const { return m_texts.optional(Discount); }
    std::optional<QString> tax() const { return m_texts.optional(Tax); }
    double total() const { return m_total; }
    bool isPaid() const { return m_isPaid; }
    bool isInvoice() const { return m_isInvoice; }
    // The absolute file URL of the document's PDF.
    std::optional<QUrl> pdfFilePath() const;
    std::optional<QString> type() const { return m_texts.optional(Type); }
    // The document's client; null when it has none (or the client was deleted).
    ClientEntity *client() const { return m_client; }
    // The document's lines: catalogue records, no two the same, in the order chosen.
    QList<ItemServiceEntity *> itemService() const;
    bool isDeleted() const { return m_deleted; }
    // Where the document stands in the order documents were stored: a document created
    // later has a larger value.
    qint64 storeOrder() const { return m_rowId; }

    QString invoiceNumberText() const { return m_texts.text(InvoiceNumber); }
    QDateTime invoiceDateValue() const { return invoiceDate().value_or(QDateTime()); }
    QDateTime dueDateValue() const { return dueDate().value_or(QDateTime()); }
    QString freeFieldText() const { return m_texts.text(FreeField); }
    QString currencyText() const { return m_texts.text(Currency); }
    QString discountText() const { return m_texts.text(Discount); }
    QString taxText() const { return m_texts.text(Tax); }
    QUrl pdfFilePathValue() const { return pdfFilePath().value_or(QUrl()); }
    QString typeText() const { return m_texts.text(Type); }

signals:
    void changed();

private:
    friend class CoreDataManager;
    explicit InvoiceEntity(QObject *parent) : QObject(parent) {}

    static constexpr qint64 noDate = std::numeric_limits<qint64>::min();

    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_isPaid = false;
    bool m_isInvoice = true;
    bool m_hasNextNumber = false;
    QUuid m_id;
    qint64 m_invoiceDateMs = noDate; // milliseconds since the epoch, UTC
    qint64 m_dueDateMs = noDate;
    double m_total = 0;
    qint64 m_sortNumber = 0; // the number read as an integer, 0 when unreadable
    qint64 m_nextNumber = 0; // the number with blanks and tabs trimmed, for numbering
    ClientEntity *m_client = nullptr;
    QList<ItemServiceEntity *> m_itemService;
    PackedTexts<FieldCount> m_texts;
};
