#pragma once

#include <QString>
#include <QStringView>

#include <gmpxx.h>

#include <optional>

// An exact decimal number of any size: an integer (GMP's) and the count of digits after the
// point. Sums, differences and products are exact; rounding is explicit.
class Decimal
{
public:
    Decimal() = default;
    Decimal(long long value);

    // Reads "[+-]digits[.digits][e[+-]digits]" in the C locale, with at least one digit
    // and nothing else around it. Exponents beyond +-1000 are refused.
    static std::optional<Decimal> fromText(QStringView text);

    bool isZero() const { return sgn(m_unscaled) == 0; }
    bool isNegative() const { return sgn(m_unscaled) < 0; }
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
    Decimal(mpz_class unscaled, int scale) : m_unscaled(std::move(unscaled)), m_scale(scale) {}
    // The integer that stands for the value with `scale` (at least this one's) digits after
    // the point.
    mpz_class unscaledAt(int scale) const;
    // The digits of `unscaled`, with a point before its last `places` ones, "-" when negative.
    static QString withPoint(const mpz_class &unscaled, int places);

    mpz_class m_unscaled; // the value times 10^m_scale
    int m_scale = 0;
};
