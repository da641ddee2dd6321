#include "../support/RecordingOpener.h"
#include "ActivitySheet.h"
#include "ReviewRequester.h"
#include "UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class tst_PlatformHelpers : public QObject
{
    Q_OBJECT

private slots:
    void desktopShareCopiesTheText();
    void desktopReviewRequestOnlyPrints();
    void installedStandInsTakeOver();
};

void tst_PlatformHelpers::desktopShareCopiesTheText()
{
    DesktopActivitySheet sheet;
    QTest::ignoreMessage(QtInfoMsg, "Copied to the clipboard: https://quorvel.example/app");
    QVERIFY(sheet.shareText(QStringLiteral("https://quorvel.example/app")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quorvel.example/app"));
}

void tst_PlatformHelpers::desktopReviewRequestOnlyPrints()
{
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Review request: ")));
    ReviewRequester::shared().requestReview();
}

void tst_PlatformHelpers::installedStandInsTakeOver()
{
    RecordingOpener opener;
    QVERIFY(dynamic_cast<DesktopUrlOpener *>(&UrlOpener::shared()));
    UrlOpener::setShared(&opener);
    QVERIFY(UrlOpener::shared().openUrl(QUrl(QStringLiteral("https://quorvel.example/terms"))));
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://quorvel.example/terms"))});
    UrlOpener::setShared(nullptr);
    QVERIFY(dynamic_cast<DesktopUrlOpener *>(&UrlOpener::shared()));
}

QTEST_MAIN(tst_PlatformHelpers)
#include "tst_platformhelpers.moc"
