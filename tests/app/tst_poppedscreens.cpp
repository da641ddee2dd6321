/*
 * Drives the real screens of the running app window through its Coordinator: each listed screen is
 * pushed, then popped back to the tab bar, and the test checks that its page and view model are
 * both destroyed, page first. Several screens are also left in one popTo step. Every test function
 * runs with script-error warnings turned into failures. `settle` is used after each push or pop,
 * and waits until the QML stack view agrees with the coordinator.
 */
#include "AppStorage.h"
#include "AppWindowFixture.h"
#include "ClientEntity.h"
#include "ClientInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "QuorvelApp.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The real screens of the running window, pushed and popped through the Coordinator: a
// popped screen goes without a single script error from its bindings, and its page and view
// model are destroyed afterwards, page first.
class tst_PoppedScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void popLeavesNoErrorsAndNoViewModel_data();
    void popLeavesNoErrorsAndNoViewModel();
    void popToRemovesSeveralScreensCleanly();

private:
    // The window exposes its StackView as the "stack" property; every check on pages goes through
    // it.
    QQuickItem *stack() const { return m_window->property("stack").value<QQuickItem *>(); }
    QQuickItem *currentPage() const
    {
        return stack()->property("currentItem").value<QQuickItem *>();
    }
    bool settle() const;

    AppWindowFixture m_app;
    QQuickWindow *m_window = nullptr;
    Coordinator *m_coordinator = nullptr;
};

namespace {
// A page that survives its view model shows as one of these, from any binding of it.
const QRegularExpression scriptError(
    QStringLiteral("TypeError|ReferenceError|Cannot read property|of null|of undefined"));
} // namespace

void tst_PoppedScreens::initTestCase()
{
    // start returns an empty string on success, or the reason it failed, which becomes the failure
    // message.
    const QString failed = m_app.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_window = m_app.window();
    m_coordinator = m_window->property("coordinator").value<Coordinator *>();
    QVERIFY(m_coordinator);
    // The first settle waits for the start screen, so later pushes begin from a stack that is not
    // animating.
    QVERIFY(settle());
    // What the screens that show a stored document or client are pushed with.
    const QString notStored = m_app.storeClientAndInvoice();
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
}

void tst_PoppedScreens::cleanupTestCase()
{
    m_app.stop();
}

void tst_PoppedScreens::init()
{
    // init runs before every data row as well as every function, so each row fails on its own if
    // any warning matching scriptError appears.
    QTest::failOnWarning(scriptError);
}

bool tst_PoppedScreens::settle() const
{
    // Settled means the stack is not animating and holds one page more than the coordinator's
    // depth (a coordinator depth of 1 waits for a stack depth of 2). The wait gives up after 5000
    // ms and returns false.
    return QTest::qWaitFor(
        [this] {
            return !stack()->property("busy").toBool() &&
                   stack()->property("depth").toInt() == m_coordinator->depth() + 1;
        },
        5000);
}
void tst_PoppedScreens::popLeavesNoErrorsAndNoViewModel_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariantMap>("arguments");

    QTest::newRow("profile") << "BusinessProfileView" << QVariantMap{{"stateView", "editing"}};
    QTest::newRow("clients to edit")
        << "ClientsListView" << QVariantMap{{"viewType", "editClient"}};
    QTest::newRow("clients to choose")
        << "ClientsListView" << QVariantMap{{"viewType", "choiseClient"}};
    QTest::newRow("new client") << "AddNewClientView" << QVariantMap{};
    // "@client" and "@invoice" are placeholders that m_app.resolved swaps for the records stored
    // in initTestCase before the push.
    QTest::newRow("stored client") << "AddNewClientView" << QVariantMap{{"client", "@client"}};
    QTest::newRow("catalogue to edit")
        << "ItemsServicesListView" << QVariantMap{{"viewType", "editItemsOrServices"}};
    QTest::newRow("catalogue to choose")
        << "ItemsServicesListView"
        << QVariantMap{{"viewType", "choiseItemsOrServices"}, {"currency", "EUR"}};
    QTest::newRow("new line") << "AddNewItemServiceView" << QVariantMap{};
    QTest::newRow("new invoice") << "CreateInvoiceView"
                                 << QVariantMap{{"viewType", "createInvoice"}};
    QTest::newRow("edited invoice")
        << "CreateInvoiceView" << QVariantMap{{"viewType", "editInvoice"}, {"invoice", "@invoice"}};
    QTest::newRow("preview") << "PreviewView" << QVariantMap{{"invoice", "@invoice"}};
    QTest::newRow("client's documents")
        << "ClientInvoicesListView" << QVariantMap{{"client", "@client"}};
}

void tst_PoppedScreens::popLeavesNoErrorsAndNoViewModel()
{
    QFETCH(QString, id);
    QFETCH(QVariantMap, arguments);

    QVERIFY(m_coordinator->push(id, m_app.resolved(arguments)));
    QVERIFY(settle());
    QPointer<QQuickItem> page = currentPage();
    QVERIFY(page);
    QCOMPARE(page->objectName(), id);
    // QPointer turns null when the object is destroyed, which lets the checks below see deletions
    // that happen later.
    QPointer<QObject> viewModel = page->property("viewModel").value<QObject *>();
    QVERIFY(viewModel);
    // The view model outlives its page by at least a turn of the event loop.
    bool pageGoneFirst = false;
    // Records, at the moment the view model dies, whether the page is already gone.
    connect(viewModel, &QObject::destroyed, this, [&] { pageGoneFirst = page.isNull(); });

    m_coordinator->pop();
    QVERIFY(settle());
    QCOMPARE(m_coordinator->pathIds(), QStringList{Coordinator::tabBarViewId()});
    // Polls because the deletions may come a turn or more of the event loop after the pop.
    QTRY_VERIFY(page.isNull());
    QTRY_VERIFY(viewModel.isNull());
    QVERIFY(pageGoneFirst);
}

void tst_PoppedScreens::popToRemovesSeveralScreensCleanly()
{
    // The editor, the client list it chose from and a new client's form, left in one step.
    const QStringList ids{"CreateInvoiceView", "ClientsListView", "AddNewClientView"};
    const QVariantMap arguments[] = {
        {{"viewType", "createInvoice"}}, {{"viewType", "choiseClient"}}, {}};
    QList<QPointer<QObject>> viewModels;
    for (int i = 0; i < ids.size(); ++i) {
        // None of these arguments holds a placeholder, so they are pushed as they are.
        QVERIFY(m_coordinator->push(ids.at(i), arguments[i]));
        QVERIFY(settle());
        viewModels.append(currentPage()->property("viewModel").value<QObject *>());
        QVERIFY(viewModels.last());
    }
    // One popTo removes all three screens: the stack must go straight back to the tab bar.
    m_coordinator->popTo(Coordinator::tabBarViewId());
    QVERIFY(settle());
    QCOMPARE(currentPage()->objectName(), QStringLiteral("TabBarView"));
    for (int i = 0; i < ids.size(); ++i)
        QTRY_VERIFY2(viewModels.at(i).isNull(), qPrintable(ids.at(i)));
}

QTEST_MAIN(tst_PoppedScreens)
#include "tst_poppedscreens.moc"
