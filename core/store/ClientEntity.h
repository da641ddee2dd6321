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

// One stored client.
class ClientEntity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Clients come from the store")
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString clientName READ clientNameText NOTIFY changed)
    Q_PROPERTY(QString email READ emailText NOTIFY changed)
    Q_PROPERTY(QString phoneNumber READ phoneNumberText NOTIFY changed)
    Q_PROPERTY(QString fax READ faxText NOTIFY changed)
    Q_PROPERTY(QString bankDetails READ bankDetailsText NOTIFY changed)
    Q_PROPERTY(QString country READ countryText NOTIFY changed)
    Q_PROPERTY(QString city READ cityText NOTIFY changed)
    Q_PROPERTY(QString street READ streetText NOTIFY changed)
    Q_PROPERTY(QString apartment READ apartmentText NOTIFY changed)
    Q_PROPERTY(QString postalCode READ postalCodeText NOTIFY changed)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY changed)

public:
    enum Field {
        ClientName,
        Email,
        PhoneNumber,
        Fax,
        BankDetails,
        Country,
        City,
        Street,
        Apartment,
        PostalCode,
        FieldCount
    };

    // Null when the stored record has no id.
    QUuid id() const { return m_id; }
    std::optional<QString> clientName() const { return m_texts.optional(ClientName); }
    std::optional<QString> email() const { return m_texts.optional(Email); }
    std::optional<QString> phoneNumber() const { return m_texts.optional(PhoneNumber); }
    std::optional<QString> fax() const { return m_texts.optional(Fax); }
    std::optional<QString> bankDetails() const { return m_texts.optional(BankDetails); }
    std::optional<QString> country() const { return m_texts.optional(Country); }
    std::optional<QString> city() const { return m_texts.optional(City); }
    std::optional<QString> street() const { return m_texts.optional(Street); }
    std::optional<QString> apartment() const { return m_texts.optional(Apartment); }
    std::optional<QString> postalCode() const { return m_texts.optional(PostalCode); }
    // The client's documents, in no defined order.
    QList<InvoiceEntity *> invoice() const;
    // True once the record was deleted from the store; the object stays valid.
    bool isDeleted() const { return m_deleted; }
    // Deleted by the owner while documents hold it: it is in no list and no new document
    // can take it, but stays for the documents that hold it until none does.
    bool isHidden() const { return m_hidden; }

    // The texts as QML shows them: absent reads as null.
    QString clientNameText() const { return m_texts.text(ClientName); }
    QString emailText() const { return m_texts.text(Email); }
    QString phoneNumberText() const { return m_texts.text(PhoneNumber); }
    QString faxText() const { return m_texts.text(Fax); }
    QString bankDetailsText() const { return m_texts.text(BankDetails); }
    QString countryText() const { return m_texts.text(Country); }
    QString cityText() const { return m_texts.text(City); }
    QString streetText() const { return m_texts.text(Street); }
    QString apartmentText() const { return m_texts.text(Apartment); }
    QString postalCodeText() const { return m_texts.text(PostalCode); }

signals:
    void changed();

private:
    friend class CoreDataManager;
    explicit ClientEntity(QObject *parent) : QObject(parent) {}

    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_hidden = false;
    QUuid m_id;
    PackedTexts<FieldCount> m_texts;
};
