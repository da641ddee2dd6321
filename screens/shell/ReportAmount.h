#pragma once

#include "Amounts.h"

#include <QString>

#include <optional>

// An exact sum of stored document totals. A stored total is a double that holds a decimal
// amount (the editor rounds it to cents before it is stored); it counts as the decimal it
// stands for (Amounts::ofDouble), so 0.1 is one tenth, not the binary value next to it; a
// total that is no number is left out. Totals that are whole cents (nearly all) are added
// as an integer count of cents; any other total is added as a Decimal. Nothing is lost
// however many are added.
class ReportAmount
{
public:
    ReportAmount() = default;

    void add(double total)
    {
        const double scaled = total * 100.0;
        // Below 2^46 neighbouring doubles lie less than a cent apart, so a double that is the
        // nearest one to a whole number of cents stands for exactly that amount.
        if (scaled > -fastLimit && scaled < fastLimit) {
            const long long cents = static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5));
            if (static_cast<double>(cents) / 100.0 == total) {
                m_cents += cents;
                return;
            }
        }
        addSlow(total);
    }

    ReportAmount &operator+=(const ReportAmount &other);

    bool isZero() const;
    Decimal toDecimal() const;
    // The nearest double of the exact sum.
    double toDouble() const;
    // The sum with exactly two decimals, rounded halves away from zero: "1234.50".
    QString toFixed2() const;

    friend int compare(const ReportAmount &a, const ReportAmount &b);
    friend bool operator==(const ReportAmount &a, const ReportAmount &b)
    {
        return compare(a, b) == 0;
    }

private:
    static constexpr double fastLimit = 7.0e15; // cents, below 2^46 in amount
    void addSlow(double total);

    __int128 m_cents = 0;
    std::optional<Decimal> m_rest; // totals that are not whole cents
};
