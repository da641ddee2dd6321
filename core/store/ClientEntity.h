#pragma once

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
    // Null when the stored record has no id.
    QUuid id() const { return m_id; }
    std::optional<QString> clientName() const;
    std::optional<QString> email() const;
    std::optional<QString> phoneNumber() const;
    std::optional<QString> fax() const;
    std::optional<QString> bankDetails() const;
    std::optional<QString> country() const;
    std::optional<QString> city() const;
    std::optional<QString> street() const;
    std::optional<QString> apartment() const;
    std::optional<QString> postalCode() const;
    // The client's documents, in no defined order.
    QList<InvoiceEntity *> invoice() const { return m_invoice; }
    // True once the record was deleted from the store; the object stays valid.
    bool isDeleted() const { return m_deleted; }

    QString clientNameText() const { return m_clientName; }
    QString emailText() const { return m_email; }
    QString phoneNumberText() const { return m_phoneNumber; }
    QString faxText() const { return m_fax; }
    QString bankDetailsText() const { return m_bankDetails; }
    QString countryText() const { return m_country; }
    QString cityText() const { return m_city; }
    QString streetText() const { return m_street; }
    QString apartmentText() const { return m_apartment; }
    QString postalCodeText() const { return m_postalCode; }

signals:
    void changed();

private:
    friend class CoreDataManager;
    explicit ClientEntity(QObject *parent);

    qint64 m_rowId = 0;
    bool m_deleted = false;
    QUuid m_id;
    QString m_clientName, m_email, m_phoneNumber, m_fax, m_bankDetails, m_country, m_city, m_street,
        m_apartment, m_postalCode;
    QList<InvoiceEntity *> m_invoice;
};
