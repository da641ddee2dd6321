/*
 * Tests how SplashScreenViewModel picks the first screen. It waits for the RemoteConfigManager
 * fetch through a fake client, then reads the onboarding and business-profile flags from settings
 * and pushes exactly one root destination onto the Coordinator. It can also change the navigation
 * swipe threshold. Each test builds its own client, manager, coordinator and view model, and calls
 * setCoordinator before startRouting. init clears the stored flags and resets the threshold to 3
 * before every test.
 */
#include "../services/FakeRemoteConfigClient.h"
#include "AppStorage.h"
#include "Coordinator.h"
#include "RemoteConfigManager.h"
#include "SplashScreenViewModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Route = SplashScreenViewModel::Route;

class tst_SplashRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void routes_data();
    void routes();
    void routesOnlyAfterTheFetch();
    void failedFetchStillRoutes();
    void flagsAreReadFresh();
    void routesAgainWhenShownAgain();
    void firstPushWaitsForTheWindowsFrame();

private:
    void storeFlags(QVariant onboarding, QVariant profile);
};

void tst_SplashRouting::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so what the code under test stores
    // there stays apart from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_SplashRouting::init()
{
    // Every test starts from threshold 3 and no stored flags; routes() then sets the threshold its
    // row asks for.
    setNavigationSwipeThreshold(3);
    storeFlags({}, {});
}

// Clears the whole settings scope first, so an invalid QVariant leaves its key absent rather than
// keeping a value from an earlier test; sync flushes the writes before the code under test reads
// them through AppStorage.
void tst_SplashRouting::storeFlags(QVariant onboarding, QVariant profile)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Quorvel");
    settings.clear();
    if (onboarding.isValid())
        settings.setValue(AppStorage::isOnboardingCompletedKey(), onboarding);
    if (profile.isValid())
        settings.setValue(AppStorage::isCreatedBusinessProfileKey(), profile);
    settings.sync();
}

// Each row gives the stored flags (an invalid QVariant means absent), the threshold before
// routing, the id pushed, the expected "stateView" argument (empty when there is none) and the
// threshold after. For example, "both set" pushes TabBarView and lowers 3 to 2, while the
// onboarding rows raise an earlier 2 back to 3.
void tst_SplashRouting::routes_data()
{
    QTest::addColumn<QVariant>("onboarding");
    QTest::addColumn<QVariant>("profile");
    QTest::addColumn<int>("thresholdBefore");
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<QString>("stateView");
    QTest::addColumn<int>("threshold");

    const QVariant absent;
    QTest::newRow("first launch") << absent << absent << 3 << "OnboardingView"
                                  << "" << 3;
    QTest::newRow("both set") << QVariant(true) << QVariant(true) << 3 << "TabBarView"
                              << "" << 2;
    QTest::newRow("onboarding done, no profile")
        << QVariant(true) << QVariant(false) << 3 << "BusinessProfileView"
        << "createing" << 3;
    QTest::newRow("onboarding done, profile flag absent")
        << QVariant(true) << absent << 3 << "BusinessProfileView"
        << "createing" << 3;
    QTest::newRow("profile form keeps an earlier threshold")
        << QVariant(true) << QVariant(false) << 2 << "BusinessProfileView"
        << "createing" << 2;
    // A false onboarding flag decides the route even when the profile flag is true.
    QTest::newRow("profile without onboarding still onboards")
        << QVariant(false) << QVariant(true) << 2 << "OnboardingView"
        << "" << 3;
    QTest::newRow("both stored false")
        << QVariant(false) << QVariant(false) << 2 << "OnboardingView"
        << "" << 3;
}

void tst_SplashRouting::routes()
{
    QFETCH(QVariant, onboarding);
    QFETCH(QVariant, profile);
    QFETCH(int, thresholdBefore);
    QFETCH(QString, pushed);
    QFETCH(QString, stateView);
    QFETCH(int, threshold);

    // The flags must be stored before startRouting, because routing reads them only after the
    // fetch.
    storeFlags(onboarding, profile);
    setNavigationSwipeThreshold(thresholdBefore);
    FakeRemoteConfigClient client;
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    SplashScreenViewModel viewModel(&manager);
    viewModel.setCoordinator(&coordinator);
    // routed must fire exactly once per routing.
    QSignalSpy routed(&viewModel, &SplashScreenViewModel::routed);

    viewModel.startRouting();
    // QTRY_COMPARE, because the push comes only after the fake client's fetch completes through
    // the event loop.
    QTRY_COMPARE(routed.count(), 1);
    // The path holds exactly one entry: the chosen screen becomes the root.
    QCOMPARE(coordinator.pathIds(), QStringList{pushed});
    QCOMPARE(navigationSwipeThreshold(), threshold);
    // The chosen route is passed in the destination's "arguments" map; rows whose stateView is
    // empty expect no such entry.
    const QVariantMap properties = coordinator.path().first()->destination().properties;
    QCOMPARE(properties.value("arguments").toMap().value("stateView").toString(), stateView);
    // Nothing the user can do with the back action leaves the first screen.
    QVERIFY(!coordinator.canGoBack());
}

// hold keeps the fake fetch pending until release(), so the test can check what happens while
// routing waits.
void tst_SplashRouting::routesOnlyAfterTheFetch()
{
    storeFlags(true, true);
    FakeRemoteConfigClient client;
    client.hold = true;
    client.value = R"({"enabledAppRatingRequest": true})";
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    SplashScreenViewModel viewModel(&manager);
    viewModel.setCoordinator(&coordinator);

    viewModel.startRouting();
    viewModel.startRouting(); // shown twice while waiting: still one fetch, one push
    // What the two starts queued has run.
    QCoreApplication::sendPostedEvents();
    // processEvents after sendPostedEvents also runs whatever those posted events queued.
    QCoreApplication::processEvents();
    // The second start while waiting did not begin another fetch.
    QCOMPARE(client.fetches, 1);
    QVERIFY(viewModel.isRouting());
    // Nothing is pushed while the fetch is still held.
    QCOMPARE(coordinator.depth(), 0);

    client.release();
    // No QTRY here: after release() the push is already done.
    QCOMPARE(coordinator.pathIds(), QStringList{"TabBarView"});
    QVERIFY(!viewModel.isRouting());
    // The tab shell reads the flag of that very fetch.
    QVERIFY(manager.enabledAppRatingRequest());
}

// An error status from the fetch still lets routing go on; with no stored flags it onboards.
void tst_SplashRouting::failedFetchStillRoutes()
{
    FakeRemoteConfigClient client;
    client.status = RemoteConfigClient::FetchStatus::error;
    client.error = QStringLiteral("The Internet connection appears to be offline.");
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    SplashScreenViewModel viewModel(&manager);
    viewModel.setCoordinator(&coordinator);
    // The error is logged as an info message; ignoreMessage also makes the test fail if that
    // message never appears.
    QTest::ignoreMessage(QtInfoMsg,
                         "Error fetching: The Internet connection appears to be offline.");
    viewModel.startRouting();
    QTRY_COMPARE(coordinator.pathIds(), QStringList{"OnboardingView"});
    // The failed fetch leaves the rating flag at false.
    QVERIFY(!manager.enabledAppRatingRequest());
}

// routeAfterLaunch pushes at once, without a fetch, and reads the flags again on each call; the
// path grows with every call, so only its last entry is checked.
void tst_SplashRouting::flagsAreReadFresh()
{
    FakeRemoteConfigClient client;
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    SplashScreenViewModel viewModel(&manager);
    viewModel.setCoordinator(&coordinator);

    viewModel.routeAfterLaunch();
    QCOMPARE(coordinator.pathIds().last(), QStringLiteral("OnboardingView"));
    AppStorage::setFlag(AppStorage::isOnboardingCompletedKey(), true);
    viewModel.routeAfterLaunch();
    QCOMPARE(coordinator.pathIds().last(), QStringLiteral("BusinessProfileView"));
    AppStorage::setFlag(AppStorage::isCreatedBusinessProfileKey(), true);
    viewModel.routeAfterLaunch();
    QCOMPARE(coordinator.pathIds().last(), QStringLiteral("TabBarView"));
}

void tst_SplashRouting::routesAgainWhenShownAgain()
{
    storeFlags(true, true);
    FakeRemoteConfigClient client;
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    SplashScreenViewModel viewModel(&manager);
    viewModel.setCoordinator(&coordinator);
    viewModel.startRouting();
    QTRY_COMPARE(coordinator.depth(), 1);
    // Popping the root brings the coordinator back to depth 0, as when the splash screen is shown
    // again.
    coordinator.pop();
    viewModel.startRouting();
    QTRY_COMPARE(coordinator.depth(), 1);
    // Each startRouting after the previous one has finished starts a fetch of its own.
    QCOMPARE(client.fetches, 2);
}

// With a splash item in a window, the first push waits until one frame has been swapped after
// routing starts; framesBeforePush records the frame count at the moment routed fires.
void tst_SplashRouting::firstPushWaitsForTheWindowsFrame()
{
    storeFlags(true, true);
    FakeRemoteConfigClient client;
    RemoteConfigManager manager(&client);
    Coordinator coordinator;
    QQuickWindow window;
    window.resize(200, 300);
    auto *splash = new QQuickItem(window.contentItem());
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waiting for a first frame lets the window settle, so later frames are ones caused by the
    // test.
    QTRY_VERIFY(frames.count() > 0);
    // The window has drawn and nothing asks for another frame; the splash screen on it
    // has not been drawn yet.
    SplashScreenViewModel viewModel(&manager, splash);
    viewModel.setCoordinator(&coordinator);
    frames.clear();
    // -1 means that routed has not fired yet.
    int framesBeforePush = -1;
    connect(&viewModel, &SplashScreenViewModel::routed, this,
            [&] { framesBeforePush = int(frames.count()); });

    viewModel.startRouting();
    QTRY_COMPARE(coordinator.pathIds(), QStringList{"TabBarView"});
    // Exactly one frame was drawn before the push.
    QCOMPARE(framesBeforePush, 1);
    QVERIFY(!viewModel.isRouting());

    // Shown again later, it routes without waiting for a frame.
    coordinator.pop();
    frames.clear();
    framesBeforePush = -1;
    viewModel.startRouting();
    QTRY_COMPARE(coordinator.depth(), 1);
    // The second routing pushes before any new frame.
    QCOMPARE(framesBeforePush, 0);
}

QTEST_MAIN(tst_SplashRouting)
#include "tst_splashrouting.moc"
