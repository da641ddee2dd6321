#include "CatalogueFormRules.h"

namespace CatalogueFormRules {

Decimal lineTotal(QStringView price, QStringView quantity, DiscountType discountType,
                  QStringView discount, QStringView tax)
{
    const Decimal subtotal = Amounts::read(price) * Amounts::read(quantity);
    const Decimal d = Amounts::read(discount);
    Decimal reduction;
    switch (discountType) {
    case DiscountType::none:
        break;
    case DiscountType::percentage:
        reduction = (subtotal * d).shifted(2);
        break;
    case DiscountType::flatAmount:
        reduction = d;
        break;
    }
    const Decimal net = subtotal - reduction;
    const Decimal total = net + (net * Amounts::read(tax)).shifted(2);
    return Amounts::rounded(total);
}

QString totalText(const Decimal &total)
{
    return total.toFixed(2);
}

bool fitsDocumentTotal(const Decimal &total)
{
    static const Decimal limit = Decimal(1000000000000LL); // 10^12
    return total < limit && total > -limit;
}

} // namespace CatalogueFormRules
