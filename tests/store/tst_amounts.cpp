#include "Decimal.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestAmounts : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("blanks around and inside") << "  1 000,5 "
                                                  << "1000.5" << true;
        QTest::newRow("no-break and thin spaces")
            << QString::fromUtf8("1\u00a0234\u202f5") << "12345" << true;
        QTest::newRow("tab and newline") << "\t7\n"
                                         << "7" << true;
        QTest::newRow("leading point") << ".5"
                                       << "0.5" << true;
        QTest::newRow("trailing point") << "5."
                                        << "5" << true;
        QTest::newRow("negative") << "-3.25"
                                  << "-3.25" << true;
        QTest::newRow("plus sign") << "+3"
                                   << "3" << true;
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500" << true;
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
        QTest::newRow("comma and point") << "1,234.56"
                                         << "0" << false;
        QTest::newRow("lone sign") << "-"
                                   << "0" << false;
        QTest::newRow("exponent without digits") << "1e"
                                                 << "0" << false;
        QTest::newRow("exponent too large") << "1e100000"
                                            << "0" << false;
        QTest::newRow("huge integer")
            << "123456789012345678901234567890123456789012345678901234567890"
            << "123456789012345678901234567890123456789012345678901234567890" << true;
        QTest::newRow("many fraction digits") << "0.000000000000000000000000000001"
                                              << "0.000000000000000000000000000001" << true;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << "0" << false;
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, readable);
        QCOMPARE(Amounts::read(text).toString(), expected);
        QCOMPARE(Amounts::isReadable(text), readable);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("half up") << "2.675"
                                 << "2.68"; // binary floating point gives 2.67
        QTest::newRow("half negative away from zero") << "-2.675"
                                                      << "-2.68";
        QTest::newRow("below half") << "1.00499999"
                                    << "1";
        QTest::newRow("exact half of a cent") << "0.005"
                                              << "0.01";
        QTest::newRow("no change") << "3.1"
                                   << "3.1";
        QTest::newRow("carry into integer") << "9.995"
                                            << "10";
        QTest::newRow("carry into new limb") << "999999999.995"
                                             << "1000000000";
        QTest::newRow("tiny to zero") << "0.001"
                                      << "0";
        QTest::newRow("negative tiny to zero") << "-0.004"
                                               << "0";
    }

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
        QCOMPARE(Amounts::read(u"15").shifted(2).toString(), QStringLiteral("0.15"));
        // 100 * 7.5 % tax, then 10 % discount on a line of 3 x 33.33
        const Decimal line = Amounts::read(u"33.33") * Amounts::read(u"3");
        const Decimal discounted = line - line * Amounts::read(u"10").shifted(2);
        QCOMPARE(Amounts::rounded(discounted).toFixed(2), QStringLiteral("89.99"));
        QCOMPARE(Decimal(-12).toFixed(2), QStringLiteral("-12.00"));
        QCOMPARE(Amounts::read(u"0.5").toFixed(0), QStringLiteral("1"));
        QVERIFY(Amounts::read(u"2.50") == Amounts::read(u"2.5"));
        QVERIFY(Amounts::read(u"-1") < Amounts::read(u"0.01"));
    }

    void hugeValuesDoNotOverflowSilently()
    {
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
        QCOMPARE(Amounts::read(u"5e-324").toDouble(), std::numeric_limits<double>::denorm_min());
        QCOMPARE(Amounts::read(u"2.5e-308").toDouble(), 2.5e-308);
        QVERIFY(std::isinf(Amounts::read(u"-1e400").toDouble()));
        QVERIFY(Amounts::read(u"-1e400").toDouble() < 0);
        const Decimal big = Amounts::read(u"9223372036854775807") + Decimal(1);
        QCOMPARE(big.toString(), QStringLiteral("9223372036854775808"));
    }
};

QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
