/*
 * Turns the profile's stored members into optionals for C++ callers. Each text getter passes its
 * member through present, and image applies the same null test inline to the byte array, so
 * absence is told apart from an empty value.
 */
#include "BusinessProfileEntity.h"

namespace {
// Null, not empty, marks absence: QString() gives nullopt, while an empty non-null QString("")
// gives an engaged optional holding "".
std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

BusinessProfileEntity::BusinessProfileEntity(QObject *parent) : QObject(parent) {}

std::optional<QString> BusinessProfileEntity::ownerName() const
{
    return present(m_ownerName);
}

std::optional<QString> BusinessProfileEntity::email() const
{
    return present(m_email);
}

std::optional<QString> BusinessProfileEntity::phoneNumber() const
{
    return present(m_phoneNumber);
}

std::optional<QString> BusinessProfileEntity::bankDetails() const
{
    return present(m_bankDetails);
}

std::optional<QString> BusinessProfileEntity::country() const
{
    return present(m_country);
}

std::optional<QString> BusinessProfileEntity::city() const
{
    return present(m_city);
}

std::optional<QString> BusinessProfileEntity::street() const
{
    return present(m_street);
}

std::optional<QString> BusinessProfileEntity::apartment() const
{
    return present(m_apartment);
}

std::optional<QString> BusinessProfileEntity::postalCode() const
{
    return present(m_postalCode);
}

std::optional<QByteArray> BusinessProfileEntity::image() const
{
    // Same rule as present, for bytes: a non-null but empty array counts as a present image.
    return m_image.isNull() ? std::nullopt : std::optional<QByteArray>(m_image);
}
