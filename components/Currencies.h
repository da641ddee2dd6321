#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The thirty document currencies for QML, as their ISO codes in their declared order.
class Currencies : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QStringList all READ all CONSTANT)

public:
    using QObject::QObject;

    static QStringList all();
};
