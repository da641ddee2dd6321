/*
 * The decimal is held as a GMP integer plus a count of digits after the point. Parsing builds the
 * integer from every digit and folds any exponent into that count. Sums, differences and
 * comparisons first bring both operands to the larger count. Rounding and printing work on the
 * integer's digits. A negative count comes only from rounding to negative places and stands for
 * zeros before the point.
 */
#include "Decimal.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Exponent digits are refused once their value passes this, which bounds the power of ten built
// for a large exponent.
constexpr int maxExponent = 1000;

mpz_class powerOfTen(unsigned long exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

} // namespace

Decimal::Decimal(long long value)
{
    // The value goes through long, so a platform with a 32-bit long fails to compile rather than
    // truncating.
    static_assert(sizeof(long) == sizeof(long long), "GMP takes a long");
    m_unscaled = static_cast<long>(value);
}

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string digits;
    int fractionDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits.push_back(char(c.unicode()));
            if (seenPoint)
                ++fractionDigits;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        const qsizetype expStart = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // Checked after each digit, so a long run of exponent digits cannot overflow the
            // accumulator.
            if (exponent > maxExponent)
                return std::nullopt;
        }
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left after the number, such as a second point, a sign or a blank, makes the whole
    // text unreadable.
    if (i != n)
        return std::nullopt;

    mpz_class unscaled(digits, 10);
    if (negative)
        unscaled = -unscaled;
    // Example: "1.25e1" gives digits 125, two fraction digits and exponent 1, so scale 1 and the
    // value 12.5. "3e2" gives scale -2, so the integer becomes 300 at scale 0.
    const long long scale = fractionDigits - exponent;
    if (scale < 0)
        return Decimal(unscaled * powerOfTen((unsigned long)(-scale)), 0);
    return Decimal(std::move(unscaled), int(scale));
}

mpz_class Decimal::unscaledAt(int scale) const
{
    // A scale below this one's is not reduced, so callers must ask for at least the current scale.
    if (scale <= m_scale)
        return m_unscaled;
    return m_unscaled * powerOfTen((unsigned long)(scale - m_scale));
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_unscaled, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal(a.unscaledAt(scale) + b.unscaledAt(scale), scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal(a.unscaledAt(scale) - b.unscaledAt(scale), scale);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    return Decimal(a.m_unscaled * b.m_unscaled, a.m_scale + b.m_scale);
}

Decimal Decimal::shifted(int places) const
{
    if (places <= 0)
        return Decimal(m_unscaled * powerOfTen((unsigned long)(-places)), m_scale);
    return Decimal(m_unscaled, m_scale + places);
}

Decimal Decimal::rounded(int places) const
{
    if (m_scale <= places)
        return *this;
    // Only the first dropped digit decides: halves and more go away from zero.
    mpz_class magnitude = abs(m_unscaled);
    // Example: 2.675 to two places. Dividing 2675 by 10^0 keeps it, and the next division gives
    // 267 with 5 dropped, so the result is 2.68. -2.675 gives -2.68 the same way, from the
    // magnitude.
    mpz_tdiv_q(magnitude.get_mpz_t(), magnitude.get_mpz_t(),
               powerOfTen((unsigned long)(m_scale - places - 1)).get_mpz_t());
    const unsigned long firstDropped =
        mpz_tdiv_q_ui(magnitude.get_mpz_t(), magnitude.get_mpz_t(), 10);
    if (firstDropped >= 5)
        ++magnitude;
    return Decimal(isNegative() ? mpz_class(-magnitude) : magnitude, places);
}

int compare(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    const int order = cmp(a.unscaledAt(scale), b.unscaledAt(scale));
    return (order > 0) - (order < 0);
}

QString Decimal::withPoint(const mpz_class &unscaled, int places)
{
    QString digits = QString::fromLatin1(mpz_class(abs(unscaled)).get_str(10));
    if (places > 0) {
        // Zeros are prepended so that one digit stands before the point: 5 with two places becomes
        // "005", then "0.05".
        if (digits.size() <= places)
            digits = QString(places - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - places, u'.');
    }
    return sgn(unscaled) < 0 ? u'-' + digits : digits;
}

QString Decimal::toString() const
{
    // A negative scale is printed at zero places, with the integer multiplied out to its trailing
    // zeros.
    const int places = std::max(m_scale, 0);
    QString digits = withPoint(unscaledAt(places), places);
    if (places > 0) {
        // Zero at scale 2 becomes "0.00", then "0.", then "0".
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits;
}

QString Decimal::toFixed(int places) const
{
    const int shown = std::max(places, 0);
    return withPoint(rounded(places).unscaledAt(shown), shown);
}

double Decimal::toDouble() const
{
    // strtod in the C locale rounds to the nearest double, gives infinity beyond the
    // double range and zero (or the nearest tiny double) below it.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    // toString never uses an exponent, so a very large or very small value reaches strtod as a
    // long digit text.
    const QByteArray text = toString().toLatin1();
    return strtod_l(text.constData(), nullptr, cLocale);
}

bool Decimal::fitsDouble() const
{
    return std::isfinite(toDouble());
}
