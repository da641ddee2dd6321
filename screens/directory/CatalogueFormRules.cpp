#include "CatalogueFormRules.h"

#include <QRegularExpression>

namespace CatalogueFormRules {

bool isRequiredRowMissing(QStringView text)
{
    return text.isEmpty();
}

bool isPunctuationOrSpacingOnly(const QString &name)
{
    // Unicode white space and punctuation, as a person reads them: a no-break or an
    // ideographic space is spacing too.
    static const QRegularExpression onlyPunctuation(QStringLiteral("^[\\p{P}\\s\\n\\r]*$"),
                                                    QRegularExpression::UseUnicodePropertiesOption);
    return onlyPunctuation.match(name).hasMatch();
}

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
