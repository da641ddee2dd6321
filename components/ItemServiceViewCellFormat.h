#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ItemServiceEntity.h"

// The texts of a catalogue line's row, in the catalogue and in the document editor: the
// name, the discount and tax ("Dis: 10%, Tax: 5% - ", a flat amount followed by the line's
// currency code instead of "%", without a currency sign or code typed with it) and the
// currency with the stored total ("EUR 9.50", as stored). Absent values read as "No name",
// "0", "USD" and "0.0".
class ItemServiceViewCellFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString nameText(ItemServiceEntity *line);
    Q_INVOKABLE static QString discountTaxText(ItemServiceEntity *line);
    Q_INVOKABLE static QString currencyTotalText(ItemServiceEntity *line);
};
