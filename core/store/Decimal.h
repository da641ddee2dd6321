#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// An exact decimal number of any size: a sign, a magnitude and the count of digits after
// the point. Sums, differences and products are exact; rounding is explicit.
class Decimal
{
public:
    Decimal() = default;
    Decimal(long long value);

    // Reads "[+-]digits[.digits][e[+-]digits]" in the C locale, with at least one digit
    // and nothing else around it. Exponents beyond +-1000 are refused.
    static std::optional<Decimal> fromText(QStringView text);

    bool isZero() const { return m_limbs.empty(); }
    bool isNegative() const { return m_negative; }
    int scale() const { return m_scale; }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }

    // The value divided by 10^places, exactly (for percentages: x.shifted(2) is x / 100).
    Decimal shifted(int places) const;
    // Rounded to `places` digits after the point, halves away from zero.
    Decimal rounded(int places) const;

    friend int compare(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return compare(a, b) > 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return compare(a, b) >= 0; }

    // Plain digits, "-" when negative, no exponent, trailing fraction zeros dropped.
    QString toString() const;
    // Exactly `places` digits after the point, rounded halves away from zero.
    QString toFixed(int places) const;
    // The nearest double; infinity when the value lies beyond the double range.
    double toDouble() const;
    // True when toDouble() is finite.
    bool fitsDouble() const;

private:
    static constexpr uint32_t base = 1000000000u;
    using Limbs = std::vector<uint32_t>; // little-endian, base 10^9

    static Limbs multiplySmall(const Limbs &a, uint32_t factor);
    static uint32_t divideSmall(Limbs &a, uint32_t divisor);
    static int compareMagnitude(const Limbs &a, const Limbs &b);
    static Limbs addMagnitude(const Limbs &a, const Limbs &b);
    static Limbs subtractMagnitude(const Limbs &a, const Limbs &b); // a >= b
    static void trim(Limbs &a);
    Decimal withScale(int scale) const; // scale >= m_scale
    void normalize();
    QString magnitudeDigits() const;

    bool m_negative = false;
    int m_scale = 0;
    Limbs m_limbs;
};

// The amount rule shared by every computation of prices, discounts, taxes and totals.
namespace Amounts {

// Reads an amount as entered: trimmed, blanks removed, "," taken as ".", read as a
// decimal; an empty or unreadable text counts as 0.
Decimal read(QStringView text);

// True when the text reads as a number under the same rule (empty counts as unreadable).
bool isReadable(QStringView text);

// The result of a computation as kept: two places, halves away from zero.
inline Decimal rounded(const Decimal &value)
{
    return value.rounded(2);
}

} // namespace Amounts
