/*
 * Data-driven Qt tests for the rules behind the document row, the segmented control, the wheel
 * date picker and the rounded clip, all run without a window. Each _data slot fills rows of inputs
 * with their expected answer, and the slot of the same name fetches one row and compares the
 * rule's result. initTestCase sets the zone to Europe/Berlin before any row runs, and the day and
 * time rows depend on it. The rounded-clip test does not check exact rectangles; it checks the
 * strips by total area, by staying inside the bounds and by which corner points they cover.
 */
#include "AssetResource.h"
#include "DatePickerRules.h"
#include "InvoiceViewCellFormat.h"
#include "RoundedClip.h"
#include "SegmentedControlLayout.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <limits>

// The drawing-free rules of the document row, the segmented control and the wheel date
// picker.
class ComponentRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before every other slot, so every date row below is read in this
    // zone; without it, the clock-change and UTC rows would depend on the machine's own zone.
    void initTestCase()
    {
        // A zone with a clock change, so the day rules meet daylight-saving days.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C runtime read TZ again, because the variable changed after the process
        // started.
        tzset();
    }

    // The rows compare calendar days, not moments. A due time earlier on the same day as now is
    // not passed, but any earlier day is: 23:00 on the 6th against 00:00:01 on the 7th counts as
    // passed although only an hour lies between them.
    void dueDateColor_data()
    {
        QTest::addColumn<QDateTime>("dueDate");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("passed");

        // now, 15:30 on 7 March, is shared by every row that does not set its own.
        const QDateTime now(QDate(2025, 3, 7), QTime(15, 30));
        QTest::newRow("due today, earlier hour")
            << QDateTime(QDate(2025, 3, 7), QTime(0, 0)) << now << false;
        QTest::newRow("due today, later hour")
            << QDateTime(QDate(2025, 3, 7), QTime(23, 59)) << now << false;
        QTest::newRow("due tomorrow") << QDateTime(QDate(2025, 3, 8), QTime(0, 0)) << now << false;
        QTest::newRow("due yesterday, late")
            << QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59)) << now << true;
        QTest::newRow("due long ago") << QDateTime(QDate(1999, 1, 1), QTime(12, 0)) << now << true;
        QTest::newRow("just after midnight")
            << QDateTime(QDate(2025, 3, 6), QTime(23, 0))
            << QDateTime(QDate(2025, 3, 7), QTime(0, 0, 1)) << true;
        // The night the clocks go forward (30 March 2025 in Berlin).
        QTest::newRow("day of the clock change")
            << QDateTime(QDate(2025, 3, 30), QTime(1, 0))
            << QDateTime(QDate(2025, 3, 30), QTime(23, 0)) << false;
        // The due moment is turned into Berlin time before its day is taken. Berlin is UTC+1
        // before the March change, so 23:30 UTC on the 6th is the 7th, the same day as now, and
        // the date is not passed.
        QTest::newRow("UTC due date read in local time")
            << QDateTime(QDate(2025, 3, 6), QTime(23, 30), Qt::UTC) // 00:30 on the 7th in Berlin
            << now << false;
        // An invalid due date counts as not passed and so gets the non-passed colour.
        QTest::newRow("no due date") << QDateTime() << now << false;
    }

    void dueDateColor()
    {
        QFETCH(QDateTime, dueDate);
        QFETCH(QDateTime, now);
        QFETCH(bool, passed);
        // Both checks run on every row, so dueDateColor must agree with isDueDayPassed:
        // orangeFF6F00 in the passed case and black767676 in every other case.
        QCOMPARE(InvoiceViewCellRules::isDueDayPassed(dueDate, now), passed);
        QCOMPARE(InvoiceViewCellRules::dueDateColor(dueDate, now),
                 passed ? ColorResource::orangeFF6F00().color()
                        : ColorResource::black767676().color());
    }

    // The expected text is the code, one space, then the total with exactly two decimals and no
    // grouping, whatever decimals the currency normally uses. Values round to the nearest cent, so
    // 0.999 gives 1.00. Infinite totals of either sign give the code followed by an em dash in
    // place of digits.
    void totalText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero dollars") << "USD" << 0.0 << "USD 0.00";
        QTest::newRow("yen keep two decimals") << "JPY" << 5.0 << "JPY 5.00";
        QTest::newRow("one decimal padded") << "EUR" << 7.5 << "EUR 7.50";
        QTest::newRow("no thousands separator") << "USD" << 1234567.891 << "USD 1234567.89";
        QTest::newRow("negative") << "GBP" << -12.345 << "GBP -12.35";
        QTest::newRow("rounded up") << "CHF" << 0.999 << "CHF 1.00";
        QTest::newRow("a total that is no number is damaged")
            << "USD" << std::numeric_limits<double>::infinity() << "USD \u2014";
        QTest::newRow("negative infinity alike")
            << "EUR" << -std::numeric_limits<double>::infinity() << "EUR \u2014";
    }

    void totalText()
    {
        QFETCH(QString, code);
        QFETCH(double, total);
        QFETCH(QString, expected);
        QCOMPARE(InvoiceViewCellRules::totalText(code, total), expected);
    }

    // A German default locale would group digits and use a decimal comma, giving 1.234,50; the
    // rule must still print 1234.50. The earlier default is put back so that later slots see the
    // locale they started with.
    void totalTextIgnoresTheMachineLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(InvoiceViewCellRules::totalText("EUR", 1234.5), QString("EUR 1234.50"));
        QLocale::setDefault(before);
    }

    // The expected x is the offset of the thumb's centre from the track's centre, and the thumb is
    // 4 smaller than one segment in each direction. For example, 300 wide with 3 segments makes
    // segments 100 wide with centres at -100, 0 and 100, and each thumb is 96×44 from a height of
    // 48. With two segments in 343, each is 171.5 wide and the second centre sits at 85.75. A zero
    // count or a zero width gives an empty QRectF.
    void thumbGeometry_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRectF>("expected"); // x = offset from the centre

        QTest::newRow("three, first") << 300.0 << 48.0 << 3 << 0 << QRectF(-100, 0, 96, 44);
        QTest::newRow("three, middle") << 300.0 << 48.0 << 3 << 1 << QRectF(0, 0, 96, 44);
        QTest::newRow("three, third") << 300.0 << 48.0 << 3 << 2 << QRectF(100, 0, 96, 44);
        QTest::newRow("one segment covers the track")
            << 200.0 << 40.0 << 1 << 0 << QRectF(0, 0, 196, 36);
        QTest::newRow("two, second") << 343.0 << 40.0 << 2 << 1 << QRectF(85.75, 0, 167.5, 36);
        QTest::newRow("no segments, no thumb") << 300.0 << 48.0 << 0 << 0 << QRectF();
        QTest::newRow("no width yet") << 0.0 << 48.0 << 3 << 0 << QRectF();
    }

    void thumbGeometry()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QRectF, expected);
        QCOMPARE(SegmentedControlRules::thumbGeometry(width, height, count, index), expected);
    }

    // selectedIndex returns the index of the first segment equal to the selection. When nothing
    // matches, the list is empty or the selection is null, it returns 0, so the thumb falls back
    // to the first position.
    void selectedIndex_data()
    {
        QTest::addColumn<QVariantList>("segments");
        QTest::addColumn<QVariant>("selection");
        QTest::addColumn<int>("expected");

        const QVariantList three{"All", "Paid", "Unpaid"};
        QTest::newRow("found") << three << QVariant("Unpaid") << 2;
        QTest::newRow("first of equals") << QVariantList{"A", "B", "A"} << QVariant("A") << 0;
        QTest::newRow("no match puts the thumb first") << three << QVariant("Items") << 0;
        QTest::newRow("empty list") << QVariantList{} << QVariant("All") << 0;
        QTest::newRow("no selection") << three << QVariant() << 0;
    }

    void selectedIndex()
    {
        QFETCH(QVariantList, segments);
        QFETCH(QVariant, selection);
        QFETCH(int, expected);
        QCOMPARE(SegmentedControlRules::selectedIndex(segments, selection), expected);
    }

    // withDay clamps the day into the chosen month (31 April becomes 30, and 29 February becomes
    // 28 outside a leap year). It holds the month to 1..12, the day to at least 1 and the year to
    // DatePickerRules::lastYear. It takes the time of day from current, or midnight when current
    // is invalid.
    void wheelDate_data()
    {
        QTest::addColumn<QDateTime>("current");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDateTime>("expected");

        const QDateTime morning(QDate(2025, 1, 31), QTime(9, 15));
        QTest::newRow("plain move keeps the time")
            << morning << 2025 << 3 << 5 << QDateTime(QDate(2025, 3, 5), QTime(9, 15));
        QTest::newRow("31 April falls back to 30")
            << morning << 2025 << 4 << 31 << QDateTime(QDate(2025, 4, 30), QTime(9, 15));
        QTest::newRow("29 February outside a leap year")
            << morning << 2025 << 2 << 29 << QDateTime(QDate(2025, 2, 28), QTime(9, 15));
        QTest::newRow("29 February in a leap year")
            << morning << 2024 << 2 << 29 << QDateTime(QDate(2024, 2, 29), QTime(9, 15));
        QTest::newRow("month out of range")
            << morning << 2025 << 13 << 1 << QDateTime(QDate(2025, 12, 1), QTime(9, 15));
        QTest::newRow("day zero") << morning << 2025 << 6 << 0
                                  << QDateTime(QDate(2025, 6, 1), QTime(9, 15));
        QTest::newRow("year beyond the wheel")
            << morning << 99999 << 1 << 1
            << QDateTime(QDate(DatePickerRules::lastYear, 1, 1), QTime(9, 15));
        QTest::newRow("no current date starts at midnight")
            << QDateTime() << 2025 << 5 << 5 << QDateTime(QDate(2025, 5, 5), QTime(0, 0));
        // 02:30 does not exist on 30 March 2025 in Berlin: the moment after the gap.
        QTest::newRow("time in the clock-change gap")
            << QDateTime(QDate(2025, 3, 29), QTime(2, 30)) << 2025 << 3 << 30
            << QDateTime(QDate(2025, 3, 30), QTime(3, 30));
    }

    void wheelDate()
    {
        QFETCH(QDateTime, current);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDateTime, expected);
        // Validity is checked first, so an invalid result fails on a check of its own rather than
        // inside a comparison of two dates.
        const QDateTime result = DatePickerRules::withDay(current, year, month, day);
        QVERIFY(result.isValid());
        QCOMPARE(result, expected);
    }

    // The strips of a rounded clip cover the rounded shape: their area (edge pixels by
    // their share) is the shape's, none leaves the rectangle, and each rounded corner leaves
    // its outermost point uncovered while a square corner keeps it.
    void roundedClipStrips_data()
    {
        // corners is a bit mask that cornerPoints below reads as 1 top-left, 2 top-right, 4
        // bottom-left and 8 bottom-right. pixel is one device pixel in these units, 0.5 on the
        // retina row. cornerRadius is the radius expected after clamping: 40 on a 60×30 rectangle
        // becomes 15, half the shorter side, and it is 0 when no corner is rounded.
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<int>("corners");
        QTest::addColumn<qreal>("pixel");
        QTest::addColumn<qreal>("cornerRadius");

        QTest::newRow("all corners") << QSizeF(100, 80) << 24.0 << 15 << 1.0 << 24.0;
        QTest::newRow("top corners, retina") << QSizeF(375, 300) << 16.0 << 3 << 0.5 << 16.0;
        QTest::newRow("one corner, odd size") << QSizeF(91.5, 40.25) << 10.0 << 8 << 1.0 << 10.0;
        QTest::newRow("radius held to half the side")
            << QSizeF(60, 30) << 40.0 << 15 << 1.0 << 15.0;
        QTest::newRow("no radius") << QSizeF(50, 20) << 0.0 << 15 << 1.0 << 0.0;
        QTest::newRow("no corners") << QSizeF(50, 20) << 8.0 << 0 << 1.0 << 0.0;
    }

    void roundedClipStrips()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, radius);
        QFETCH(int, corners);
        QFETCH(qreal, pixel);
        QFETCH(qreal, cornerRadius);

        // Each strip carries a full rectangle plus left and right edge rectangles, whose coverage
        // values weight the partly covered pixels at the rounded ends.
        const auto strips = RoundedClip::strips(size, radius, corners, pixel);
        QVERIFY(!strips.isEmpty());
        const QRectF bounds(QPointF(0, 0), size);
        qreal area = 0;
        auto covers = [&](const QPointF &point) {
            for (const RoundedClip::Strip &strip : strips) {
                if (strip.full.contains(point) || strip.leftEdge.contains(point) ||
                    strip.rightEdge.contains(point))
                    return true;
            }
            return false;
        };
        for (const RoundedClip::Strip &strip : strips) {
            for (const QRectF &rect : {strip.full, strip.leftEdge, strip.rightEdge}) {
                // The bounds are widened by 1e-6 so that floating-point rounding at the far edges
                // is not counted as leaving the rectangle.
                if (!rect.isEmpty())
                    QVERIFY2(bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(rect),
                             qPrintable(QStringLiteral("strip outside: %1,%2 %3x%4")
                                            .arg(rect.x())
                                            .arg(rect.y())
                                            .arg(rect.width())
                                            .arg(rect.height())));
            }
            QVERIFY(strip.leftCoverage >= 0 && strip.leftCoverage <= 1);
            QVERIFY(strip.rightCoverage >= 0 && strip.rightCoverage <= 1);
            // Full rectangles count at full weight, and edge rectangles count scaled by their
            // coverage, so a half-covered edge pixel adds half its area.
            area += strip.full.width() * strip.full.height() +
                    strip.leftEdge.width() * strip.leftEdge.height() * strip.leftCoverage +
                    strip.rightEdge.width() * strip.rightEdge.height() * strip.rightCoverage;
        }
        int rounded = 0;
        for (int corner : {1, 2, 4, 8})
            rounded += (corners & corner) ? 1 : 0;
        // Each rounded corner removes a square of r² minus a quarter circle of πr²/4, that is
        // (4−π)/4·r². On 100×80 with r 24 at four corners this is 8000 − 4·0.2146·576, about
        // 7505.6.
        const qreal expected =
            size.width() * size.height() - rounded * (4 - M_PI) / 4 * cornerRadius * cornerRadius;
        // Each row is measured at its middle, which is off by a fraction of a pixel per row.
        const qreal tolerance = 0.5 + 0.05 * rounded * cornerRadius * pixel;
        // For that first row the tolerance is 0.5 + 0.05·4·24·1 = 5.3 square units.
        QVERIFY2(std::abs(area - expected) <= tolerance,
                 qPrintable(QStringLiteral("area %1, expected %2").arg(area).arg(expected)));

        // Each test point lies a quarter pixel inside an outer corner. It is inside the rectangle,
        // but for the radii in these rows it is outside the quarter circle. It must therefore be
        // covered exactly when that corner is square or the radius is zero.
        const qreal inset = pixel / 4;
        const QList<QPair<int, QPointF>> cornerPoints = {
            {1, QPointF(inset, inset)},
            {2, QPointF(size.width() - inset, inset)},
            {4, QPointF(inset, size.height() - inset)},
            {8, QPointF(size.width() - inset, size.height() - inset)}};
        for (const auto &[corner, point] : cornerPoints)
            QCOMPARE(covers(point), !(corners & corner) || cornerRadius <= 0);
    }
};

// The GUI-less main runs the tests with no display.
QTEST_GUILESS_MAIN(ComponentRulesTest)
#include "tst_componentrules.moc"
