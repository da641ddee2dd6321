/*
 * Reads amounts as owners type them and turns stored doubles into exact decimals and display
 * texts. parse strips blanks, a percent sign or currency affix and up to one sign, then
 * plainDigits works out which of comma, point and apostrophe is the decimal mark and which
 * separates groups, and hands plain digits with any exponent to Decimal::fromText. read,
 * isReadable and isRefused all run parse; withoutPercentSign and withoutCurrency only trim the
 * text for keeping or showing.
 */
#include "Amounts.h"

#include "Currency.h"

#include <QList>

#include <charconv>
#include <cmath>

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
    // The typographic apostrophe U+2019 counts as well as the plain one.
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
    // With signs, at most three other characters may join them: "US$" has one sign and two letters
    // and passes, while "ABCD$" fails.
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
    // Leading and trailing runs are judged separately: "$12" drops the "$", while "ABCD$12" fails
    // because four letters join the sign.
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
    // With only two groups there is no middle one, so 3 just lets the check pass; "12,34,567"
    // passes with middle 2, "1,2345" fails on its last group.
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
        // The mark that appears last is decimal: in "1.234,56" the last comma follows the last
        // point, so ',' is decimal and '.' groups; "1.2,3,4" fails as ',' appears twice.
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
    // Apostrophes cannot share the whole part with another group mark: "1'234,567.8" is refused.
    if (apostrophes && !groupMark.isNull())
        return std::nullopt;
    QList<QStringView> groups;
    qsizetype from = 0;
    // The loop runs to whole.size() inclusive so the last group is appended; the i == size test
    // comes first so whole[i] is never read past the end.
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
    // Groups are joined without separators: "1.000.000" gives "1000000".
    for (QStringView group : groups)
        digits += group;
    if (mark >= 0)
        digits += u'.' + fraction.toString();
    return digits;
}

} // namespace

std::optional<Decimal> parse(QStringView text, Field field)
{
    // Blanks are dropped everywhere, so "1 234" reads as 1234 with no group check.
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
    // A second sign after a currency affix is refused, so "-$-12" fails while "-$12" and "$-12"
    // pass.
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        if (!sign.isEmpty())
            return std::nullopt;
        sign = rest.front();
        rest = rest.sliced(1);
    }

    // Only the part before an e is checked for separators; the exponent text is appended
    // untouched, so "1,5e3" becomes "1.5e3".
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
    // Unlike parse, blanks may stand between sign, affix and digits: "- $ 5" takes the sign, drops
    // "$ " and gives "-5".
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
    // Nothing stripped or nothing left, as with a lone "$", returns the original text untrimmed.
    if (!stripped || value.isEmpty())
        return text.toString();
    return sign + value.toString();
}

std::optional<Decimal> ofDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[32];
    // to_chars without a format writes the shortest text that reads back as the same double,
    // possibly in exponent form; 32 bytes hold any such text.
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
