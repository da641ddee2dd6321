#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The title and message of an alert a view model raises; both are English texts that
// are looked up through the translation system when shown.
struct AlertModel
{
    Q_GADGET
    QML_VALUE_TYPE(alertModel)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString title;
    QString subtitle;

    friend bool operator==(const AlertModel &, const AlertModel &) = default;
};
