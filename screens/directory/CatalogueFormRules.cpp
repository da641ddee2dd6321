/*
 * Computes and checks a catalogue line's amounts from the form's raw texts. lineTotal reads each
 * text through Amounts and combines them in exact decimal. unreadableField names the first text
 * Amounts would refuse. totalText and fitsDocumentTotal format and bound the result. Both
 * lineTotal and unreadableField read the discount through discountField, so the total and the
 * check parse a discount of each type the same way.
 */
#include "CatalogueFormRules.h"

namespace CatalogueFormRules {

Decimal lineTotal(QStringView price, QStringView quantity, DiscountType discountType,
                  QStringView discount, QStringView tax)
{
    using Amounts::Field;
    const Decimal subtotal = Amounts::read(price, Field::money) * Amounts::read(quantity);
    // The discount text is read for every type, but with none the reduction keeps its default
    // value, so that text cannot change the total.
    const Decimal d = Amounts::read(discount, discountField(discountType));
    Decimal reduction;
    switch (discountType) {
    case DiscountType::none:
        break;
    case DiscountType::percentage:
        // A percentage comes off the subtotal: a subtotal of 200 with a discount of 15 takes off
        // 30, leaving 170.
        reduction = (subtotal * d).shifted(2);
        break;
    case DiscountType::flatAmount:
        reduction = d;
        break;
    }
    const Decimal net = subtotal - reduction;
    // Tax is charged on what is left after the discount: a net of 170 with a tax of 10 adds 17,
    // for a total of 187.
    const Decimal total = net + (net * Amounts::read(tax, Field::percentage)).shifted(2);
    return Amounts::rounded(total);
}

Amounts::Field discountField(DiscountType discountType)
{
    return discountType == DiscountType::flatAmount ? Amounts::Field::money
                                                    : Amounts::Field::percentage;
}

AmountField unreadableField(QStringView price, QStringView quantity, DiscountType discountType,
                            QStringView discount, QStringView tax)
{
    using Amounts::Field;
    // The checks run in the form's order (price, quantity, discount, tax), so only the first
    // refused field is named even when several are unreadable.
    if (Amounts::isRefused(price, Field::money))
        return AmountField::price;
    if (Amounts::isRefused(quantity, Field::number))
        return AmountField::quantity;
    // Without a discount type the field is hidden and its text plays no part.
    if (discountType != DiscountType::none &&
        Amounts::isRefused(discount, discountField(discountType)))
        return AmountField::discount;
    if (Amounts::isRefused(tax, Field::percentage))
        return AmountField::tax;
    return AmountField::none;
}

QString totalText(const Decimal &total)
{
    return total.toFixed(2);
}

bool fitsDocumentTotal(const Decimal &total)
{
    // Both bounds are exclusive: 999999999999.99 passes, while exactly 10^12 or -10^12 fails; the
    // limit is built once.
    static const Decimal limit = Decimal(1000000000000LL); // 10^12
    return total < limit && total > -limit;
}

} // namespace CatalogueFormRules
