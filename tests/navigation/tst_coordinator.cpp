/*
 * Qt Test suite for Coordinator, which keeps the navigation path as NavigationPathItem entries
 * built on demand. The tests drive a fresh Coordinator through push, pop, popTo and goBack. They
 * check the resulting ids, depth and pathChanged emissions. The back rule depends on the global
 * swipe threshold, and cleanup restores it after each test. Item lifetimes are watched through
 * QPointer while deferred deletions are flushed. DestinationTable factories, registered by id, are
 * tested as a second way to build a pushed screen.
 */
#include "Coordinator.h"
#include "DestinationTable.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Applies "push X", "pop", "popTo X" and "back" steps.
void apply(Coordinator &coordinator, const QStringList &steps)
{
    // Each step is split at the first space, e.g. "popTo TabBarView" gives verb "popTo" and id
    // "TabBarView". A bare "pop" gives an empty id that is never used. Pushes pass their own
    // builder returning an empty destination, so no DestinationTable entry is needed.
    for (const QString &step : steps) {
        const QString verb = step.section(u' ', 0, 0);
        const QString id = step.section(u' ', 1);
        if (verb == QLatin1String("push"))
            coordinator.push(id, [](NavigationPathItem *) { return NavigationDestination{}; });
        else if (verb == QLatin1String("pop"))
            coordinator.pop();
        else if (verb == QLatin1String("popTo"))
            coordinator.popTo(id);
        else if (verb == QLatin1String("back"))
            coordinator.goBack();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

class tst_Coordinator : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs cleanup after every test function, so the threshold that backRule sets cannot
    // leak into later tests; 3 is the value each test starts from.
    void cleanup() { setNavigationSwipeThreshold(3); }
    void operations_data();
    void operations();
    void backRule_data();
    void backRule();
    void itemsAreEqualByIdAndKeepTheirBuilder();
    void viewModelLivesWhileTheScreenIsOnThePath();
    void heldItemsWaitForTheStackView();
    void removedItemsWaitForTheirPage_data();
    void removedItemsWaitForTheirPage();
    void registeredFactoryBuildsTheDestination();
    void unknownIdPushesNothing();
};

// Each row gives setup steps, the steps under test, the expected ids bottom to top, and how many
// pathChanged signals only the tested steps may emit.
void tst_Coordinator::operations_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("changes");

    // A path holding only the tab shell, shared by several rows.
    const QStringList shell{"push TabBarView"};
    QTest::newRow("push appends") << QStringList{}
                                  << QStringList{"push TabBarView", "push PreviewView"}
                                  << QStringList{"TabBarView", "PreviewView"} << 2;
    QTest::newRow("push then pop restores")
        << shell << QStringList{"push CreateInvoiceView", "pop"} << QStringList{"TabBarView"} << 2;
    QTest::newRow("pop on an empty path")
        << QStringList{} << QStringList{"pop"} << QStringList{} << 0;
    // Three items removed by one popTo still count as a single change.
    QTest::newRow("popTo removes everything above, in one change")
        << QStringList{"push TabBarView", "push CreateInvoiceView", "push ChooseTemplateView",
                       "push PreviewView"}
        << QStringList{"popTo TabBarView"} << QStringList{"TabBarView"} << 1;
    // An id absent from the path leaves it alone and emits nothing.
    QTest::newRow("popTo an id not in the path")
        << shell << QStringList{"popTo PreviewView"} << QStringList{"TabBarView"} << 0;
    QTest::newRow("popTo on an empty path")
        << QStringList{} << QStringList{"popTo TabBarView"} << QStringList{} << 0;
    // Popping to the item already on top removes nothing, so no signal.
    QTest::newRow("popTo the top item")
        << QStringList{"push TabBarView", "push PreviewView"} << QStringList{"popTo PreviewView"}
        << QStringList{"TabBarView", "PreviewView"} << 0;
    // With PreviewView at positions 1 and 3 of five, the rows expect the lowest match to be kept,
    // leaving two items.
    QTest::newRow("popTo keeps the lower of two equal ids")
        << QStringList{"push TabBarView", "push PreviewView", "push CreateInvoiceView",
                       "push PreviewView", "push FullscreenPreviewView"}
        << QStringList{"popTo PreviewView"} << QStringList{"TabBarView", "PreviewView"} << 1;
    // Ids are matched case-sensitively, so the lowercase id finds nothing.
    QTest::newRow("popTo compares the exact text")
        << QStringList{"push TabBarView", "push PreviewView"} << QStringList{"popTo tabbarview"}
        << QStringList{"TabBarView", "PreviewView"} << 0;
}

void tst_Coordinator::operations()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(int, changes);

    Coordinator coordinator;
    apply(coordinator, start);
    // The spy is attached only after the setup steps, so their pushes are not counted.
    QSignalSpy changed(&coordinator, &Coordinator::pathChanged);
    apply(coordinator, steps);
    QCOMPARE(coordinator.pathIds(), expected);
    QCOMPARE(coordinator.depth(), expected.size());
    QCOMPARE(changed.count(), changes);
}

// Read together, the rows expect this: with a TabBarView on the path, going back needs an item
// above the first TabBarView. Without one, the depth must reach the threshold; at threshold 3,
// [BusinessProfileView, EditPhotoView] is false but adding PreviewView makes it true.
void tst_Coordinator::backRule_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("canGoBack");

    // Both flags set: the tab shell straight over the splash screen.
    QTest::newRow("tab shell, threshold 2") << 2 << QStringList{"TabBarView"} << false;
    QTest::newRow("above the tab shell, threshold 2")
        << 2 << QStringList{"TabBarView", "PreviewView"} << true;
    QTest::newRow("two above the tab shell")
        << 2 << QStringList{"TabBarView", "CreateInvoiceView", "ClientsListView"} << true;
    // First launch: onboarding, first profile form, tab shell.
    QTest::newRow("onboarding") << 3 << QStringList{"OnboardingView"} << false;
    QTest::newRow("first profile form over the onboarding")
        << 3 << QStringList{"OnboardingView", "BusinessProfileView"} << false;
    QTest::newRow("tab shell over the onboarding never goes back to the profile form")
        << 3 << QStringList{"OnboardingView", "BusinessProfileView", "TabBarView"} << false;
    QTest::newRow("above the tab shell over the onboarding")
        << 3 << QStringList{"OnboardingView", "BusinessProfileView", "TabBarView", "PreviewView"}
        << true;
    // Onboarding done, no profile: the form straight over the splash screen.
    QTest::newRow("first profile form") << 3 << QStringList{"BusinessProfileView"} << false;
    QTest::newRow("logo editor over the first profile form")
        << 3 << QStringList{"BusinessProfileView", "EditPhotoView"} << false;
    QTest::newRow("deep enough without a tab shell")
        << 3 << QStringList{"BusinessProfileView", "EditPhotoView", "PreviewView"} << true;
    QTest::newRow("the splash screen alone") << 2 << QStringList{} << false;
    QTest::newRow("a later tab shell counts from the first")
        << 2 << QStringList{"TabBarView", "PreviewView", "TabBarView"} << true;
}

void tst_Coordinator::backRule()
{
    QFETCH(int, threshold);
    QFETCH(QStringList, path);
    QFETCH(bool, canGoBack);

    setNavigationSwipeThreshold(threshold);
    Coordinator coordinator;
    for (const QString &id : path)
        coordinator.push(id, [](NavigationPathItem *) { return NavigationDestination{}; });
    QCOMPARE(coordinator.canGoBack(), canGoBack);
    // goBack reports whether it popped, and must agree with canGoBack; when it refuses, the path
    // must stay as it was.
    QCOMPARE(coordinator.goBack(), canGoBack);
    QStringList expected = path;
    if (canGoBack)
        expected.removeLast();
    QCOMPARE(coordinator.pathIds(), expected);
}

// Equality and qHash look only at the id, so items with different builders still compare equal.
void tst_Coordinator::itemsAreEqualByIdAndKeepTheirBuilder()
{
    int built = 0;
    NavigationPathItem a(QStringLiteral("PreviewView"), [&built](NavigationPathItem *) {
        ++built;
        return NavigationDestination{QUrl(QStringLiteral("qrc:/a.qml")), {{"x", 1}}};
    });
    NavigationPathItem b(QStringLiteral("PreviewView"), {});
    NavigationPathItem c(QStringLiteral("TabBarView"), {});
    QVERIFY(a == b);
    QVERIFY(!(a == c));
    QCOMPARE(qHash(a), qHash(b));
    // A freshly made item reports itself as shown.
    QVERIFY(a.isShown());

    // The builder runs anew on every build.
    const QVariantMap first = a.build();
    a.build();
    QCOMPARE(built, 2);
    QCOMPARE(first.value("component").toUrl(), QUrl(QStringLiteral("qrc:/a.qml")));
    QCOMPARE(first.value("properties").toMap().value("x").toInt(), 1);
    // An item built from an empty builder yields an empty component URL in its build map.
    QVERIFY(b.build().value("component").toUrl().isEmpty());
}

// The builder receives the item itself as owner, so the view model it parents there should die
// once the item leaves the path.
void tst_Coordinator::viewModelLivesWhileTheScreenIsOnThePath()
{
    Coordinator coordinator;
    QPointer<QObject> viewModel;
    coordinator.push(QStringLiteral("TabBarView"),
                     [](NavigationPathItem *) { return NavigationDestination{}; });
    NavigationPathItem *item =
        coordinator.push(QStringLiteral("PreviewView"), [&viewModel](NavigationPathItem *owner) {
            viewModel = new QObject(owner);
            return NavigationDestination{{},
                                         {{"viewModel", QVariant::fromValue(viewModel.data())}}};
        });
    // destination() runs the builder; until then no view model exists.
    item->destination();
    QVERIFY(viewModel);
    coordinator.popTo(Coordinator::tabBarViewId());
    // QTRY_VERIFY spins the event loop, allowing the destruction to happen after popTo has
    // returned.
    QTRY_VERIFY(viewModel.isNull());
}

void tst_Coordinator::heldItemsWaitForTheStackView()
{
    Coordinator coordinator;
    // With holding on, popped items stay alive until releaseRemovedItems is called.
    coordinator.setHoldRemovedItems(true);
    QPointer<NavigationPathItem> item =
        coordinator.push(QStringLiteral("PreviewView"),
                         [](NavigationPathItem *) { return NavigationDestination{}; });
    coordinator.pop();
    // Flushing pending DeferredDelete events shows the item is really kept, not just awaiting
    // deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(item);
    coordinator.releaseRemovedItems();
    QTRY_VERIFY(item.isNull());
}

void tst_Coordinator::removedItemsWaitForTheirPage_data()
{
    QTest::addColumn<bool>("hold");
    QTest::newRow("held") << true;
    QTest::newRow("not held") << false;
}

// In both hold modes, an item whose page is set must outlive pop and release until that page is
// destroyed.
void tst_Coordinator::removedItemsWaitForTheirPage()
{
    QFETCH(bool, hold);
    Coordinator coordinator;
    coordinator.setHoldRemovedItems(hold);
    QPointer<QObject> viewModel;
    QPointer<NavigationPathItem> item =
        coordinator.push(QStringLiteral("PreviewView"), [&viewModel](NavigationPathItem *owner) {
            viewModel = new QObject(owner);
            return NavigationDestination{};
        });
    item->destination();
    auto *page = new QObject;
    item->setPage(page);
    QCOMPARE(item->page(), page);

    coordinator.pop();
    coordinator.releaseRemovedItems();
    // Even after release and a flush of deferred deletes, the page keeps item and view model
    // alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(item);
    QVERIFY(viewModel);

    // While the page is destroyed its view model is still there; it goes afterwards.
    bool viewModelAtPageEnd = false;
    // destroyed is emitted while the page is being torn down; the lambda records whether the view
    // model still existed at that moment.
    connect(page, &QObject::destroyed, this, [&] { viewModelAtPageEnd = !viewModel.isNull(); });
    delete page;
    QVERIFY(viewModelAtPageEnd);
    QTRY_VERIFY(viewModel.isNull());
    QVERIFY(item.isNull());
}

// A registered factory gets the push arguments and the new item, so the view model can be parented
// to the item and named from the arguments.
void tst_Coordinator::registeredFactoryBuildsTheDestination()
{
    const QString id = QStringLiteral("PreviewView");
    DestinationTable::registerDestination(
        id, [](const QVariantMap &arguments, NavigationPathItem *item) {
            auto *viewModel = new QObject(item);
            viewModel->setObjectName(arguments.value("name").toString());
            return NavigationDestination{QUrl(QStringLiteral("qrc:/PreviewView.qml")),
                                         {{"viewModel", QVariant::fromValue(viewModel)}}};
        });
    Coordinator coordinator;
    // push with an id and argument map returns a truthy result on success; "document 7" should
    // reach the view model's name.
    QVERIFY(coordinator.push(id, {{"name", "document 7"}}));
    NavigationPathItem *item = coordinator.path().first();
    const NavigationDestination built = item->destination();
    QCOMPARE(built.component, QUrl(QStringLiteral("qrc:/PreviewView.qml")));
    auto *viewModel = built.properties.value("viewModel").value<QObject *>();
    QCOMPARE(viewModel->objectName(), QStringLiteral("document 7"));
    QCOMPARE(viewModel->parent(), item);

    // Without its factory the id is pushed no more.
    DestinationTable::registerDestination(id, {});
    QTest::ignoreMessage(QtWarningMsg, "No screen is known by the id PreviewView");
    QVERIFY(!coordinator.push(id));
    QCOMPARE(coordinator.depth(), 1);
}

// An unregistered id pushed without a builder creates no item and emits no pathChanged.
void tst_Coordinator::unknownIdPushesNothing()
{
    Coordinator coordinator;
    QSignalSpy changed(&coordinator, &Coordinator::pathChanged);
    QTest::ignoreMessage(QtWarningMsg, "No screen is known by the id SomethingView");
    QVERIFY(!coordinator.push(QStringLiteral("SomethingView")));
    QCOMPARE(coordinator.depth(), 0);
    QCOMPARE(changed.count(), 0);
}

// Runs the suite with a QCoreApplication; the moc include is needed because the Q_OBJECT test
// class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Coordinator)
#include "tst_coordinator.moc"
