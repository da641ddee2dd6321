/*
 * Maps each currency case to its ISO code through a table indexed by the case's integer value, and
 * reads a stored code back.
 */
#include "Currency.h"

QString rawValue(Currency currency)
{
    static const char *const codes[] = {
        "USD", "EUR", "GBP", "JPY", "CNY", "CAD", "HKD", "AUD", "SGD", "CHF",
        "SEK", "PLN", "NOK", "DKK", "NZD", "ZAR", "MXN", "THB", "HUF", "MYR",
        "KRW", "INR", "BRL", "RUB", "TWD", "TRY", "IDR", "AED", "SAR", "COP",
    };
    // The table's order must match the enum's declaration order, since the cast picks the entry.
    return QString::fromLatin1(codes[static_cast<int>(currency)]);
}

Currency currencyOrUSD(QStringView code)
{
    return fromRawValue<Currency>(code).value_or(Currency::USD);
}
