/*
 * Checks the desktop versions of two platform helpers: sharing text puts it on the system
 * clipboard and logs an info line, and a review request only logs one.
 */
#include "ActivitySheet.h"
#include "ReviewRequester.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class tst_PlatformHelpers : public QObject
{
    Q_OBJECT

private slots:
    void desktopShareCopiesTheText();
    void desktopReviewRequestOnlyPrints();
};

void tst_PlatformHelpers::desktopShareCopiesTheText()
{
    DesktopActivitySheet sheet;
    // ignoreMessage has to be registered before the call, and the text must match exactly; an
    // expected message that never appears fails the test.
    QTest::ignoreMessage(QtInfoMsg, "Copied to the clipboard: https://quorvel.example/app");
    QVERIFY(sheet.shareText(QStringLiteral("https://quorvel.example/app")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quorvel.example/app"));
}

void tst_PlatformHelpers::desktopReviewRequestOnlyPrints()
{
    // Matched by pattern, so only the prefix is fixed and anything may follow it.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Review request: ")));
    ReviewRequester::shared().requestReview();
}

QTEST_MAIN(tst_PlatformHelpers)
#include "tst_platformhelpers.moc"
