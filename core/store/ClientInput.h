#pragma once

#include <QString>
#include <QUuid>

// What the client form hands to the store; `id` is used by a creation only.
struct ClientInput
{
    QUuid id;
    QString clientName;
    QString email;
    QString phoneNumber;
    QString fax;
    QString bankDetails;
    QString country;
    QString city;
    QString street;
    QString apartment;
    QString postalCode;
};
