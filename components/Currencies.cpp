/*
 * Lists each Currency's raw value in allCases order.
 */
#include "Currencies.h"

#include "Currency.h"

QStringList Currencies::all()
{
    QStringList codes;
    for (Currency currency : allCases<Currency>())
        codes.append(rawValue(currency));
    return codes;
}
