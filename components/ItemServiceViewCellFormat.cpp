#include "ItemServiceViewCellFormat.h"

#include "Amounts.h"
#include "DiscountType.h"
#include "ItemServiceEntity.h"

namespace {

// A stored text, or the fallback when it is absent or was saved empty (a field left blank).
QString orFallback(const std::optional<QString> &stored, const QString &fallback)
{
    return stored && !stored->isEmpty() ? *stored : fallback;
}

QString currencyOf(ItemServiceEntity *line)
{
    return orFallback(line->currency(), QStringLiteral("USD"));
}

} // namespace

QString ItemServiceViewCellFormat::nameText(ItemServiceEntity *line)
{
    if (!line || !line->name())
        return tr("No name");
    return *line->name();
}

QString ItemServiceViewCellFormat::discountTaxText(ItemServiceEntity *line)
{
    if (!line)
        return QString();
    const bool isFlat = line->discountType() == rawValue(DiscountType::flatAmount);
    const QString typed = orFallback(line->discount(), QStringLiteral("0"));
    // The code shows the currency once: a sign or code typed with the amount is left out.
    const QString discount =
        isFlat ? Amounts::withoutCurrency(typed) + QLatin1Char(' ') + currencyOf(line)
               : typed + QLatin1Char('%');
    return tr("Dis: %1, Tax: %2% - ").arg(discount, orFallback(line->tax(), QStringLiteral("0")));
}

QString ItemServiceViewCellFormat::currencyTotalText(ItemServiceEntity *line)
{
    if (!line)
        return QString();
    return currencyOf(line) + QLatin1Char(' ') + orFallback(line->total(), QStringLiteral("0.0"));
}
