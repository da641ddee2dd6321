/*
 * Starts the real application over a fake remote configuration that answers only on release(),
 * then drives the window's navigation through the coordinator and checks that the QML stack view
 * follows the coordinator's path. Every destination id is backed by a stub screen, so an item
 * named "StubScreen:<id>" shows which route is on top. The test slots share one window and
 * coordinator and depend on their declared order: each returns the path to the tab shell for the
 * next one, and the last empties it to force a fresh routing. settle() is the sync point after
 * every navigation step.
 */
#include "../services/FakeRemoteConfigClient.h"
#include "../support/StubScreens.h"
#include "AppStorage.h"
#include "AppTestHome.h"
#include "Coordinator.h"
#include "DestinationTable.h"
#include "ModalOverlays.h"
#include "QuorvelApp.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The real window, started as the application starts it, with a remote configuration
// that answers only when told.
class tst_CoordinatorView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splashWaitsForTheRemoteConfiguration();
    void stackFollowsThePath();
    void backActionsFollowTheRule();
    void backWaitsForAnOverlay_data();
    void backWaitsForAnOverlay();
    void emptyPathRoutesAgain();

private:
    // Read from the window on every call, so the helpers always see the live stack view and its
    // current top item.
    QQuickItem *stack() const { return m_window->property("stack").value<QQuickItem *>(); }
    int stackDepth() const { return stack()->property("depth").toInt(); }
    QQuickItem *currentItem() const
    {
        return stack()->property("currentItem").value<QQuickItem *>();
    }
    QString currentName() const { return currentItem() ? currentItem()->objectName() : QString(); }
    bool settle();
    static QQuickItem *findItem(QQuickItem *item, const QString &objectName);
    void grab(const QString &name);
    void pressBack(const QString &how);

    QTemporaryDir m_home;
    FakeRemoteConfigClient m_client;
    std::unique_ptr<QuorvelApp> m_app;
    QQuickWindow *m_window = nullptr;
    Coordinator *m_coordinator = nullptr;
};

void tst_CoordinatorView::initTestCase()
{
    QVERIFY(m_home.isValid());
    startInOwnHome(m_home);

    // While hold is set the fetch stays pending, so the splash can be watched before any routing
    // happens.
    m_client.hold = true;
    m_client.value = R"({"enabledAppRatingRequest": false})";
    // Installed before QuorvelApp is constructed, so the application's start already meets the
    // fake client.
    RemoteConfigClient::setDefaultInstance(&m_client);

    m_app = std::make_unique<QuorvelApp>(*qApp);
    QVERIFY(m_app->isLoaded());
    // The routing of the window is tested over stand-in screens; the real screens have
    // tests of their own. The splash routes only after the held answer.
    registerStubScreens(DestinationTable::ids());
    m_window = qobject_cast<QQuickWindow *>(m_app->engine().rootObjects().first());
    QVERIFY(m_window);
    m_coordinator = m_window->property("coordinator").value<Coordinator *>();
    QVERIFY(m_coordinator);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void tst_CoordinatorView::cleanupTestCase()
{
    // The app goes first, while the fake is still the default instance, and only then is the
    // default cleared.
    m_app.reset();
    RemoteConfigClient::setDefaultInstance(nullptr);
}

bool tst_CoordinatorView::settle()
{
    // Waits up to 5000 ms for transitions to end, then requires the stack to hold one item more
    // than the path; e.g. path {TabBarView, PreviewView} has depth 2 and needs a stack depth of 3.
    // Returns false if the stack stays busy.
    return QTest::qWaitFor([this] { return !stack()->property("busy").toBool(); }, 5000) &&
           stackDepth() == m_coordinator->depth() + 1;
}

// Depth-first, pre-order search that returns the first item whose objectName matches, or null for
// a null root or no match.
QQuickItem *tst_CoordinatorView::findItem(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

void tst_CoordinatorView::grab(const QString &name)
{
    const QImage image = m_window->grabWindow();
    QVERIFY(!image.isNull());
    // Fails the test if the artifacts folder cannot be written, since save() then returns false.
    QVERIFY(image.save(QStringLiteral(QUORVEL_ARTIFACTS_DIR "/") + name));
}

void tst_CoordinatorView::splashWaitsForTheRemoteConfiguration()
{
    QCOMPARE(m_window->width(), 390);
    QCOMPARE(m_window->height(), 844);
    QCOMPARE(m_window->title(), QStringLiteral("Quorvel"));
    QCOMPARE(stackDepth(), 1);
    QCOMPARE(currentName(), QStringLiteral("SplashScreenView"));
    auto *icon = findItem(currentItem(), QStringLiteral("splashIcon"));
    QVERIFY(icon);
    QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(icon->width(), 100.0);
    // The icon's centre (50,50) maps to (195,422), half of the 390×844 window, so the icon sits
    // centred.
    QCOMPARE(icon->mapToScene(QPointF(50, 50)), QPointF(195, 422));
    QTRY_VERIFY(m_client.isPending());
    // Frames come and go while the fetch is pending; the splash screen stays.
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    // Two swapped frames prove rendering goes on while the fetch is pending; the depth check below
    // shows the splash was not replaced meanwhile.
    for (int frame = 0; frame < 2; ++frame) {
        m_window->update();
        QVERIFY(frames.wait());
    }
    QCoreApplication::processEvents();
    QCOMPARE(stackDepth(), 1);
    grab(QStringLiteral("splash.png"));

    m_client.release();
    // Releasing the held answer lets the splash route; the path becomes just the tab shell.
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
    QCOMPARE(currentName(), QStringLiteral("StubScreen:TabBarView"));
    QCOMPARE(navigationSwipeThreshold(), 2);
    grab(QStringLiteral("tabbar-stub.png"));
}

void tst_CoordinatorView::stackFollowsThePath()
{
    // Each screen pushed over the tab shell comes on top, and its back action takes it off.
    const QStringList fromTabBar{"CreateInvoiceView",   "PreviewView",     "ClientInvoicesListView",
                                 "BusinessProfileView", "ClientsListView", "ItemsServicesListView"};
    for (const QString &id : fromTabBar) {
        // The argument map given to push reaches the stub's "arguments" property, checked two
        // lines down.
        QVERIFY(m_coordinator->push(id, {{QStringLiteral("viewType"), QStringLiteral("edit")}}));
        QVERIFY(settle());
        QCOMPARE(m_coordinator->pathIds(), (QStringList{"TabBarView", id}));
        QCOMPARE(currentName(), QStringLiteral("StubScreen:") + id);
        QCOMPARE(currentItem()->property("arguments").toMap().value("viewType").toString(),
                 QStringLiteral("edit"));
        // The stub's own back action must pop exactly the screen it sits on.
        QVERIFY(QMetaObject::invokeMethod(currentItem(), "goBack"));
        QVERIFY(settle());
        QCOMPARE(currentName(), QStringLiteral("StubScreen:TabBarView"));
    }

    // A deep road, then back to the tab shell in one step.
    for (const char *id :
         {"CreateInvoiceView", "ChooseTemplateView", "PreviewView", "FullscreenPreviewView"}) {
        QVERIFY(m_coordinator->push(QLatin1String(id)));
        QVERIFY(settle());
        QCOMPARE(currentName(), QStringLiteral("StubScreen:") + QLatin1String(id));
    }
    // 6 is the tab shell plus the four pushes plus the one extra stack item that settle() expects.
    QCOMPARE(stackDepth(), 6);
    grab(QStringLiteral("stub-deep.png"));
    m_coordinator->popTo(Coordinator::tabBarViewId());
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
    QCOMPARE(currentName(), QStringLiteral("StubScreen:TabBarView"));

    // Two pushed at once: the stack takes both, the lower without a transition.
    m_coordinator->push(QStringLiteral("ClientsListView"));
    m_coordinator->push(QStringLiteral("AddNewClientView"));
    QVERIFY(settle());
    QCOMPARE(stackDepth(), 4);
    QCOMPARE(currentName(), QStringLiteral("StubScreen:AddNewClientView"));
    m_coordinator->popTo(Coordinator::tabBarViewId());
    QVERIFY(settle());
}

void tst_CoordinatorView::backActionsFollowTheRule()
{
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
    // On the tab shell neither back action leaves it.
    QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
    QTest::mouseClick(m_window, Qt::BackButton, {}, QPoint(200, 400));
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});

    m_coordinator->push(QStringLiteral("PreviewView"));
    m_coordinator->push(QStringLiteral("FullscreenPreviewView"));
    QVERIFY(settle());
    // Each back action pops one route: FullscreenPreviewView here, PreviewView on the mouse Back
    // below.
    QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), (QStringList{"TabBarView", "PreviewView"}));
    QTest::mouseClick(m_window, Qt::BackButton, {}, QPoint(200, 400));
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
    // Once back on the tab shell, the same key no longer changes the path.
    QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
}

void tst_CoordinatorView::pressBack(const QString &how)
{
    if (how == QLatin1String("Alt+Left"))
        QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
    else
        QTest::mouseClick(m_window, Qt::BackButton, {}, QPoint(200, 400));
}

void tst_CoordinatorView::backWaitsForAnOverlay_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("overlay");
    // Two back actions times two overlay kinds give four rows.
    for (const char *how : {"Alt+Left", "mouse Back"}) {
        // An overlay of the screens' own (an alert drawn over the page, the calendar) and a
        // popup of the window's overlay layer (an alert, a sheet, a menu, a file dialog).
        QTest::addRow("%s, overlay of a screen", how) << how << "screen";
        QTest::addRow("%s, popup", how) << how << "popup";
    }
}

void tst_CoordinatorView::backWaitsForAnOverlay()
{
    QFETCH(QString, how);
    QFETCH(QString, overlay);
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
    m_coordinator->push(QStringLiteral("ClientsListView"));
    QVERIFY(settle());

    QQmlEngine &engine = m_app->engine();
    // The ModalOverlays QML singleton is reached through its registered type id in module
    // Quorvel.Components 1.0.
    auto *overlays = engine.singletonInstance<ModalOverlays *>(
        qmlTypeId("Quorvel.Components", 1, 0, "ModalOverlays"));
    QVERIFY(overlays);
    QObject screenOverlay;
    std::unique_ptr<QObject> popup;
    if (overlay == QLatin1String("screen")) {
        // A bare QObject registered with the singleton stands for an overlay a screen has opened.
        overlays->add(&screenOverlay);
    } else {
        QQmlComponent component(&engine);
        // A modal Popup parented to the window's content item, which places it in the window's
        // overlay layer.
        component.setData("import QtQuick.Controls\nPopup { width: 100; height: 100; modal: true }",
                          QUrl());
        popup.reset(component.createWithInitialProperties(
            {{"parent", QVariant::fromValue(m_window->contentItem())}}));
        QVERIFY2(popup, qPrintable(component.errorString()));
        QMetaObject::invokeMethod(popup.get(), "open");
        QTRY_VERIFY(popup->property("opened").toBool());
    }
    pressBack(how);
    QVERIFY(settle());
    // While either overlay is open, Back leaves the path unchanged.
    QCOMPARE(m_coordinator->pathIds(), (QStringList{"TabBarView", "ClientsListView"}));

    // Once it is gone the same Back leaves the screen.
    if (popup) {
        QMetaObject::invokeMethod(popup.get(), "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
    } else {
        overlays->remove(&screenOverlay);
    }
    // Both kinds leave ModalOverlays empty before the second Back, so the second press meets no
    // overlay.
    QCOMPARE(overlays->count(), 0);
    pressBack(how);
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"TabBarView"});
}

void tst_CoordinatorView::emptyPathRoutesAgain()
{
    // Snapshot of the fetch count; going back through the splash must start exactly one more
    // fetch.
    const int fetches = m_client.fetches;
    // With this flag false, the routing after the splash leads to the profile form instead of the
    // tab shell.
    AppStorage::setFlag(AppStorage::isCreatedBusinessProfileKey(), false);
    // Popping the only route empties the path, which brings the splash back.
    m_coordinator->pop();
    QVERIFY(settle());
    QCOMPARE(currentName(), QStringLiteral("SplashScreenView"));
    QTRY_COMPARE(m_client.fetches, fetches + 1);
    m_client.release();
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{"BusinessProfileView"});
    QCOMPARE(currentItem()->property("arguments").toMap().value("stateView").toString(),
             QStringLiteral("createing"));
    // On the first profile form the back actions do nothing.
    QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(settle());
    // Depth stays 1: Alt+Left does not pop the first profile form.
    QCOMPARE(m_coordinator->depth(), 1);

    // Nor on the tab shell over it.
    QVERIFY(m_coordinator->push(Coordinator::tabBarViewId()));
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), (QStringList{"BusinessProfileView", "TabBarView"}));
    // Even with two routes on the path, the coordinator refuses going back from a tab shell pushed
    // over the profile form.
    QVERIFY(!m_coordinator->canGoBack());
}

QTEST_MAIN(tst_CoordinatorView)
#include "tst_coordinatorview.moc"
