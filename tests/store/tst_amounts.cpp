/*
 * Tests of the Amounts functions, which turn what an owner types into exact Decimal values and
 * turn stored doubles back into text. They cover reading and per-field parsing of numbers, money
 * and percentages, stripping a percent sign or a currency, shortest and two-place display of
 * doubles, rounding to cents, and Decimal arithmetic past the range of double. Each data-driven
 * pair follows QtTest's pattern: the _data slot declares columns and named rows, then the slot of
 * the same name runs once per row and takes its values with QFETCH. The slots share no state and
 * may run in any order.
 */
#include "Amounts.h"

#include <QTest>

#include <cmath>
#include <limits>

// Registers Amounts::Field as a metatype so it can be a QTest column; addColumn<Amounts::Field>
// and QFETCH of it need this.
Q_DECLARE_METATYPE(Amounts::Field)

class TestAmounts : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the text, the Decimal's text after reading, and whether isReadable accepts
    // it. Unreadable text reads as "0", so the third column is what tells a typed zero from a
    // refusal.
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("readable");

        QTest::newRow("integer") << "42"
                                 << "42" << true;
        QTest::newRow("decimal point") << "12.50"
                                       << "12.5" << true;
        QTest::newRow("comma as point") << "12,75"
                                        << "12.75" << true;
        // Blanks are dropped wherever they are and the comma is the decimal mark: "  1 000,5 "
        // becomes "1000,5", then 1000.5.
        QTest::newRow("blanks around and inside") << "  1 000,5 "
                                                  << "1000.5" << true;
        // No-break and narrow no-break spaces count as blanks, like the ASCII space.
        QTest::newRow("no-break and thin spaces")
            << QString::fromUtf8("1\u00a0234\u202f5") << "12345" << true;
        QTest::newRow("tab and newline") << "\t7\n"
                                         << "7" << true;
        QTest::newRow("leading point") << ".5"
                                       << "0.5" << true;
        // A point with no digits after it is accepted, and the Decimal's text drops it.
        QTest::newRow("trailing point") << "5."
                                        << "5" << true;
        QTest::newRow("negative") << "-3.25"
                                  << "-3.25" << true;
        QTest::newRow("plus sign") << "+3"
                                   << "3" << true;
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500" << true;
        // The exponent shifts the decimal point exactly: 25 with e-2 gives 0.25, with no binary
        // rounding.
        QTest::newRow("negative exponent") << "25e-2"
                                           << "0.25" << true;
        QTest::newRow("empty") << ""
                               << "0" << false;
        QTest::newRow("only blanks") << "   "
                                     << "0" << false;
        QTest::newRow("letters") << "abc"
                                 << "0" << false;
        QTest::newRow("trailing letters") << "12abc"
                                          << "0" << false;
        QTest::newRow("two points") << "1.2.3"
                                    << "0" << false;
        QTest::newRow("lone sign") << "-"
                                   << "0" << false;
        QTest::newRow("exponent without digits") << "1e"
                                                 << "0" << false;
        // An exponent this large is refused outright and reads as 0, not as an infinite or
        // saturated amount.
        QTest::newRow("exponent too large") << "1e100000"
                                            << "0" << false;
        // Far beyond double and 64-bit integers, yet kept digit for digit, so reading is not
        // bounded by a machine type.
        QTest::newRow("huge integer")
            << "123456789012345678901234567890123456789012345678901234567890"
            << "123456789012345678901234567890123456789012345678901234567890" << true;
        QTest::newRow("many fraction digits") << "0.000000000000000000000000000001"
                                              << "0.000000000000000000000000000001" << true;
        // Only ASCII digits are read; digits of other scripts make the text unreadable.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << "0" << false;
    }

    // Both calls take the same text, so a refused text must read as "0" and also be reported as
    // unreadable.
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, readable);
        QCOMPARE(Amounts::read(text).toString(), expected);
        QCOMPARE(Amounts::isReadable(text), readable);
    }

    // What an owner types around the digits: group separators, a currency sign or code in
    // a money field, a "%" in a percentage field. What still cannot be read gives nothing,
    // never a 0 taken for an amount.
    void typedAmounts_data()
    {
        using F = Amounts::Field;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Amounts::Field>("field");
        // The field kind decides which extra marks are allowed: a currency only for money, "%"
        // only for a percentage.
        QTest::addColumn<QString>("expected"); // empty when refused

        // Group separators, where the other mark is the decimal one or the mark repeats.
        QTest::newRow("comma groups, point decimal") << "1,234.56" << F::number << "1234.56";
        QTest::newRow("point groups, comma decimal") << "1.234,56" << F::number << "1234.56";
        QTest::newRow("blank groups, comma decimal") << "1 234,56" << F::number << "1234.56";
        QTest::newRow("apostrophe groups") << "1'234'567.5" << F::number << "1234567.5";
        QTest::newRow("typographic apostrophe")
            << QString::fromUtf8("1’234,50") << F::number << "1234.5";
        QTest::newRow("repeated points") << "1.000.000" << F::number << "1000000";
        QTest::newRow("repeated commas, point decimal")
            << "12,345,678.9" << F::number << "12345678.9";
        // Groups of two before a last group of three are accepted, so 12,34,567.89 reads as
        // 1234567.89.
        QTest::newRow("lakh groups") << "12,34,567.89" << F::number << "1234567.89";
        QTest::newRow("negative grouped") << "-1,234.50" << F::number << "-1234.5";
        // With no other mark, one comma is the decimal mark even before exactly three digits, so
        // this is 1.234 and not 1234.
        QTest::newRow("a lone comma stays the decimal mark") << "1,234" << F::number << "1.234";
        // Once the point is the decimal mark, each comma group before it must hold three digits; a
        // group of two refuses the text.
        QTest::newRow("group of two before the point") << "1,23.45" << F::number << "";
        QTest::newRow("group of four") << "1,2345.6" << F::number << "";
        // The first group may hold one to three digits; four before a separator means the
        // separators are not groups.
        QTest::newRow("first group of four digits") << "1234,567.89" << F::number << "";
        QTest::newRow("first group of four, point groups") << "1234.567,89" << F::number << "";
        QTest::newRow("first group of four, apostrophe") << "1234'567" << F::number << "";
        QTest::newRow("no digits before the first group") << ",234.5" << F::number << "";
        // A mark seen as decimal cannot appear again or be followed by another group.
        QTest::newRow("decimal mark twice") << "1.234,567.8" << F::number << "";
        QTest::newRow("apostrophe and point both grouping") << "1'234.567,5" << F::number << "";
        QTest::newRow("group in the fraction") << "1.5,000" << F::number << "";
        // A currency sign or code, before or after, in a money field only.
        QTest::newRow("dollar before") << "$12" << F::money << "12";
        QTest::newRow("euro after, blank between") << QString::fromUtf8("12 €") << F::money << "12";
        QTest::newRow("euro before, comma decimal")
            << QString::fromUtf8("€12,50") << F::money << "12.5";
        QTest::newRow("code before, grouped") << "USD 1,234.56" << F::money << "1234.56";
        QTest::newRow("code after, grouped") << "1.234,56 EUR" << F::money << "1234.56";
        QTest::newRow("code in lower case") << "eur5" << F::money << "5";
        // The minus sign may stand before or after the currency sign, and both give -12.
        QTest::newRow("sign before the dollar") << "-$12" << F::money << "-12";
        QTest::newRow("sign after the dollar") << "$-12" << F::money << "-12";
        QTest::newRow("letters with a sign") << "US$ 3" << F::money << "3";
        QTest::newRow("exponent kept") << "$1.5e3" << F::money << "1500";
        // Two minus signs, one on each side of the currency, refuse the text rather than cancel
        // out.
        QTest::newRow("two signs") << "-$-12" << F::money << "";
        // Only known currency codes are stripped; other letters after the digits refuse the text.
        QTest::newRow("unknown code") << "12 abc" << F::money << "";
        QTest::newRow("sign alone") << "$" << F::money << "";
        QTest::newRow("percent in a money field") << "10%" << F::money << "";
        // The same "$12" accepted as money is refused in a plain number field.
        QTest::newRow("currency in a quantity") << "$12" << F::number << "";
        QTest::newRow("code in a quantity") << "12 USD" << F::number << "";
        // One "%" after a percentage.
        QTest::newRow("percent") << "10%" << F::percentage << "10";
        QTest::newRow("blank before percent") << "5 %" << F::percentage << "5";
        QTest::newRow("comma decimal percent") << "7,5%" << F::percentage << "7.5";
        QTest::newRow("plain percentage") << "20" << F::percentage << "20";
        // One "%" is allowed, and only after the digits.
        QTest::newRow("percent twice") << "10%%" << F::percentage << "";
        QTest::newRow("percent before") << "%10" << F::percentage << "";
        QTest::newRow("percent alone") << "%" << F::percentage << "";
        QTest::newRow("currency in a percentage") << "$10" << F::percentage << "";
        QTest::newRow("percent in a quantity") << "10%" << F::number << "";
    }

    // Each row is checked three ways: parse gives nothing when refused (compared as an empty
    // string), read falls back to "0", and isRefused is true exactly when the expected text is
    // empty. For "1,23.45": parse has no value, read gives "0", isRefused is true.
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(Amounts::Field, field);
        QFETCH(QString, expected);
        const std::optional<Decimal> value = Amounts::parse(text, field);
        QCOMPARE(value ? value->toString() : QString(), expected);
        QCOMPARE(Amounts::read(text, field).toString(), expected.isEmpty() ? "0" : expected);
        QCOMPARE(Amounts::isRefused(text, field), expected.isEmpty());
    }

    // withoutPercentSign drops one "%" with the blanks around it. Text without a "%" comes back
    // unchanged, blanks included, and a lone "%" gives an empty string.
    void withoutPercentSign_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("sign dropped") << "10%"
                                      << "10";
        QTest::newRow("blanks around the sign") << " 5 % "
                                                << "5";
        QTest::newRow("without a sign, as typed") << " 7,5 "
                                                  << " 7,5 ";
        QTest::newRow("sign alone") << "%"
                                    << "";
    }

    void withoutPercentSign()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(Amounts::withoutPercentSign(typed), kept);
    }

    // withoutCurrency drops a currency sign or code and the blank beside it, but leaves the
    // amount's own grouping and comma as typed. Text without a known currency comes back
    // unchanged, including units of measure and a sign with no amount.
    void withoutCurrency_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sign before") << QStringLiteral("€100") << "100";
        QTest::newRow("sign after, a blank between") << QStringLiteral("100 €") << "100";
        QTest::newRow("code after") << "100 EUR"
                                    << "100";
        QTest::newRow("code before, any case") << "eur12,50"
                                               << "12,50";
        QTest::newRow("sign of several characters") << "US$ 5"
                                                    << "5";
        QTest::newRow("minus before the sign") << "-$5"
                                               << "-5";
        // Whichever side of the currency the minus was on, the result keeps it in front of the
        // digits.
        QTest::newRow("minus after the sign") << "$-5"
                                              << "-5";
        QTest::newRow("grouped amount") << QStringLiteral("1 000,50 €") << "1 000,50";
        QTest::newRow("without a sign, as typed") << " 7,5 "
                                                  << " 7,5 ";
        QTest::newRow("other letters, as typed") << "about 5"
                                                 << "about 5";
        QTest::newRow("sign alone, as typed") << QStringLiteral("€") << QStringLiteral("€");
        QTest::newRow("a unit after, as typed") << "5 kg"
                                                << "5 kg";
        QTest::newRow("a unit before, as typed") << "kg 5"
                                                 << "kg 5";
        QTest::newRow("a unit of three letters, as typed") << "12 pcs"
                                                           << "12 pcs";
    }

    void withoutCurrency()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(Amounts::withoutCurrency(typed), shown);
    }

    // One text for a stored double wherever it is shown in full: shortest, with a point and a
    // digit after it, never an exponent.
    void shortestText_data()
    {
        // Expected texts are the shortest decimals that read back as the same double, always with
        // a point and a digit after it, never in exponent form.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("100") << 100.0 << "100.0";
        QTest::newRow("15") << 15.0 << "15.0";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("99.5") << 99.5 << "99.5";
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("2.34") << 2.34 << "2.34";
        QTest::newRow("0") << 0.0 << "0.0";
        // Negative zero is printed without its sign.
        QTest::newRow("negative zero") << -0.0 << "0.0";
        QTest::newRow("-5") << -5.0 << "-5.0";
        QTest::newRow("1e5") << 1e5 << "100000.0";
        QTest::newRow("2e5") << 2e5 << "200000.0";
        QTest::newRow("1e6") << 1e6 << "1000000.0";
        QTest::newRow("123456789012.5") << 123456789012.5 << "123456789012.5";
        QTest::newRow("1234567.891") << 1234567.891 << "1234567.891";
        // The sum is not the double nearest 0.3, so its shortest round-trip text needs all these
        // digits.
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("one third") << (1.0 / 3) << "0.3333333333333333";
        // Large whole values are written out in full digits with ".0" rather than switching to an
        // exponent.
        QTest::newRow("1e16") << 1e16 << "10000000000000000.0";
        QTest::newRow("1e20") << 1e20 << "100000000000000000000.0";
        QTest::newRow("-2.5e17") << -2.5e17 << "-250000000000000000.0";
        // Small values are also written out with leading zeros after the point instead of an
        // exponent.
        QTest::newRow("1e-7") << 1e-7 << "0.0000001";
        // The double nearest 1e25 is 10000000000000000905969664; the shortest decimal that
        // reads back as it has one significant digit, and is printed so.
        QTest::newRow("1e25") << 1e25 << "1" + QString(25, u'0') + ".0";
        QTest::newRow("1e308") << 1e308 << "1" + QString(308, u'0') + ".0";
        // Infinities and NaN have no amount text; they are shown as an em dash.
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "\u2014";
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "\u2014";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
    }

    // After the text is compared, finite values are read back: the dash for inf and NaN is not
    // readable, so those rows skip the round trip.
    void shortestText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Amounts::shortestText(value), expected);
        // Every finite text reads back as the same double.
        if (std::isfinite(value))
            QCOMPARE(Amounts::read(expected).toDouble(), value);
    }

    // The two-place text of lists and reports, from the decimal the double stands for.
    void twoPlacesText_data()
    {
        // Values are rounded to two places, half away from zero, starting from the shortest
        // decimal the double stands for, not its exact binary value.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5.0 << "5.00";
        QTest::newRow("one place padded") << 7.5 << "7.50";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
        // The double nearest 2.675 lies just below it, yet the result is 2.68 because the rounding
        // starts from the decimal 2.675.
        QTest::newRow("half away from zero") << 2.675 << "2.68";
        QTest::newRow("negative half away from zero") << -12.345 << "-12.35";
        QTest::newRow("rounds into the whole") << 0.999 << "1.00";
        // -0.004 rounds to zero, and zero is printed without a minus sign.
        QTest::newRow("no negative zero") << -0.004 << "0.00";
        QTest::newRow("1e5") << 1e5 << "100000.00";
        QTest::newRow("1e308 in digits") << 1e308 << "1" + QString(308, u'0') + ".00";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "\u2014";
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "\u2014";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
    }

    void twoPlacesText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Amounts::twoPlacesText(value), expected);
    }

    // Rounding goes to two places, half away from zero, and the Decimal's text drops trailing
    // zeros, so 9.995 gives "10", not "10.00".
    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("half up") << "2.675"
                                 << "2.68"; // binary floating point gives 2.67
        QTest::newRow("half negative away from zero") << "-2.675"
                                                      << "-2.68";
        // Only the third place and beyond decide the rounding; 1.00499999 stays below half a cent
        // and falls to 1.
        QTest::newRow("below half") << "1.00499999"
                                    << "1";
        QTest::newRow("exact half of a cent") << "0.005"
                                              << "0.01";
        QTest::newRow("no change") << "3.1"
                                   << "3.1";
        QTest::newRow("carry into integer") << "9.995"
                                            << "10";
        // The carry runs through all nine nines: 999999999.995 becomes 1000000000.
        QTest::newRow("carry into new limb") << "999999999.995"
                                             << "1000000000";
        QTest::newRow("tiny to zero") << "0.001"
                                      << "0";
        QTest::newRow("negative tiny to zero") << "-0.004"
                                               << "0";
    }

    // Each text is read with the default field, then rounded, then shown with trailing zeros
    // dropped.
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Amounts::rounded(Amounts::read(value)).toString(), expected);
    }

    void arithmeticIsExact()
    {
        // 0.1 + 0.2 is not 0.3 in binary floating point.
        QCOMPARE((Amounts::read(u"0.1") + Amounts::read(u"0.2")).toString(), QStringLiteral("0.3"));
        QCOMPARE((Amounts::read(u"19.99") * Amounts::read(u"3")).toString(),
                 QStringLiteral("59.97"));
        QCOMPARE((Amounts::read(u"5") - Amounts::read(u"7.5")).toString(), QStringLiteral("-2.5"));
        // shifted(2) moves the point two places left, turning 15 into 0.15; the discount below
        // uses it to turn a percentage into a fraction.
        QCOMPARE(Amounts::read(u"15").shifted(2).toString(), QStringLiteral("0.15"));
        // 100 * 7.5 % tax, then 10 % discount on a line of 3 x 33.33
        const Decimal line = Amounts::read(u"33.33") * Amounts::read(u"3");
        const Decimal discounted = line - line * Amounts::read(u"10").shifted(2);
        QCOMPARE(Amounts::rounded(discounted).toFixed(2), QStringLiteral("89.99"));
        QCOMPARE(Decimal(-12).toFixed(2), QStringLiteral("-12.00"));
        // toFixed rounds half away from zero as well, so 0.5 with no places gives "1".
        QCOMPARE(Amounts::read(u"0.5").toFixed(0), QStringLiteral("1"));
        // Equality compares values, not texts, so a trailing zero makes no difference.
        QVERIFY(Amounts::read(u"2.50") == Amounts::read(u"2.5"));
        QVERIFY(Amounts::read(u"-1") < Amounts::read(u"0.01"));
    }

    void hugeValuesDoNotOverflowSilently()
    {
        // The square of 400 nines is 10^800 - 2·10^400 + 1, which has exactly 800 digits, so the
        // product is exact and not capped.
        const Decimal huge = Amounts::read(QString(400, u'9'));
        const Decimal product = huge * huge;
        QCOMPARE(product.toString().size(), 800);
        QVERIFY(product > huge);
        QVERIFY(!product.fitsDouble());
        QVERIFY(std::isinf(product.toDouble()));
        QVERIFY(Amounts::read(u"1e300").fitsDouble());
        QCOMPARE(Amounts::read(u"123.45").toDouble(), 123.45);
        // Below the smallest double an amount is zero, with its sign; tiny ones stay tiny.
        QCOMPARE(Amounts::read(u"1e-400").toDouble(), 0.0);
        QVERIFY(!std::signbit(Amounts::read(u"1e-400").toDouble()));
        QVERIFY(Amounts::read(u"1e-400").fitsDouble());
        QCOMPARE(Amounts::read(u"-1e-400").toDouble(), 0.0);
        QVERIFY(std::signbit(Amounts::read(u"-1e-400").toDouble()));
        // 5e-324 rounds to the smallest subnormal double rather than to zero.
        QCOMPARE(Amounts::read(u"5e-324").toDouble(), std::numeric_limits<double>::denorm_min());
        QCOMPARE(Amounts::read(u"2.5e-308").toDouble(), 2.5e-308);
        QVERIFY(std::isinf(Amounts::read(u"-1e400").toDouble()));
        QVERIFY(Amounts::read(u"-1e400").toDouble() < 0);
        // Adding one to the largest 64-bit signed integer carries on exactly, with no wraparound
        // to a negative value.
        const Decimal big = Amounts::read(u"9223372036854775807") + Decimal(1);
        QCOMPARE(big.toString(), QStringLiteral("9223372036854775808"));
    }
};

// Supplies main() with a QCoreApplication and no GUI; the moc include gives the meta-object that
// the private slots need, since the class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
