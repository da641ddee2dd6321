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
    QTest::newRow("single-digit day") << QDate(2025, 3, 5) << "5 Mar, 2025";
    QTest::newRow("two-digit day") << QDate(2024, 12, 31) << "31 Dec, 2024";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "29 Feb, 2024";
    QTest::newRow("May is not abbreviated further") << QDate(2026, 5, 1) << "1 May, 2026";
    QTest::newRow("September") << QDate(2025, 9, 9) << "9 Sep, 2025";
    QTest::newRow("invalid") << QDate() << "";
}

void tst_Styling::displayDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(DateFormatter::displayDate(date), expected);
    const QDateTime noon = date.isValid() ? QDateTime(date, QTime(12, 0)) : QDateTime();
    QCOMPARE(DateFormatter::displayDate(noon), expected);
    Styling styling;
    QCOMPARE(styling.displayDate(noon), expected);
}

void tst_Styling::displayDateUsesLocalTime()
{
    // A moment given in UTC is shown on the day it is where the user is.
    const QDateTime utc(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    QCOMPARE(
        DateFormatter::displayDate(utc),
        QLocale(QLocale::English, QLocale::UnitedStates).toString(local.date(), "d MMM, yyyy"));
}

void tst_Styling::gradients()
{
    const QGradientStops &paid = Gradients::paidStops();
    QCOMPARE(paid.size(), 3);
    QCOMPARE(paid[1].first, 0.62);
    QCOMPARE(paid[1].second, QColor::fromRgbF(0.61f, 1.0f, 0.67f));
    const QGradientStops &unpaid = Gradients::unpaidStops();
    QCOMPARE(unpaid.size(), 3);
    QCOMPARE(unpaid[0].second, QColor::fromRgbF(0.27f, 0.39f, 1.0f));
    QCOMPARE(unpaid[2].first, 1.0);

    const QGradientStops &background = Gradients::screenBackgroundStops();
    QCOMPARE(background.size(), 2);
    QCOMPARE(background[0], (QGradientStop{0.0, ColorResource::grayF5F5F5().color()}));
    QCOMPARE(background[1], (QGradientStop{0.4, QColor(Qt::white)}));

    const QVariantList forQml = Styling::paidGradientStops();
    QCOMPARE(forQml.size(), 3);
    const QVariantMap middle = forQml[1].toMap();
    QCOMPARE(middle.value("position").toDouble(), 0.62);
    QCOMPARE(middle.value("color").value<QColor>(), paid[1].second);
    QCOMPARE(Gradients::angularCenter(), QPointF(1.0, 0.1));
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

QTEST_MAIN(tst_Styling)
#include "tst_styling.moc"
