/*
 * Maps each editor kind to its text name and back through one table, tells whether a kind makes an
 * invoice or carries a stored document, and gives its English screen title. Both name lookups scan
 * the same pairs, so a listed kind's name converts back to that kind.
 */
#include "DocumentViewType.h"

#include <array>
#include <utility>

namespace {

using Case = InvoiceViewType::Case;

// Lookups scan this table in order; a kind or name not in it yields an empty string or nullopt.
constexpr std::array<std::pair<Case, const char *>, 5> names = {{
    {Case::editInvoice, "editInvoice"},
    {Case::editEstimate, "editEstimate"},
    {Case::convertEstimateToInvoice, "convertEstimateToInvoice"},
    {Case::createInvoice, "createInvoice"},
    {Case::createEstimate, "createEstimate"},
}};

} // namespace

QString viewTypeName(InvoiceViewType::Case kind)
{
    for (const auto &[value, name] : names)
        if (value == kind)
            return QString::fromLatin1(name);
    return {};
}

std::optional<InvoiceViewType::Case> viewTypeCase(const QString &name)
{
    for (const auto &[value, text] : names)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

bool isInvoiceGroup(InvoiceViewType::Case kind)
{
    return kind == Case::editInvoice || kind == Case::convertEstimateToInvoice ||
           kind == Case::createInvoice;
}

bool carriesDocument(InvoiceViewType::Case kind)
{
    return kind == Case::editInvoice || kind == Case::editEstimate ||
           kind == Case::convertEstimateToInvoice;
}

QString screenTitle(InvoiceViewType::Case kind)
{
    switch (kind) {
    case Case::editInvoice:
        return QStringLiteral("Edit Invoice");
    case Case::editEstimate:
        return QStringLiteral("Edit Estimate");
    case Case::convertEstimateToInvoice:
        return QStringLiteral("Convert Estimate");
    case Case::createInvoice:
        return QStringLiteral("New Invoice");
    case Case::createEstimate:
        return QStringLiteral("New Estimate");
    }
    // Reached only for a value outside the listed cases, giving an empty title.
    return {};
}
