#pragma once

#include "Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

// The amount rule shared by every computation of prices, discounts, taxes and totals.
namespace Amounts {

// What a typed text stands for, which decides what may stand around its digits.
enum class Field {
    number,     // a quantity: the number alone
    money,      // a price or a flat amount: a currency sign or code may stand before or after
    percentage, // a discount or a tax: one "%" may follow
};

// Reads an amount as an owner types it, or nothing when the text cannot be read. Blanks
// around and inside are dropped. A comma or a point is the decimal mark; when both appear,
// the last one is, and the other separates groups of three digits ("1,234.56",
// "1.234,56"); an apostrophe always separates groups ("1'234.50"), as does a comma or a
// point that appears more than once ("1.000.000"). A lone "," or "." stays the decimal
// mark ("1,234" is 1.234). An exponent may follow the digits ("1.5e3"); digits are ASCII.
std::optional<Decimal> parse(QStringView text, Field field = Field::number);

// The same reading, with an empty or unreadable text counting as 0.
Decimal read(QStringView text, Field field = Field::number);

// True when the text reads as a number (empty counts as unreadable).
bool isReadable(QStringView text, Field field = Field::number);

// True when an optional field holds something that is not a number: an empty (or blank)
// text counts as 0 and passes.
bool isRefused(QStringView text, Field field);

// A percentage as kept: without the "%" (and the blanks around it) the owner may have typed
// after it; a text without one stays as it is.
QString withoutPercentSign(QStringView text);

// A flat amount as shown beside its currency's code: without the currency sign or code the
// owner may have typed before or after it ("€100", "100 EUR" and "-$5" show as "100", "100"
// and "-5"); a text without one, or with other letters around it, stays as it is.
QString withoutCurrency(QStringView text);

// The result of a computation as kept: two places, halves away from zero.
inline Decimal rounded(const Decimal &value)
{
    return value.rounded(2);
}

// The decimal a stored double stands for: the shortest decimal that reads back as the
// same double (0.1 is one tenth, not the binary value next to it). Nothing when the
// double is no finite number, which only a damaged store holds.
std::optional<Decimal> ofDouble(double value);

// What stands in place of an amount that is no number.
QString damagedText();

// The text of ofDouble: the shortest decimal that reads back as the same double, in plain
// digits (never an exponent) and always with a point and a digit after it: 100000 is
// "100000.0", 2.5 is "2.5", 0.1 + 0.2 is "0.30000000000000004", 1e25 is "1" and 25 zeros
// and ".0"; negative zero is "0.0"; no number gives damagedText().
QString shortestText(double value);

// The amount with exactly two decimals, halves away from zero, no grouping: "1234.50";
// no number gives damagedText().
QString twoPlacesText(double value);

} // namespace Amounts
