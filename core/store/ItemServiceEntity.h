#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CoreDataManager;
class InvoiceEntity;

// One line of the catalogue of items and services. A document's lines are these very
// objects: editing one changes every document that uses it.
class ItemServiceEntity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Catalogue lines come from the store")
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(bool isItem READ isItem NOTIFY changed)
    Q_PROPERTY(QString name READ nameText NOTIFY changed)
    Q_PROPERTY(QString price READ priceText NOTIFY changed)
    Q_PROPERTY(QString quantity READ quantityText NOTIFY changed)
    Q_PROPERTY(QString discountType READ discountTypeText NOTIFY changed)
    Q_PROPERTY(QString discount READ discountText NOTIFY changed)
    Q_PROPERTY(QString tax READ taxText NOTIFY changed)
    Q_PROPERTY(QString currency READ currencyText NOTIFY changed)
    Q_PROPERTY(QString total READ totalText NOTIFY changed)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY changed)

public:
    QUuid id() const { return m_id; }
    bool isItem() const { return m_isItem; }
    std::optional<QString> name() const;
    std::optional<QString> price() const;
    std::optional<QString> quantity() const;
    std::optional<QString> discountType() const;
    std::optional<QString> discount() const;
    std::optional<QString> tax() const;
    std::optional<QString> currency() const;
    std::optional<QString> total() const;
    // The documents that use this line, in no defined order.
    QList<InvoiceEntity *> invoice() const { return m_invoice; }
    bool isDeleted() const { return m_deleted; }

    QString nameText() const { return m_name; }
    QString priceText() const { return m_price; }
    QString quantityText() const { return m_quantity; }
    QString discountTypeText() const { return m_discountType; }
    QString discountText() const { return m_discount; }
    QString taxText() const { return m_tax; }
    QString currencyText() const { return m_currency; }
    QString totalText() const { return m_total; }

signals:
    void changed();

private:
    friend class CoreDataManager;
    explicit ItemServiceEntity(QObject *parent);

    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_isItem = false;
    QUuid m_id;
    QString m_name, m_price, m_quantity, m_discountType, m_discount, m_tax, m_currency, m_total;
    QList<InvoiceEntity *> m_invoice;
};
