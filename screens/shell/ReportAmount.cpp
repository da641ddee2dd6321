/*
 * Holds the slower parts of ReportAmount. Whole-cent totals add into a 128-bit cent counter inline
 * in the header, and any other total goes into an optional Decimal remainder here. Conversions
 * combine both parts, while zero tests and comparisons stay on integers until a remainder exists.
 */
#include "ReportAmount.h"

namespace {
// Decimal is built from long long, so the 128-bit count is split in base 10^18: 2*10^18 + 5 gives
// low 5 and high 2, rebuilt as 5 + 2 * 10^18.
Decimal fromInt128(__int128 value)
{
    const bool negative = value < 0;
    unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-(value + 1)) + 1 : value;
    constexpr unsigned long long chunk = 1000000000000000000ull; // 10^18
    const unsigned long long low = static_cast<unsigned long long>(magnitude % chunk);
    const unsigned long long high = static_cast<unsigned long long>(magnitude / chunk);
    Decimal result = Decimal(static_cast<long long>(low));
    if (high != 0)
        result += Decimal(static_cast<long long>(high)) * Decimal(static_cast<long long>(chunk));
    return negative ? -result : result;
}
} // namespace

void ReportAmount::addSlow(double total)
{
    // A total that is no number is damaged data and counts for nothing.
    const std::optional<Decimal> value = Amounts::ofDouble(total);
    // A zero total is skipped so the remainder stays empty and the integer paths remain in use.
    if (!value || value->isZero())
        return;
    m_rest = m_rest ? *m_rest + *value : *value;
}

ReportAmount &ReportAmount::operator+=(const ReportAmount &other)
{
    // The cent counts add as integers; the remainders merge only when the other side has one.
    m_cents += other.m_cents;
    if (other.m_rest)
        m_rest = m_rest ? *m_rest + *other.m_rest : *other.m_rest;
    return *this;
}

bool ReportAmount::isZero() const
{
    // With a remainder, the cents and the remainder can cancel out, so the zero test must use the
    // combined Decimal.
    if (!m_rest)
        return m_cents == 0;
    return toDecimal().isZero();
}

Decimal ReportAmount::toDecimal() const
{
    // The cents, brought to units by shifted(2), and the remainder are summed as one Decimal.
    Decimal result = fromInt128(m_cents).shifted(2);
    if (m_rest)
        result += *m_rest;
    return result;
}

double ReportAmount::toDouble() const
{
    // Below 2^53 the cent count converts to double exactly, so one division gives the nearest
    // double; larger counts, or any remainder, go through Decimal.
    if (!m_rest && m_cents > -(__int128(1) << 53) && m_cents < (__int128(1) << 53))
        return static_cast<double>(static_cast<long long>(m_cents)) / 100.0;
    return toDecimal().toDouble();
}

QString ReportAmount::toFixed2() const
{
    return toDecimal().toFixed(2);
}

int compare(const ReportAmount &a, const ReportAmount &b)
{
    // When neither side has a remainder, the comparison stays on integers and no Decimal is built.
    if (!a.m_rest && !b.m_rest)
        return a.m_cents < b.m_cents ? -1 : (a.m_cents > b.m_cents ? 1 : 0);
    return compare(a.toDecimal(), b.toDecimal());
}
