#pragma once

#include "Amounts.h"
#include "DiscountType.h"

#include <QString>
#include <QStringView>

// The computation of the item-or-service form (its checks are the forms' shared
// FormValidation), apart from the form so that
// they can be tested and measured on their own.
namespace CatalogueFormRules {

// The stored total of a catalogue line, in exact decimal: price times quantity, less the
// discount by its type (a percentage of that subtotal, or a flat amount), plus the tax
// percentage of what is left, rounded to two places halves away from zero. Nothing is
// clamped: a flat discount above the subtotal, or a negative discount or tax, is applied
// as it stands. Each amount is read as typed (see Amounts::parse): the price and a flat
// discount may carry a currency sign or code, a percentage discount and the tax a "%";
// an empty or unreadable text counts as 0.
Decimal lineTotal(QStringView price, QStringView quantity, DiscountType discountType,
                  QStringView discount, QStringView tax);

// The first of the form's amounts that holds text which cannot be read as a number; an
// empty quantity, discount or tax counts as 0 and passes.
enum class AmountField { none, price, quantity, discount, tax };
AmountField unreadableField(QStringView price, QStringView quantity, DiscountType discountType,
                            QStringView discount, QStringView tax);

// How the discount of a type is read: a percentage or an amount of money.
Amounts::Field discountField(DiscountType discountType);

// The total as stored and shown: exactly two decimals ("-3.30", "0.13").
QString totalText(const Decimal &total);

// A document adds its lines and keeps its total to the cent, so a line total must stay
// below 10^12 in magnitude (at most 12 digits before the point).
bool fitsDocumentTotal(const Decimal &total);

} // namespace CatalogueFormRules
