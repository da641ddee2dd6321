/*
 * Gives each discount kind the text kept in the store; an unknown value gets an empty text.
 */
#include "DiscountType.h"

QString rawValue(DiscountType type)
{
    switch (type) {
    case DiscountType::none:
        return QStringLiteral("None");
    case DiscountType::percentage:
        return QStringLiteral("Percentage");
    case DiscountType::flatAmount:
        return QStringLiteral("Flat amount");
    }
    return {};
}
