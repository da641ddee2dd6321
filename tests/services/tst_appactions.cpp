/*
 * Tests the app's URL and sharing actions with recording helpers: init installs a RecordingOpener
 * and a RecordingSheet as the shared opener and activity sheet, and cleanup unsets them, so each
 * test sees only its own calls. The cases cover which URLs the open action accepts, how the review
 * URL is built from the store page address, and that rating and sharing go through the installed
 * helpers.
 */
#include "../support/RecordingOpener.h"
#include "ActivitySheet.h"
#include "AppActions.h"
#include "AppConstants.h"
#include "UrlOpener.h"

#include <QTest>

namespace {

// Keeps every shared text and always reports success.
struct RecordingSheet : ActivitySheet
{
    bool shareText(const QString &text) override
    {
        shared.append(text);
        return true;
    }
    QStringList shared;
};

} // namespace

class tst_AppActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openInSafari_data();
    void openInSafari();
    void reviewUrl_data();
    void reviewUrl();
    void rateAppOpensTheReviewForm();
    void shareAppSharesTheStorePageText();

private:
    RecordingOpener m_opener;
    RecordingSheet m_sheet;
};

void tst_AppActions::init()
{
    // Clearing is needed because these members live for the whole test object, across all tests
    // and data rows.
    m_opener.opened.clear();
    m_sheet.shared.clear();
    UrlOpener::setShared(&m_opener);
    ActivitySheet::setShared(&m_sheet);
}

void tst_AppActions::cleanup()
{
    // Unsets the shared helpers so they no longer refer to this object's members.
    UrlOpener::setShared(nullptr);
    ActivitySheet::setShared(nullptr);
}

void tst_AppActions::openInSafari_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opens");
    // Only http and https URLs with a host are opened, whatever the case of the scheme; every
    // other row is refused and nothing is recorded.
    QTest::newRow("https") << QUrl(QStringLiteral("https://quorvel.example/terms")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://quorvel.example/privacy")) << true;
    QTest::newRow("upper-case scheme") << QUrl(QStringLiteral("HTTPS://quorvel.example/")) << true;
    QTest::newRow("a local file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("a script") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("a mail address") << QUrl(QStringLiteral("mailto:a@b.example")) << false;
    QTest::newRow("no host") << QUrl(QStringLiteral("https:///path")) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void tst_AppActions::openInSafari()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opens);
    QCOMPARE(AppActions::openInSafari(url), opens);
    QCOMPARE(m_opener.opened.size(), opens ? 1 : 0);
}

void tst_AppActions::reviewUrl_data()
{
    QTest::addColumn<QString>("appUrl");
    QTest::addColumn<QUrl>("expected");
    // The review URL is the store page with action=write-review as its query; input that is not a
    // valid URL gives an empty QUrl.
    QTest::newRow("store page") << "https://quorvel.example/app"
                                << QUrl(QStringLiteral(
                                       "https://quorvel.example/app?action=write-review"));
    QTest::newRow("not a URL") << "not a url at all" << QUrl();
    // %zz is not a valid percent escape, so the URL is invalid.
    QTest::newRow("broken escape") << "https://quorvel.example/%zz" << QUrl();
    QTest::newRow("empty") << "" << QUrl();
}

void tst_AppActions::reviewUrl()
{
    QFETCH(QString, appUrl);
    QFETCH(QUrl, expected);
    QCOMPARE(AppActions::reviewUrl(appUrl), expected);
}

void tst_AppActions::rateAppOpensTheReviewForm()
{
    QVERIFY(AppActions::rateApp());
    const QString appUrl = AppConstants::value(AppConstants::Key::appUrl);
    // Exactly one URL is opened: the configured app URL with the review query appended.
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(appUrl + QStringLiteral("?action=write-review"))});
}

void tst_AppActions::shareAppSharesTheStorePageText()
{
    QVERIFY(AppActions::shareApp());
    // The shared text is the configured store page URL, unchanged.
    QCOMPARE(m_sheet.shared, QStringList{AppConstants::value(AppConstants::Key::appUrl)});
}

QTEST_GUILESS_MAIN(tst_AppActions)
#include "tst_appactions.moc"
