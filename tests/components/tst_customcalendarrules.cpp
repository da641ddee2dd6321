/*
 * Checks the date-range calendar's rules, which are free functions plus a QML-facing
 * CustomCalendarSelection object. A range is an optional DateRange, with no value meaning no
 * period. markedDays turns a range into the local days it covers, and isMarked tests one day.
 * rangeAfterTap and rangeForMarkedDays turn a tap back into a range. Each tap row is checked both
 * ways, so the two functions must agree. Time-zone-dependent rows rely on initTestCase fixing the
 * zone to Berlin before any row is built.
 */
#include "CustomCalendarRules.h"

#include <QtTest>

#include <cstdlib>

using namespace CustomCalendarRules;
using Range = std::optional<DateRange>;

Q_DECLARE_METATYPE(Range)

namespace {

// Every short date in the tables falls in 2025, and in March unless another month is given, so
// d(5) is 5 March 2025.
QDate d(int day, int month = 3)
{
    return QDate(2025, month, day);
}
// A whole-day range from the first day's midnight to the last day's midnight, as dayRange writes
// it.
Range days(int first, int last)
{
    return dayRange(d(first), d(last));
}
Range none()
{
    return std::nullopt;
}
Range span(QDate first, QDate last)
{
    return dayRange(first, last);
}

// The marked set after tapping `day`: the day is marked when it was not, unmarked when it
// was.
QList<QDate> toggled(const Range &range, QDate day)
{
    QList<QDate> marked = markedDays(range);
    if (marked.contains(day))
        marked.removeAll(day);
    else
        marked.append(day);
    return marked;
}

// The string is allocated with qstrdup, which is what QTest expects from toString so that it can
// free the text after printing.
char *describe(const Range &range)
{
    if (!range)
        return qstrdup("none");
    return qstrdup(QStringLiteral("%1 .. %2")
                       .arg(range->lower.toString(Qt::ISODate), range->upper.toString(Qt::ISODate))
                       .toUtf8()
                       .constData());
}

} // namespace

namespace QTest {
// Lets QCOMPARE print a Range as "none" or as two ISO dates when a comparison fails.
template <> char *toString(const Range &range)
{
    return describe(range);
}
} // namespace QTest

// The date-range calendar: a period shown as marked days, and the taps that make one.
class CustomCalendarRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the local zone so that day boundaries and the clock-change rows give the same
        // result on every machine; tzset makes the C library read the new TZ.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void markedDaysOfARange_data()
    {
        QTest::addColumn<Range>("range");
        QTest::addColumn<QList<QDate>>("expected");

        QTest::newRow("no period") << none() << QList<QDate>{};
        QTest::newRow("one day") << days(5, 5) << QList<QDate>{d(5)};
        QTest::newRow("three days") << days(5, 7) << QList<QDate>{d(5), d(6), d(7)};
        QTest::newRow("bounds with a time of day")
            << Range(DateRange{QDateTime(d(5), QTime(18, 45)), QDateTime(d(7), QTime(8, 10))})
            << QList<QDate>{d(5), d(6), d(7)};
        QTest::newRow("a single instant")
            << Range(DateRange{QDateTime(d(9), QTime(13, 0)), QDateTime(d(9), QTime(13, 0))})
            << QList<QDate>{d(9)};
        // The clocks go forward on 30 March 2025 in Berlin: that day has 23 hours.
        QTest::newRow("across the spring clock change")
            << days(29, 31) << QList<QDate>{d(29), d(30), d(31)};
        QTest::newRow("across the autumn clock change")
            << span(QDate(2025, 10, 25), QDate(2025, 10, 27))
            << QList<QDate>{QDate(2025, 10, 25), QDate(2025, 10, 26), QDate(2025, 10, 27)};
        // Read in local time, 23:30 UTC on 4 March is 00:30 on 5 March (UTC+1), and 22:00 UTC on 5
        // March is 23:00 the same day, so only the 5th is marked.
        QTest::newRow("bounds in UTC read as local days")
            << Range(DateRange{QDateTime(d(4), QTime(23, 30), Qt::UTC),
                               QDateTime(d(5), QTime(22, 0), Qt::UTC)})
            << QList<QDate>{d(5)};
        QTest::newRow("reversed bounds mark nothing") << days(7, 5) << QList<QDate>{};
        QTest::newRow("across a year end") << span(QDate(2024, 12, 31), QDate(2025, 1, 1))
                                           << QList<QDate>{QDate(2024, 12, 31), QDate(2025, 1, 1)};
    }

    // Besides the listed days, checks that isMarked agrees with markedDays, and that the days just
    // before and after the period are not marked.
    void markedDaysOfARange()
    {
        QFETCH(Range, range);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(markedDays(range), expected);
        for (const QDate &day : expected)
            QVERIFY(isMarked(day, range));
        if (!expected.isEmpty()) {
            QVERIFY(!isMarked(expected.first().addDays(-1), range));
            QVERIFY(!isMarked(expected.last().addDays(1), range));
        }
    }

    void writtenBoundsAreMidnights()
    {
        const DateRange range = dayRange(d(29), d(31));
        QCOMPARE(range.lower, QDateTime(d(29), QTime(0, 0)));
        QCOMPARE(range.upper, QDateTime(d(31), QTime(0, 0)));
        // daysTo counts calendar days, so it gives 2 even though 30 March is only 23 hours long.
        QCOMPARE(range.lower.daysTo(range.upper), 2);
    }

    // The tap rules: with no period, a tap marks that day. With one day, another tap spans both.
    // Tapping an end of a two- or three-day period drops that end, and the middle of three leaves
    // it alone. Any tap inside four or more days clears it, and a tap outside the period starts a
    // new single day.
    void tap_data()
    {
        QTest::addColumn<Range>("before");
        QTest::addColumn<QDate>("tapped");
        QTest::addColumn<Range>("after");

        QTest::newRow("no period: one day") << none() << d(10) << days(10, 10);
        QTest::newRow("one day, later day: period") << days(10, 10) << d(14) << days(10, 14);
        QTest::newRow("one day, earlier day: period") << days(10, 10) << d(3) << days(3, 10);
        QTest::newRow("one day, same day: cleared") << days(10, 10) << d(10) << none();
        QTest::newRow("two days, first tapped: the other") << days(10, 11) << d(10) << days(11, 11);
        QTest::newRow("two days, last tapped: the other") << days(10, 11) << d(11) << days(10, 10);
        QTest::newRow("three days, middle: unchanged") << days(10, 12) << d(11) << days(10, 12);
        QTest::newRow("three days, first end: shrinks") << days(10, 12) << d(10) << days(11, 12);
        QTest::newRow("three days, last end: shrinks") << days(10, 12) << d(12) << days(10, 11);
        QTest::newRow("four days, inside: cleared") << days(10, 13) << d(11) << none();
        QTest::newRow("four days, an end: cleared") << days(10, 13) << d(13) << none();
        QTest::newRow("two days, outside: new day") << days(10, 11) << d(20) << days(20, 20);
        QTest::newRow("long period, before it: new day")
            << days(1, 31) << QDate(2025, 2, 27) << span(QDate(2025, 2, 27), QDate(2025, 2, 27));
        QTest::newRow("owner's range with times, middle day")
            << Range(DateRange{QDateTime(d(10), QTime(17, 0)), QDateTime(d(12), QTime(6, 0))})
            << d(11) << days(10, 12);
        QTest::newRow("across the clock change, end tapped")
            << days(29, 31) << d(31) << days(29, 30);
        // A reversed range marks no days, so a tap between its bounds counts as a tap outside and
        // starts a new day.
        QTest::newRow("reversed owner's range: new day") << days(12, 10) << d(11) << days(11, 11);
    }

    void tap()
    {
        QFETCH(Range, before);
        QFETCH(QDate, tapped);
        QFETCH(Range, after);

        const Range direct = rangeAfterTap(tapped, before);
        // The second path toggles the tapped day in the marked set and rebuilds a range from the
        // whole set, the way the calendar view sees it.
        const Range viaSet = rangeForMarkedDays(toggled(before, tapped), before);
        if (direct != after)
            QFAIL(
                qPrintable(QStringLiteral("tap gave %1").arg(QString::fromUtf8(describe(direct)))));
        if (viaSet != after)
            QFAIL(qPrintable(
                QStringLiteral("marked set gave %1").arg(QString::fromUtf8(describe(viaSet)))));
    }

    void wholeSetRules_data()
    {
        QTest::addColumn<QList<QDate>>("marked");
        QTest::addColumn<Range>("current");
        QTest::addColumn<Range>("expected");

        QTest::newRow("nothing marked") << QList<QDate>{} << days(1, 3) << none();
        QTest::newRow("unsorted pair") << QList<QDate>{d(9), d(2)} << none() << days(2, 9);
        // Three scattered days cannot form a period, so only the earliest one is kept.
        QTest::newRow("three or more without a period: earliest")
            << QList<QDate>{d(9), d(4), d(6)} << none() << days(4, 4);
        QTest::newRow("invalid days are dropped")
            << QList<QDate>{QDate(), d(6)} << none() << days(6, 6);
        QTest::newRow("duplicates count once") << QList<QDate>{d(6), d(6)} << none() << days(6, 6);
    }

    void wholeSetRules()
    {
        QFETCH(QList<QDate>, marked);
        QFETCH(Range, current);
        QFETCH(Range, expected);
        QCOMPARE(rangeForMarkedDays(marked, current), expected);
    }

    void longPeriodsAreNotListedForATap()
    {
        // A period of centuries answers a tap at once, without listing its days.
        const Range huge = span(QDate(1, 1, 1), QDate(9999, 12, 31));
        // The huge range has far more than four days, so tapping inside it clears it. This answer
        // has to come without listing every day between year 1 and 9999.
        QCOMPARE(rangeAfterTap(QDate(2025, 3, 5), huge), none());
        QCOMPARE(rangeAfterTap(QDate(10000, 1, 1), huge),
                 span(QDate(10000, 1, 1), QDate(10000, 1, 1)));
    }

    // The QML interface passes ranges as QVariants: a null-pointer variant stands for no period,
    // and a null result means the period was cleared.
    void qmlRoundTrip()
    {
        CustomCalendarSelection selection;
        QVariant range = selection.rangeAfterTap(2025, 3, 10, QVariant::fromValue(nullptr));
        range = selection.rangeAfterTap(2025, 3, 12, range);
        QCOMPARE(CustomCalendarSelection::fromVariant(range), days(10, 12));
        QVERIFY(selection.isMarked(2025, 3, 11, range));
        QVERIFY(!selection.isMarked(2025, 3, 13, range));
        // 10 to 13 March is four days, so tapping the 11th clears the period.
        QVERIFY(
            selection
                .rangeAfterTap(2025, 3, 11, selection.range(d(10).startOfDay(), d(13).startOfDay()))
                .isNull());
        // A range with an invalid start yields a null variant rather than a period.
        QVERIFY(selection.range(QDateTime(), d(1).startOfDay()).isNull());
    }
};

QTEST_GUILESS_MAIN(CustomCalendarRulesTest)
#include "tst_customcalendarrules.moc"
