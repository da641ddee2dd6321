/*
 * Keeps the program's single business profile. Reads return the entity held in memory. A create or
 * update normalises the input, writes the row for pk 1 inside a transaction, and only after the
 * commit copies the same values into that entity and signals the change.
 */
#include "BusinessProfileEntity.h"
#include "CoreDataManager.h"
#include "StoreTransaction.h"
#include "StoreValues.h"

#include <QSqlQuery>

using namespace StoreInternals;

BusinessProfileEntity *CoreDataManager::fetchBusinessProfile()
{
    requireOpen();
    // No query is made: the held entity is returned, which may be null.
    return m_profile;
}

BusinessProfileEntity *CoreDataManager::createBusinessProfile(const BusinessProfileInput &input)
{
    // The program keeps one profile: creating it again changes the stored one.
    return createOrUpdateBusinessProfile(input);
}

BusinessProfileEntity *
CoreDataManager::createOrUpdateBusinessProfile(const BusinessProfileInput &input)
{
    requireOpen();
    const QString ownerName = presentText(input.ownerName);
    const QString email = presentText(input.email);
    const QString phoneNumber = optionalText(input.phoneNumber);
    const QString bankDetails = optionalText(input.bankDetails);
    const QString country = optionalText(input.country);
    const QString city = optionalText(input.city);
    const QString street = optionalText(input.street);
    const QString apartment = optionalText(input.apartment);
    const QString postalCode = optionalText(input.postalCode);
    const QByteArray image = optionalBytes(input.imageData);

    // Every value is normalised before this point, so the row and the entity get identical values,
    // and a throw below leaves the held profile untouched.
    Transaction transaction(*this);
    QSqlQuery query(Transaction::db(*this));
    if (m_profile) {
        query.prepare(QStringLiteral(
            "UPDATE business_profile SET owner_name = ?, email = ?, phone_number = ?,"
            " bank_details = ?, country = ?, city = ?, street = ?, apartment = ?,"
            " postal_code = ?, image = ? WHERE pk = ?"));
    } else {
        query.prepare(QStringLiteral(
            "INSERT INTO business_profile (owner_name, email, phone_number, bank_details,"
            " country, city, street, apartment, postal_code, image, pk)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    // Bind order follows the column lists of both statements, with pk last in each, so one binding
    // serves the update and the insert.
    for (const QString &text :
         {ownerName, email, phoneNumber, bankDetails, country, city, street, apartment, postalCode})
        query.addBindValue(textValue(text));
    query.addBindValue(bytesValue(image));
    // A first profile is always stored with pk 1.
    query.addBindValue(m_profile ? m_profile->m_rowId : 1);
    exec(query);
    // An update that touches no row means the stored profile is gone, so the transaction is
    // abandoned.
    if (m_profile && query.numRowsAffected() != 1)
        throw StoreError::businessProfileNotRetrieved();
    requireOneRow(query);
    transaction.commit();

    // The existing object is reused, so anyone holding it sees the new values.
    BusinessProfileEntity *profile = m_profile ? m_profile : new BusinessProfileEntity(this);
    profile->m_rowId = m_profile ? m_profile->m_rowId : 1;
    profile->m_ownerName = ownerName;
    profile->m_email = email;
    profile->m_phoneNumber = phoneNumber;
    profile->m_bankDetails = bankDetails;
    profile->m_country = country;
    profile->m_city = city;
    profile->m_street = street;
    profile->m_apartment = apartment;
    profile->m_postalCode = postalCode;
    profile->m_image = image;
    m_profile = profile;
    emit profile->changed();
    return profile;
}
