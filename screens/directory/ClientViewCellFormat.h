#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ClientEntity.h"

// The texts of a client row: the name, or "No name" when the client has none; the e-mail
// address, or "No e-mail".
class ClientViewCellFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ClientViewCellFormat(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString firstLine(ClientEntity *client);
    Q_INVOKABLE static QString secondLine(ClientEntity *client);
};
