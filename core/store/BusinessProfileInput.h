#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the business-profile form hands to the store. An absent optional field makes the
// stored attribute absent; a present one, even empty, is stored unchanged.
struct BusinessProfileInput
{
    QString ownerName;
    QString email;
    std::optional<QString> phoneNumber;
    std::optional<QString> bankDetails;
    std::optional<QString> country;
    std::optional<QString> city;
    std::optional<QString> street;
    std::optional<QString> apartment;
    std::optional<QString> postalCode;
    std::optional<QByteArray> imageData;
};
