/*
 * Declares a catalogue line as an object that QML can read but only the store creates. All its
 * texts sit in one PackedTexts buffer, read either through the optional getters (absent gives
 * nullopt) or through the Text getters behind the QML properties (absent gives a null QString). A
 * single changed signal serves as the notifier for every property. CoreDataManager, the only
 * friend, constructs the object and sets its fields.
 */
#pragma once

#include "PackedTexts.h"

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
    // Each value is a slot index into m_texts; FieldCount, kept last, gives the number of slots.
    enum Field { Name, Price, Quantity, DiscountType, Discount, Tax, Currency, Total, FieldCount };

    QUuid id() const { return m_id; }
    bool isItem() const { return m_isItem; }
    std::optional<QString> name() const { return m_texts.optional(Name); }
    std::optional<QString> price() const { return m_texts.optional(Price); }
    std::optional<QString> quantity() const { return m_texts.optional(Quantity); }
    std::optional<QString> discountType() const { return m_texts.optional(DiscountType); }
    std::optional<QString> discount() const { return m_texts.optional(Discount); }
    std::optional<QString> tax() const { return m_texts.optional(Tax); }
    std::optional<QString> currency() const { return m_texts.optional(Currency); }
    std::optional<QString> total() const { return m_texts.optional(Total); }
    // The documents that use this line, in no defined order.
    QList<InvoiceEntity *> invoice() const;
    bool isDeleted() const { return m_deleted; }
    // Deleted from the catalogue while documents hold it (see ClientEntity::isHidden()).
    bool isHidden() const { return m_hidden; }

    // These return a null QString for an absent attribute and an empty, non-null one for a present
    // empty text.
    QString nameText() const { return m_texts.text(Name); }
    QString priceText() const { return m_texts.text(Price); }
    QString quantityText() const { return m_texts.text(Quantity); }
    QString discountTypeText() const { return m_texts.text(DiscountType); }
    QString discountText() const { return m_texts.text(Discount); }
    QString taxText() const { return m_texts.text(Tax); }
    QString currencyText() const { return m_texts.text(Currency); }
    QString totalText() const { return m_texts.text(Total); }

signals:
    // The one notifier of every property, so QML rereads all of them on any change.
    void changed();

private:
    friend class CoreDataManager;
    // Private, so only the friend CoreDataManager can create a line.
    explicit ItemServiceEntity(QObject *parent) : QObject(parent) {}

    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_hidden = false;
    bool m_isItem = false;
    QUuid m_id;
    // Holds all FieldCount texts in one buffer, the line's own or one inside the store's TextSlab.
    PackedTexts<FieldCount> m_texts;
};
