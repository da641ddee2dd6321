/*
 * Declares the stored business profile as a QML-visible object that only its friend
 * CoreDataManager can construct and fill. Two sets of readers share the same members: the optional
 * getters let C++ code tell an absent attribute from an empty one, while the Text getters behind
 * the QML properties return the member as it stands, so an absent text reaches QML as a null
 * QString. Every property uses the one changed signal, so a single emission makes QML re-read all
 * of them.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Declared ahead so the friend line can name it; with the private constructor, it is the one
// outside class that can create and fill profiles.
class CoreDataManager;

// The single stored business profile. Text attributes may be absent (never written)
// or present and empty; QML sees absent texts as empty.
class BusinessProfileEntity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Profiles come from the store")
    Q_PROPERTY(QString ownerName READ ownerNameText NOTIFY changed)
    Q_PROPERTY(QString email READ emailText NOTIFY changed)
    Q_PROPERTY(QString phoneNumber READ phoneNumberText NOTIFY changed)
    Q_PROPERTY(QString bankDetails READ bankDetailsText NOTIFY changed)
    Q_PROPERTY(QString country READ countryText NOTIFY changed)
    Q_PROPERTY(QString city READ cityText NOTIFY changed)
    Q_PROPERTY(QString street READ streetText NOTIFY changed)
    Q_PROPERTY(QString apartment READ apartmentText NOTIFY changed)
    Q_PROPERTY(QString postalCode READ postalCodeText NOTIFY changed)
    Q_PROPERTY(QByteArray image READ imageData NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)

public:
    std::optional<QString> ownerName() const;
    std::optional<QString> email() const;
    std::optional<QString> phoneNumber() const;
    std::optional<QString> bankDetails() const;
    std::optional<QString> country() const;
    std::optional<QString> city() const;
    std::optional<QString> street() const;
    std::optional<QString> apartment() const;
    std::optional<QString> postalCode() const;
    std::optional<QByteArray> image() const;

    QString ownerNameText() const { return m_ownerName; }
    QString emailText() const { return m_email; }
    QString phoneNumberText() const { return m_phoneNumber; }
    QString bankDetailsText() const { return m_bankDetails; }
    QString countryText() const { return m_country; }
    QString cityText() const { return m_city; }
    QString streetText() const { return m_street; }
    QString apartmentText() const { return m_apartment; }
    QString postalCodeText() const { return m_postalCode; }
    QByteArray imageData() const { return m_image; }
    // Tests null, not emptiness, matching image(): a present but empty image still reports true.
    bool hasImage() const { return !m_image.isNull(); }

signals:
    void changed();

private:
    friend class CoreDataManager;
    // Private so QML and other code cannot create a profile; the parent given becomes its QObject
    // owner.
    explicit BusinessProfileEntity(QObject *parent);

    // Defaults to 0; this class never reads or writes it, so only the friend store can set it.
    qint64 m_rowId = 0;
    // A null QString / QByteArray is an absent attribute; present values are never null.
    QString m_ownerName, m_email, m_phoneNumber, m_bankDetails, m_country, m_city, m_street,
        m_apartment, m_postalCode;
    QByteArray m_image;
};
