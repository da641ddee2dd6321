/*
 * Turns a signed 128-bit whole number into decimal text.
 */
#include "StoreValues.h"

namespace StoreInternals {

QString decimalText(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Negated as unsigned so the smallest value, whose magnitude no signed 128-bit number holds,
    // still works.
    unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    QString digits;
    while (magnitude > 0) {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? u'-' + digits : digits;
}

} // namespace StoreInternals
