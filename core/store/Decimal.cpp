#include "Decimal.h"

#include "Currency.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr int maxExponent = 1000;
}

Decimal::Decimal(long long value)
{
    m_negative = value < 0;
    unsigned long long magnitude = m_negative ? 0ull - static_cast<unsigned long long>(value)
                                              : static_cast<unsigned long long>(value);
    while (magnitude > 0) {
        m_limbs.push_back(static_cast<uint32_t>(magnitude % base));
        magnitude /= base;
    }
    normalize();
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
    QString digits;
    int fractionDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            if (seenPoint)
                ++fractionDigits;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty())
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
            if (exponent > maxExponent)
                return std::nullopt;
        }
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    Decimal result;
    // Digits to limbs, least significant first.
    for (qsizetype end = digits.size(); end > 0; end -= 9) {
        const qsizetype start = std::max<qsizetype>(0, end - 9);
        uint32_t limb = 0;
        for (qsizetype k = start; k < end; ++k)
            limb = limb * 10 + static_cast<uint32_t>(digits[k].unicode() - u'0');
        result.m_limbs.push_back(limb);
    }
    result.m_negative = negative;
    long long scale = fractionDigits - exponent;
    if (scale < 0) {
        for (long long k = 0; k < -scale; ++k)
            result.m_limbs = multiplySmall(result.m_limbs, 10);
        scale = 0;
    }
    result.m_scale = static_cast<int>(scale);
    result.normalize();
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    if (!result.isZero())
        result.m_negative = !result.m_negative;
    return result;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    const Decimal x = a.withScale(scale);
    const Decimal y = b.withScale(scale);
    Decimal result;
    result.m_scale = scale;
    if (x.m_negative == y.m_negative) {
        result.m_limbs = Decimal::addMagnitude(x.m_limbs, y.m_limbs);
        result.m_negative = x.m_negative;
    } else if (Decimal::compareMagnitude(x.m_limbs, y.m_limbs) >= 0) {
        result.m_limbs = Decimal::subtractMagnitude(x.m_limbs, y.m_limbs);
        result.m_negative = x.m_negative;
    } else {
        result.m_limbs = Decimal::subtractMagnitude(y.m_limbs, x.m_limbs);
        result.m_negative = y.m_negative;
    }
    result.normalize();
    return result;
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Decimal result;
    if (a.isZero() || b.isZero())
        return result;
    std::vector<uint64_t> acc(a.m_limbs.size() + b.m_limbs.size() + 1, 0);
    for (size_t i = 0; i < a.m_limbs.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.m_limbs.size(); ++j) {
            const uint64_t cur = acc[i + j] + uint64_t(a.m_limbs[i]) * b.m_limbs[j] + carry;
            acc[i + j] = cur % Decimal::base;
            carry = cur / Decimal::base;
        }
        size_t k = i + b.m_limbs.size();
        while (carry) {
            const uint64_t cur = acc[k] + carry;
            acc[k] = cur % Decimal::base;
            carry = cur / Decimal::base;
            ++k;
        }
    }
    result.m_limbs.assign(acc.begin(), acc.end());
    result.m_negative = a.m_negative != b.m_negative;
    result.m_scale = a.m_scale + b.m_scale;
    result.normalize();
    return result;
}

Decimal Decimal::shifted(int places) const
{
    if (places <= 0) {
        Decimal result = *this;
        for (int k = 0; k < -places; ++k)
            result.m_limbs = multiplySmall(result.m_limbs, 10);
        result.normalize();
        return result;
    }
    Decimal result = *this;
    result.m_scale += places;
    result.normalize();
    return result;
}

Decimal Decimal::rounded(int places) const
{
    if (m_scale <= places)
        return *this;
    Decimal result = *this;
    int drop = m_scale - places;
    // Only the first dropped digit decides: halves and more go away from zero.
    while (drop > 1) {
        const int step = std::min(drop - 1, 9);
        uint32_t divisor = 1;
        for (int k = 0; k < step; ++k)
            divisor *= 10;
        divideSmall(result.m_limbs, divisor);
        drop -= step;
    }
    const uint32_t firstDropped = divideSmall(result.m_limbs, 10);
    trim(result.m_limbs);
    if (firstDropped >= 5)
        result.m_limbs = addMagnitude(result.m_limbs, Limbs{1});
    result.m_scale = places;
    result.normalize();
    return result;
}

int compare(const Decimal &a, const Decimal &b)
{
    if (a.m_negative != b.m_negative)
        return a.m_negative ? -1 : 1;
    const int scale = std::max(a.m_scale, b.m_scale);
    const int magnitude =
        Decimal::compareMagnitude(a.withScale(scale).m_limbs, b.withScale(scale).m_limbs);
    return a.m_negative ? -magnitude : magnitude;
}

QString Decimal::magnitudeDigits() const
{
    if (m_limbs.empty())
        return QStringLiteral("0");
    QString digits = QString::number(m_limbs.back());
    for (auto it = m_limbs.rbegin() + 1; it != m_limbs.rend(); ++it)
        digits += QStringLiteral("%1").arg(*it, 9, 10, QLatin1Char('0'));
    return digits;
}

QString Decimal::toString() const
{
    QString digits = magnitudeDigits();
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return m_negative ? u'-' + digits : digits;
}

QString Decimal::toFixed(int places) const
{
    const Decimal value = rounded(places).withScale(std::max(places, 0));
    QString digits = value.magnitudeDigits();
    if (places > 0) {
        if (digits.size() <= places)
            digits = QString(places - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - places, u'.');
    }
    return value.m_negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    // strtod in the C locale rounds to the nearest double, gives infinity beyond the
    // double range and zero (or the nearest tiny double) below it.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const QByteArray text = toString().toLatin1();
    return strtod_l(text.constData(), nullptr, cLocale);
}

bool Decimal::fitsDouble() const
{
    return std::isfinite(toDouble());
}

Decimal::Limbs Decimal::multiplySmall(const Limbs &a, uint32_t factor)
{
    Limbs result;
    result.reserve(a.size() + 1);
    uint64_t carry = 0;
    for (uint32_t limb : a) {
        const uint64_t cur = uint64_t(limb) * factor + carry;
        result.push_back(static_cast<uint32_t>(cur % base));
        carry = cur / base;
    }
    if (carry)
        result.push_back(static_cast<uint32_t>(carry));
    trim(result);
    return result;
}

uint32_t Decimal::divideSmall(Limbs &a, uint32_t divisor)
{
    uint64_t remainder = 0;
    for (auto it = a.rbegin(); it != a.rend(); ++it) {
        const uint64_t cur = remainder * base + *it;
        *it = static_cast<uint32_t>(cur / divisor);
        remainder = cur % divisor;
    }
    trim(a);
    return static_cast<uint32_t>(remainder);
}

int Decimal::compareMagnitude(const Limbs &a, const Limbs &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Decimal::Limbs Decimal::addMagnitude(const Limbs &a, const Limbs &b)
{
    Limbs result;
    result.reserve(std::max(a.size(), b.size()) + 1);
    uint32_t carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        uint64_t cur = uint64_t(carry) + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        result.push_back(static_cast<uint32_t>(cur % base));
        carry = static_cast<uint32_t>(cur / base);
    }
    if (carry)
        result.push_back(carry);
    return result;
}

Decimal::Limbs Decimal::subtractMagnitude(const Limbs &a, const Limbs &b)
{
    Limbs result = a;
    int64_t borrow = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        int64_t cur = int64_t(result[i]) - borrow - (i < b.size() ? int64_t(b[i]) : 0);
        borrow = 0;
        if (cur < 0) {
            cur += base;
            borrow = 1;
        }
        result[i] = static_cast<uint32_t>(cur);
    }
    trim(result);
    return result;
}

void Decimal::trim(Limbs &a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

Decimal Decimal::withScale(int scale) const
{
    Decimal result = *this;
    for (int k = m_scale; k < scale; ++k)
        result.m_limbs = multiplySmall(result.m_limbs, 10);
    result.m_scale = scale;
    return result;
}

void Decimal::normalize()
{
    trim(m_limbs);
    if (m_limbs.empty())
        m_negative = false;
}

namespace Amounts {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isCurrencyCode(QStringView letters)
{
    for (Currency currency : EnumCases<Currency>::all)
        if (letters.compare(rawValue(currency), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A currency sign ("$", "€", "US$") or one of the document currencies' codes.
bool isCurrencyAffix(QStringView affix)
{
    qsizetype signs = 0;
    for (QChar c : affix)
        if (c.category() == QChar::Symbol_Currency)
            ++signs;
    if (signs == 0)
        return isCurrencyCode(affix);
    return affix.size() - signs <= 3;
}

bool isAffixChar(QChar c)
{
    return isAsciiLetter(c) || c.category() == QChar::Symbol_Currency;
}

// Drops a currency sign or code from either end; false when an end holds letters or signs
// that are neither.
bool stripCurrency(QStringView &text)
{
    qsizetype start = 0;
    while (start < text.size() && isAffixChar(text[start]))
        ++start;
    if (start > 0) {
        if (!isCurrencyAffix(text.first(start)))
            return false;
        text = text.sliced(start);
    }
    qsizetype end = text.size();
    while (end > 0 && isAffixChar(text[end - 1]))
        --end;
    if (end < text.size()) {
        if (!isCurrencyAffix(text.sliced(end)))
            return false;
        text = text.first(end);
    }
    return true;
}

// "12" "345" "678" as written between group separators: the first group holds one to
// three digits, the last three, those between all three (or all two, as in 12,34,567).
bool areDigitGroups(const QList<QStringView> &groups)
{
    if (groups.size() < 2)
        return true;
    for (QStringView group : groups)
        for (QChar c : group)
            if (!isAsciiDigit(c))
                return false;
    const qsizetype first = groups.first().size();
    if (first < 1 || first > 3 || groups.last().size() != 3)
        return false;
    const qsizetype middle = groups.size() > 2 ? groups[1].size() : 3;
    if (middle != 2 && middle != 3)
        return false;
    for (qsizetype i = 1; i + 1 < groups.size(); ++i)
        if (groups[i].size() != middle)
            return false;
    return true;
}

// The plain "digits[.digits]" of a number written with its decimal mark and group
// separators, or nothing when they do not fit together.
std::optional<QString> plainDigits(QStringView text)
{
    const qsizetype commas = text.count(u',');
    const qsizetype points = text.count(u'.');
    QChar decimalMark;
    QChar groupMark;
    if (commas > 0 && points > 0) {
        decimalMark = text.lastIndexOf(u',') > text.lastIndexOf(u'.') ? QChar(u',') : QChar(u'.');
        groupMark = decimalMark == u',' ? QChar(u'.') : QChar(u',');
        if (text.count(decimalMark) != 1)
            return std::nullopt;
    } else if (commas == 1 || points == 1) {
        decimalMark = commas == 1 ? QChar(u',') : QChar(u'.');
    } else if (commas > 1 || points > 1) {
        groupMark = commas > 1 ? QChar(u',') : QChar(u'.');
    }
    const qsizetype mark = decimalMark.isNull() ? -1 : text.indexOf(decimalMark);
    const QStringView whole = mark < 0 ? text : text.first(mark);
    const QStringView fraction = mark < 0 ? QStringView() : text.sliced(mark + 1);
    for (QChar c : fraction)
        if (!isAsciiDigit(c))
            return std::nullopt;

    const bool apostrophes = std::any_of(whole.begin(), whole.end(), isApostrophe);
    if (apostrophes && !groupMark.isNull())
        return std::nullopt;
    QList<QStringView> groups;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i == whole.size() || (!groupMark.isNull() && whole[i] == groupMark) ||
            isApostrophe(whole[i])) {
            groups.append(whole.sliced(from, i - from));
            from = i + 1;
        }
    }
    if (!areDigitGroups(groups))
        return std::nullopt;
    QString digits;
    for (QStringView group : groups)
        digits += group;
    if (mark >= 0)
        digits += u'.' + fraction.toString();
    return digits;
}

} // namespace

std::optional<Decimal> parse(QStringView text, Field field)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            compact.append(c);
    QStringView rest(compact);
    if (field == Field::percentage && rest.endsWith(u'%'))
        rest.chop(1);

    // A sign may stand before a currency sign as well as after it: "-$12", "$-12".
    QString sign;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        sign = rest.front();
        rest = rest.sliced(1);
    }
    if (field == Field::money && !stripCurrency(rest))
        return std::nullopt;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        if (!sign.isEmpty())
            return std::nullopt;
        sign = rest.front();
        rest = rest.sliced(1);
    }

    const qsizetype exponent = rest.indexOf(u'e', 0, Qt::CaseInsensitive);
    const QStringView mantissa = exponent < 0 ? rest : rest.first(exponent);
    const std::optional<QString> digits = plainDigits(mantissa);
    if (!digits)
        return std::nullopt;
    const QString plain =
        sign + *digits + (exponent < 0 ? QString() : rest.sliced(exponent).toString());
    return Decimal::fromText(plain);
}

Decimal read(QStringView text, Field field)
{
    return parse(text, field).value_or(Decimal());
}

bool isReadable(QStringView text, Field field)
{
    return parse(text, field).has_value();
}

bool isRefused(QStringView text, Field field)
{
    return !text.trimmed().isEmpty() && !isReadable(text, field);
}

QString withoutPercentSign(QStringView text)
{
    const QStringView value = text.trimmed();
    if (!value.endsWith(u'%'))
        return text.toString();
    return value.first(value.size() - 1).trimmed().toString();
}

QString withoutCurrency(QStringView text)
{
    QStringView value = text.trimmed();
    QString sign;
    const auto takeSign = [&] {
        if (sign.isEmpty() && !value.isEmpty() &&
            (value.front() == u'-' || value.front() == u'+')) {
            sign = value.front();
            value = value.sliced(1).trimmed();
        }
    };
    const auto isAffixOrBlank = [](QChar c) { return isAffixChar(c) || c.isSpace(); };
    const auto isCurrency = [](QStringView affix) {
        QString compact = affix.toString();
        compact.removeIf([](QChar c) { return c.isSpace(); });
        return isCurrencyAffix(compact);
    };
    bool stripped = false;
    takeSign();
    qsizetype start = 0;
    while (start < value.size() && isAffixOrBlank(value[start]))
        ++start;
    if (start > 0) {
        if (!isCurrency(value.first(start)))
            return text.toString();
        value = value.sliced(start);
        stripped = true;
        takeSign();
    }
    qsizetype end = value.size();
    while (end > 0 && isAffixOrBlank(value[end - 1]))
        --end;
    if (end < value.size()) {
        if (!isCurrency(value.sliced(end)))
            return text.toString();
        value = value.first(end);
        stripped = true;
    }
    if (!stripped || value.isEmpty())
        return text.toString();
    return sign + value.toString();
}

std::optional<Decimal> ofDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Decimal::fromText(QString::fromLatin1(buffer, result.ptr - buffer));
}

QString damagedText()
{
    return QStringLiteral("\u2014");
}

QString shortestText(double value)
{
    const std::optional<Decimal> decimal = ofDouble(value);
    if (!decimal)
        return damagedText();
    QString text = decimal->toString();
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString twoPlacesText(double value)
{
    const std::optional<Decimal> decimal = ofDouble(value);
    return decimal ? decimal->toFixed(2) : damagedText();
}

} // namespace Amounts
