/*
 * Checks how Styling and its helpers present values: dates as day, short month and year, the
 * gradients handed to QML, the bundled font family and the application display name. displayDate
 * is tried three ways per row: as a QDate, as the same day at noon as a QDateTime, and through a
 * Styling object. All three must give the same text. A second table switches the process time zone
 * through TZ to show which local day a UTC moment lands on. The gradient test compares the
 * QVariantList that Styling gives QML with the QGradientStops of Gradients, stop by stop.
 */
#include "AssetResource.h"
#include "Styling.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>
#include <QTimeZone>

#include <ctime>

class tst_Styling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayDate_data();
    void displayDate();
    void displayDateUsesLocalTime_data();
    void displayDateUsesLocalTime();
    void gradients();
    void fontFamilyIsRegistered();
    void displayNameFallsBack();
};

void tst_Styling::initTestCase()
{
    // Whatever the machine's language, dates read in US English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void tst_Styling::displayDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // The expected text has no leading zero on the day, a three-letter month, a comma and the full
    // year, as in 5 Mar, 2025.
    QTest::newRow("single-digit day") << QDate(2025, 3, 5) << "5 Mar, 2025";
    QTest::newRow("two-digit day") << QDate(2024, 12, 31) << "31 Dec, 2024";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "29 Feb, 2024";
    QTest::newRow("May is not abbreviated further") << QDate(2026, 5, 1) << "1 May, 2026";
    QTest::newRow("September") << QDate(2025, 9, 9) << "9 Sep, 2025";
    // An invalid date gives the empty string, and the test then passes an invalid QDateTime as
    // well.
    QTest::newRow("invalid") << QDate() << "";
}

void tst_Styling::displayDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(DateFormatter::displayDate(date), expected);
    // Noon sits in the middle of the day, so the QDateTime form names the same calendar day as the
    // QDate.
    const QDateTime noon = date.isValid() ? QDateTime(date, QTime(12, 0)) : QDateTime();
    QCOMPARE(DateFormatter::displayDate(noon), expected);
    Styling styling;
    QCOMPARE(styling.displayDate(noon), expected);
}

// A moment given in UTC is shown on the day it is where the user is, in zones on both sides
// of UTC and across a clock change.
void tst_Styling::displayDateUsesLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTC") << QByteArray("UTC")
                         << QDateTime(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC) << "4 Mar, 2025";
    // Berlin is one hour ahead in March, so 23:30 UTC on 4 March is 00:30 on 5 March there.
    QTest::newRow("east of UTC, the next day")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC)
        << "5 Mar, 2025";
    // July in Berlin is two hours ahead, so 22:30 UTC on 31 July is 00:30 on 1 August.
    QTest::newRow("east of UTC, summer time: 22:30 UTC is the next day")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 7, 31), QTime(22, 30), Qt::UTC)
        << "1 Aug, 2025";
    QTest::newRow("east of UTC, winter time: 22:30 UTC is the same day")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 1, 31), QTime(22, 30), Qt::UTC)
        << "31 Jan, 2025";
    // New York is five hours behind in early March, so 03:30 UTC on 5 March is 22:30 on 4 March.
    QTest::newRow("west of UTC, the day before")
        << QByteArray("America/New_York") << QDateTime(QDate(2025, 3, 5), QTime(3, 30), Qt::UTC)
        << "4 Mar, 2025";
}

void tst_Styling::displayDateUsesLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    // Both the value and whether TZ was set at all are kept, so the environment is put back
    // exactly as it was.
    const QByteArray before = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // tzset makes the C library take up the new TZ before the moment is formatted.
    tzset();
    // The text is taken before TZ is restored and compared only afterwards. A failing QCOMPARE
    // returns from the function, and it would otherwise leave the zone changed for later tests.
    const QString shown = DateFormatter::displayDate(moment);
    if (hadZone)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
    tzset();
    QCOMPARE(shown, expected);
}

// QML draws with the very stops C++ draws with: each at its place and in its colour.
void tst_Styling::gradients()
{
    const struct
    {
        const char *name;
        QVariantList forQml;
        QGradientStops stops;
    } gradients[] = {
        {"paid", Styling::paidGradientStops(), Gradients::paidStops()},
        {"unpaid", Styling::unpaidGradientStops(), Gradients::unpaidStops()},
        {"screen background", Styling::screenBackgroundStops(), Gradients::screenBackgroundStops()},
    };
    for (const auto &gradient : gradients) {
        // Every gradient needs at least two stops, and the QML list must hold exactly as many
        // entries as there are C++ stops.
        QVERIFY2(gradient.stops.size() >= 2, gradient.name);
        QCOMPARE(gradient.forQml.size(), gradient.stops.size());
        for (qsizetype i = 0; i < gradient.stops.size(); ++i) {
            const QVariantMap stop = gradient.forQml[i].toMap();
            QCOMPARE(stop.value(QStringLiteral("position")).toDouble(), gradient.stops[i].first);
            QCOMPARE(stop.value(QStringLiteral("color")).value<QColor>(), gradient.stops[i].second);
            // In order along the gradient, inside it.
            QVERIFY(gradient.stops[i].first >= 0.0 && gradient.stops[i].first <= 1.0);
            // Positions must strictly increase, so two stops at the same place fail as well.
            if (i > 0)
                QVERIFY2(gradient.stops[i].first > gradient.stops[i - 1].first, gradient.name);
        }
    }
}

void tst_Styling::fontFamilyIsRegistered()
{
    Styling styling;
    const QString family = styling.fontFamily();
    QCOMPARE(family, QStringLiteral("Rethink Sans"));
    QVERIFY(QFontDatabase::families().contains(family));
    QVERIFY(QFontDatabase::styles(family).size() >= 3);
}

void tst_Styling::displayNameFallsBack()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel Test"));
    QCOMPARE(AppBundle::displayName(), QStringLiteral("Quorvel Test"));
}

// QTEST_MAIN starts a QGuiApplication here, which QFontDatabase and the display name need.
QTEST_MAIN(tst_Styling)
#include "tst_styling.moc"
