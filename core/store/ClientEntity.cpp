/*
 * Defines the client's constructor, which only hands the parent to QObject, and ten getters that
 * each pass one text member to present. A null string reads as absent, and any other string, empty
 * included, reads as present, so callers can tell an attribute never written from one stored
 * empty.
 */
#include "ClientEntity.h"

namespace {
// Example: a member left as QString() returns nullopt; one set to "" returns an optional holding
// "".
std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

ClientEntity::ClientEntity(QObject *parent) : QObject(parent) {}

std::optional<QString> ClientEntity::clientName() const
{
    return present(m_clientName);
}

std::optional<QString> ClientEntity::email() const
{
    return present(m_email);
}

std::optional<QString> ClientEntity::phoneNumber() const
{
    return present(m_phoneNumber);
}

std::optional<QString> ClientEntity::fax() const
{
    return present(m_fax);
}

std::optional<QString> ClientEntity::bankDetails() const
{
    return present(m_bankDetails);
}

std::optional<QString> ClientEntity::country() const
{
    return present(m_country);
}

std::optional<QString> ClientEntity::city() const
{
    return present(m_city);
}

std::optional<QString> ClientEntity::street() const
{
    return present(m_street);
}

std::optional<QString> ClientEntity::apartment() const
{
    return present(m_apartment);
}

std::optional<QString> ClientEntity::postalCode() const
{
    return present(m_postalCode);
}
