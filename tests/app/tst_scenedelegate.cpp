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
    void everyActivationReloadsTheLists();
    void leavingTheActiveStateSaves();
    void aFailedSaveIsPrintedAndTheProgramGoesOn();
    void quittingSaves();
    void launchConfiguresTheScene();
};

void tst_SceneDelegate::everyActivationReloadsTheLists()
{
    StoreFixture store;
    InvoiceDataBaseService lists(store.store.get());
    SceneDelegate scene(store.store.get(), &lists);
    scene.attach(qApp);

    // A document written straight into the store is not in the published lists yet.
    store.store->createInvoice(StoreFixture::invoice("INV-1", StoreFixture::day(3)));
    QCOMPARE(lists.allInvoices()->rowCount(), 0);

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // The reload starts and the callback returns at once.
    QCOMPARE(lists.allInvoices()->rowCount(), 0);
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
        if (++attempts == 1)
            throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                             QStringLiteral("disk I/O error"));
    });
    QTest::ignoreMessage(QtInfoMsg, "Failed save context, with error: disk I/O error");
    scene.sceneDidEnterBackground();
    QTest::ignoreMessage(QtInfoMsg, "Saved context successfully.");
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
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QCOMPARE(saves, 1);
}

void tst_SceneDelegate::launchConfiguresTheScene()
{
    AppDelegate delegate;
    QVERIFY(!RemoteConfigClient::isConfigured());
    QVERIFY(delegate.didFinishLaunching());
    QVERIFY(RemoteConfigClient::isConfigured());
    const SceneConfiguration configuration =
        delegate.configurationForConnectingSceneSession(QStringLiteral("windowApplication"));
    QCOMPARE(configuration.name, QStringLiteral("Default Configuration"));
    QCOMPARE(configuration.role, QStringLiteral("windowApplication"));
    QVERIFY(configuration.makeDelegate);
}

QTEST_MAIN(tst_SceneDelegate)
#include "tst_scenedelegate.moc"
