/*
 * Exercises SceneDelegate, which sits between the app's state changes and the store plus its
 * published lists. Once attached to the application, it reads the lists even without an
 * activation, and it reloads them on every later activation through a queued call. It saves when
 * the app leaves the active state, and it logs success or failure as info messages. It also saves
 * on aboutToQuit. setSaveOperation stands in for the store's save so the tests can count saves or
 * make one fail. AppDelegate's launch configures the remote-config client and hands out the scene
 * configuration.
 */
#include "../store/StoreFixture.h"
#include "AppDelegate.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceListModel.h"
#include "RemoteConfigClient.h"
#include "SceneDelegate.h"
#include "StoreError.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class tst_SceneDelegate : public QObject
{
    Q_OBJECT

private slots:
    void theListsAreReadWithoutAnActivation();
    void everyActivationReloadsTheLists();
    void leavingTheActiveStateSaves();
    void aFailedSaveIsPrintedAndTheProgramGoesOn();
    void quittingSaves();
    void launchConfiguresTheScene();
};

// A window that opens behind another program's is not active until it is clicked: the
// lists are read all the same, once, and the pages leave their loading state.
void tst_SceneDelegate::theListsAreReadWithoutAnActivation()
{
    // Precondition: the test process starts without an active window, so attach must do the read
    // on its own.
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    // Forcing the loading state means the read's end shows up as exactly one isLoadingChanged.
    lists.setLoading(true);
    store.store->createInvoice(StoreFixture::invoice("INV-1", StoreFixture::day(3)));
    SceneDelegate scene(store.store.get(), &lists);
    // The spy is created before attach so that it sees the change the read makes.
    QSignalSpy loaded(&lists, &InvoiceDataBaseService::isLoadingChanged);
    scene.attach(qApp);
    QTRY_VERIFY(!lists.isLoading());
    QCOMPARE(lists.allInvoices()->rowCount(), 1);
    // The first activation finds the lists read: no second read.
    QSignalSpy published(lists.allInvoices(), &InvoiceListModel::itemsChanged);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // A read would be a queued call: running what is queued shows none.
    QCoreApplication::processEvents();
    QCOMPARE(published.count(), 0);
    QCOMPARE(loaded.count(), 1);
    // ignoreMessage both silences the line and fails the test if it never comes, so this also
    // checks that leaving the active state saved.
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
}

void tst_SceneDelegate::everyActivationReloadsTheLists()
{
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    SceneDelegate scene(store.store.get(), &lists);
    scene.attach(qApp);

    // A document written straight into the store is not in the published lists yet.
    store.store->createInvoice(StoreFixture::invoice("INV-1", StoreFixture::day(3)));
    QCOMPARE(lists.allInvoices()->rowCount(), 0);

    // Emitting the application's signal directly stands in for the platform, which reaches the
    // scene through its connection from attach.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // The reload starts and the callback returns at once.
    QCOMPARE(lists.allInvoices()->rowCount(), 0);
    // For example, rows stay 0 straight after the signal and become 1 once the queued reload runs.
    QTRY_COMPARE(lists.allInvoices()->rowCount(), 1);

    store.store->createInvoice(StoreFixture::invoice("EST-1", StoreFixture::day(4), false));
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(lists.allEstimates()->rowCount(), 1);
    QCOMPARE(lists.allInvoices()->rowCount(), 1);
}

void tst_SceneDelegate::leavingTheActiveStateSaves()
{
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    SceneDelegate scene(store.store.get(), &lists);
    int saves = 0;
    // No attach here: state changes are fed to the scene by direct calls, and the counter replaces
    // the real save.
    scene.setSaveOperation([&saves] { ++saves; });

    // Not active yet: nothing to save.
    scene.applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(saves, 0);

    scene.applicationStateChanged(Qt::ApplicationActive);
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    scene.applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(saves, 1);
    // Going further down (hidden, suspended) is not a second departure.
    scene.applicationStateChanged(Qt::ApplicationHidden);
    scene.applicationStateChanged(Qt::ApplicationSuspended);
    QCOMPARE(saves, 1);

    scene.applicationStateChanged(Qt::ApplicationActive);
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    // Active straight to suspended is one departure and one save, just like active to inactive.
    scene.applicationStateChanged(Qt::ApplicationSuspended);
    QCOMPARE(saves, 2);

    // The real save of the store.
    SceneDelegate real(store.store.get(), &lists);
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    real.sceneDidEnterBackground();
}

void tst_SceneDelegate::aFailedSaveIsPrintedAndTheProgramGoesOn()
{
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    SceneDelegate scene(store.store.get(), &lists);
    int attempts = 0;
    scene.setSaveOperation([&attempts] {
        // Only the first attempt throws; the error's message text ends up in the logged failure
        // line.
        if (++attempts == 1)
            throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                             QStringLiteral("disk I/O error"));
    });
    QTest::ignoreMessage(QtInfoMsg, "Failed save context, with error: disk I/O error");
    scene.sceneDidEnterBackground();
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    // A second save after the failure still runs and succeeds, so one error does not stop later
    // saves.
    scene.sceneDidEnterBackground();
    QCOMPARE(attempts, 2);
}

void tst_SceneDelegate::quittingSaves()
{
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    SceneDelegate scene(store.store.get(), &lists);
    int saves = 0;
    scene.setSaveOperation([&saves] { ++saves; });
    scene.attach(qApp);
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
    // aboutToQuit is invoked by name with a direct connection, so the save has finished before the
    // count is checked.
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QCOMPARE(saves, 1);
}

void tst_SceneDelegate::launchConfiguresTheScene()
{
    AppDelegate delegate;
    // The configured flag is static and belongs to the whole process, so this check holds only if
    // nothing earlier in the run configured it.
    QVERIFY(!RemoteConfigClient::isConfigured());
    QVERIFY(delegate.didFinishLaunching());
    QVERIFY(RemoteConfigClient::isConfigured());
    const SceneConfiguration configuration =
        delegate.configurationForConnectingSceneSession(QStringLiteral("windowApplication"));
    QCOMPARE(configuration.name, QStringLiteral("Default Configuration"));
    QCOMPARE(configuration.role, QStringLiteral("windowApplication"));
    // makeDelegate must be set, since it is what builds the scene's delegate for this role.
    QVERIFY(configuration.makeDelegate);
}

QTEST_MAIN(tst_SceneDelegate)
#include "tst_scenedelegate.moc"
