#include "../support/AppDriver.h"
#include "../support/TestAnimationSpeed.h"
#include "AppWindowFixture.h"
#include "ClientEntity.h"
#include "ClientInput.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "Currencies.h"
#include "FileManagerPDFService.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "ItemServiceInput.h"
#include "KeyboardFocus.h"
#include "MailComposer.h"
#include "QuorvelApp.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The keyboard in the real window, screen by screen: Tab and Shift+Tab reach every control
// in reading order with the focus frame on each and only on it; a click shows no focus frame;
// Space, Return and keypad Enter press each kind of control; Up and Down move through
// menus, sheets and lists, and Return or keypad Enter chooses.
class tst_KeyboardFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tabInReadingOrder_data();
    void tabInReadingOrder();
    void noFocusFrameAfterAClick_data();
    void noFocusFrameAfterAClick();
    void keysPressEachKind_data();
    void keysPressEachKind();
    void arrowsAndReturnChoose_data();
    void arrowsAndReturnChoose();
    void keysTypedWhileItComes_data();
    void keysTypedWhileItComes();
    void focusReturnsAsItGoes_data();
    void focusReturnsAsItGoes();
    void noFocusFrameAfterClicksFollowingTypedKeys_data();
    void noFocusFrameAfterClicksFollowingTypedKeys();
    void focusFrameStaysWithActiveFocus_data();
    void focusFrameStaysWithActiveFocus();
    void focusFrameBackWithTheWindow_data();
    void focusFrameBackWithTheWindow();

private:
    bool show(const QString &screen, const QVariantMap &arguments, const QString &tab);
    QObject *viewModelOf(const QString &host);
    // The name a Tab stop is known by: its accessible name, or for a text field its
    // field's object name.
    QString stopName(QQuickItem *item) const;
    bool focusByKeyboard(const QString &objectName);
    // Opens what the row's set-up names: a view model's flag, a control pressed with Return,
    // or a list row given active focus.
    bool setUpRow(const QString &setUp);
    // The overlay fully up (opened, no longer coming), if any; the one still coming.
    QObject *overlayUp() const;
    QObject *overlayComing() const;
    static bool overlayHolds(QObject *overlay, QQuickItem *item);

    AppWindowFixture m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<AppDriver> m_d;
};

void tst_KeyboardFocus::initTestCase()
{
    const QString failed = m_app.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_window = m_app.window();
    m_d = std::make_unique<AppDriver>(m_window,
                                      QStringLiteral(QUORVEL_ARTIFACTS_DIR "/keyboard-focus"));
    DRIVE(*m_d, m_d->waitForPath({Coordinator::tabBarViewId()}));

    const QString notStored = m_app.storeTwoClients();
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
    for (int i = 0; i < 2; ++i) {
        const QDateTime invoiceDate(QDate(2026, 3, 2 + i), QTime(9, 0));
        QVERIFY(m_app.storeListedInvoice(invoiceDate, invoiceDate.addDays(14), 120 + i));
    }
    CoreDataManager *store = CoreDataManager::shared();
    ItemServiceInput line;
    line.name = QStringLiteral("Oak shelf");
    line.price = QStringLiteral("120");
    line.quantity = QStringLiteral("1");
    QVERIFY(store->createItemService(line));
}

void tst_KeyboardFocus::cleanupTestCase()
{
    m_d.reset();
    m_app.stop();
}

// Every row ends on the tab shell with nothing up, the first tab shown.
void tst_KeyboardFocus::cleanup()
{
    m_d->backToTheTabShell();
    if (QObject *shell = viewModelOf(QStringLiteral("TabBarView")))
        shell->setProperty("selectedIndex", 0);
    if (QObject *invoices = viewModelOf(QStringLiteral("InvoicesView")))
        invoices->setProperty("invoiceSelection", QStringLiteral("All"));
}

// The screen on top, settled, with the keyboard on no control of it.
bool tst_KeyboardFocus::show(const QString &screen, const QVariantMap &arguments,
                             const QString &tab)
{
    AppDriver &d = *m_d;
    if (!d.pushAndShow(screen, m_app.resolved(arguments), tab))
        return false;
    // Each row starts on an unpaid invoice.
    QObject *model = d.currentPage()->property("viewModel").value<QObject *>();
    if (screen == QLatin1String("PreviewView") && model)
        model->setProperty("isPaid", false);
    // The page itself with active focus, as it first comes: the page, a focus scope, would
    // give it on to the control focused on it before.
    QQuickItem *page = d.currentPage();
    if (QQuickItem *inner = page->scopedFocusItem())
        inner->setFocus(false);
    page->forceActiveFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return d.shownFocusFrames().isEmpty(); });
}

QObject *tst_KeyboardFocus::viewModelOf(const QString &host)
{
    return m_d->viewModelOf(host);
}

QString tst_KeyboardFocus::stopName(QQuickItem *item) const
{
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
            if (!at->objectName().isEmpty() && at->objectName() != QLatin1String("input"))
                return at->objectName();
        }
    }
    const QString name = AppDriver::accessibleName(item);
    return name.isEmpty() ? item->objectName() : name;
}

bool tst_KeyboardFocus::focusByKeyboard(const QString &objectName)
{
    QQuickItem *item = m_d->named(objectName);
    if (!item)
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    return item->hasActiveFocus();
}

bool tst_KeyboardFocus::setUpRow(const QString &setUp)
{
    if (setUp.startsWith(u'='))
        return focusByKeyboard(setUp.mid(1));
    if (setUp.contains(u':')) {
        QObject *model = viewModelOf(setUp.section(u':', 0, 0));
        return model && model->setProperty(qPrintable(setUp.section(u':', 1)), true);
    }
    if (!focusByKeyboard(setUp))
        return false;
    m_d->press(Qt::Key_Return);
    return true;
}

QObject *tst_KeyboardFocus::overlayUp() const
{
    QQuickItem *content = m_d->find([](QQuickItem *item) {
        auto *overlay = item->property("overlay").value<QObject *>();
        return overlay && overlay->property("opened").toBool() &&
               !overlay->property("isComing").toBool();
    });
    return content ? content->property("overlay").value<QObject *>() : nullptr;
}

QObject *tst_KeyboardFocus::overlayComing() const
{
    QQuickItem *content = m_d->find([](QQuickItem *item) {
        auto *overlay = item->property("overlay").value<QObject *>();
        return overlay && overlay->property("isComing").toBool();
    });
    return content ? content->property("overlay").value<QObject *>() : nullptr;
}

bool tst_KeyboardFocus::overlayHolds(QObject *overlay, QQuickItem *item)
{
    auto *content = overlay->property("contentItem").value<QQuickItem *>();
    return content && item && (item == content || content->isAncestorOf(item));
}

void tst_KeyboardFocus::tabInReadingOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    // An overlay opened first by a view model's flag ("host:property"), whose controls Tab
    // then goes round.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("stops");

    const QVariantMap editor{{"viewType", "createInvoice"}};
    const QVariantMap preview{{"invoice", "@invoice"}};
    const QStringList tabs{"Invoices", "Estimates", "Reports", "Settings"};
    // Each list: the Tab stops from the top of the screen down, left to right on a line;
    // a list is one stop at its first row in view, and then that row's own controls.
    QTest::newRow("invoices") << "TabBarView" << QVariantMap{} << "tab:Invoices"
                              << ""
                              << QStringList{"All",    "Paid",
                                             "Unpaid", "Brightwater Cafe, USD",
                                             "Unpaid", "Create Invoice"} +
                                     tabs;
    QTest::newRow("estimates") << "TabBarView" << QVariantMap{} << "tab:Estimates"
                               << "" << QStringList{"Create estimate"} + tabs;
    QTest::newRow("reports") << "TabBarView" << QVariantMap{} << "tab:Reports"
                             << "" << QStringList{"Time period", "Currency"} + tabs;
    QTest::newRow("settings") << "TabBarView" << QVariantMap{} << "tab:Settings"
                              << ""
                              << QStringList{"Business profile", "Clients",
                                             "Items & services", "Rate app",
                                             "Share app",        "Contact us",
                                             "Terms of use",     "Privacy policy"} +
                                     tabs;
    QTest::newRow("editor") << "CreateInvoiceView" << editor << ""
                            << ""
                            << QStringList{"Back",
                                           "invoiceNumberField",
                                           "Invoice date",
                                           "Due date",
                                           "Currency",
                                           "freeFieldField",
                                           "From",
                                           "Bill to",
                                           "Add item&service",
                                           "Discount and tax",
                                           "Create Invoice"};
    QTest::newRow("preview") << "PreviewView" << preview << ""
                             << "" << QStringList{"Back",  "Preview", "Unpaid", "Send invoice",
                                                  "Share", "Edit",    "Delete"};
    QTest::newRow("clients") << "ClientsListView" << QVariantMap{{"viewType", "editClient"}} << ""
                             << ""
                             << QStringList{"Back", "Brightwater Cafe", "Edit client",
                                            "Delete client", "Add new client"};
    QTest::newRow("catalogue") << "ItemsServicesListView"
                               << QVariantMap{{"viewType", "editItemsOrServices"}} << ""
                               << "" << QStringList{"Back", "Items",  "Services",    "Oak shelf",
                                                    "Edit", "Delete", "Add new item"};
    QTest::newRow("client form") << "AddNewClientView" << QVariantMap{} << ""
                                 << "" << QStringList{"Back",         "field:clientName",
                                                      "field:email",  "field:phoneNumber",
                                                      "field:fax",    "field:bankDetails",
                                                      "More details", "Add new client"};
    QTest::newRow("item form") << "AddNewItemServiceView" << QVariantMap{} << ""
                               << "" << QStringList{"Back",     "nameField",     "priceField",
                                                    "Currency", "quantityField", "Discount",
                                                    "taxField", "Add new item"};
    QTest::newRow("profile") << "BusinessProfileView" << QVariantMap{{"stateView", "editing"}} << ""
                             << ""
                             << QStringList{"Back",
                                            "Add a logo",
                                            "field:ownerName",
                                            "field:mail",
                                            "field:phoneNumber",
                                            "field:bankDetails",
                                            "More details",
                                            "Save"};
    QTest::newRow("delete confirmation") << "PreviewView" << preview << ""
                                         << ":isShowDeleteAlert" << QStringList{"Cancel", "Delete"};
    // The currencies are one stop, at the invoice's currency; the sheet's Close is the other.
    QTest::newRow("editor currency sheet")
        << "CreateInvoiceView" << editor << ""
        << ":sholdShowCurrencyPicker" << QStringList{"Close", Currencies::all().first()};
    // The calendar opens on the month of the period, this month; its days are one stop, at
    // the period's first day: today.
    const QStringList calendar{"Previous month", "Next month",
                               QLocale(QLocale::English, QLocale::UnitedStates)
                                   .toString(QDate::currentDate(), QLocale::LongFormat)};
    QTest::newRow("calendar") << "TabBarView" << QVariantMap{} << "tab:Reports"
                              << "TabBarView:showCalendar" << calendar;
}

void tst_KeyboardFocus::tabInReadingOrder()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, setUp);
    QFETCH(QStringList, stops);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QQuickItem *overlayContent = nullptr;
    if (!setUp.isEmpty()) {
        QObject *model = viewModelOf(setUp.section(u':', 0, 0));
        QVERIFY(model);
        QVERIFY(model->setProperty(qPrintable(setUp.section(u':', 1)), true));
        QTRY_VERIFY((overlayContent = d.find([](QQuickItem *item) {
            auto *overlay = item->property("overlay").value<QObject *>();
            return overlay && overlay->property("opened").toBool();
        })));
    }

    // The screen shows every stop before the keyboard goes round it (a list makes its rows a
    // moment after its documents are stored, and a row fading in takes neither a click nor the
    // focus until it is drawn whole).
    for (const QString &stop : std::as_const(stops)) {
        QVERIFY2(QTest::qWaitFor([&] {
                     QQuickItem *item = d.findAccessible(stop);
                     if (!item)
                         item = d.findNamed(stop);
                     return item != nullptr && item->isEnabled();
                 }),
                 qPrintable(QStringLiteral("\"%1\" is not shown").arg(stop)));
    }

    // Forward from the top of the screen, once round and back to the first.
    QStringList reached;
    QList<QQuickItem *> items;
    for (int presses = 0; presses < 200; ++presses) {
        d.press(Qt::Key_Tab);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        if (!items.isEmpty() && focused == items.first())
            break;
        if (!focused->inherits("QQuickTextInput")) {
            QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
            QCOMPARE(d.shownFocusFrames().size(), 1);
        } else {
            QVERIFY(d.shownFocusFrames().isEmpty());
        }
        reached.append(stopName(focused));
        items.append(focused);
    }
    if (stops.isEmpty())
        qWarning("%s", qPrintable(reached.join(QStringLiteral(" | "))));
    QCOMPARE(reached, stops);

    // Every control shown on the screen (or in the overlay) is among them; of a list, the
    // rows in view are reached by Up and Down instead.
    QStringList missed;
    const auto reachedInside = [&](QQuickItem *outer) {
        return std::any_of(items.begin(), items.end(), [&](QQuickItem *stop) {
            return stop == outer || outer->isAncestorOf(stop);
        });
    };
    d.find(
        [&](QQuickItem *item) {
            const bool isControl =
                item->inherits("QQuickAbstractButton") || item->activeFocusOnTab();
            if (!isControl || !AppDriver::isShown(item) || !item->isEnabled() ||
                item->inherits("QQuickFlickable"))
                return false;
            QQuickItem *row = nullptr;
            if (KeyboardFocus::listOf(item, &row) && !reachedInside(row))
                return false;
            if (!overlayContent && [&] {
                    for (QQuickItem *at = item; at; at = at->parentItem())
                        if (at->inherits("QQuickPopupItem"))
                            return true;
                    return false;
                }())
                return false;
            // A control's own parts (a text field's clear button, which shows while the
            // field has active focus and fades as it leaves) count with it.
            const auto holds = [&](QQuickItem *stop) {
                QQuickItem *control = stop;
                if (stop->inherits("QQuickTextInput") || stop->inherits("QQuickTextEdit")) {
                    for (QQuickItem *at = stop->parentItem(); at; at = at->parentItem()) {
                        if (!at->objectName().isEmpty() &&
                            at->objectName() != QLatin1String("input")) {
                            control = at;
                            break;
                        }
                    }
                }
                return control->isAncestorOf(item);
            };
            if (!reachedInside(item) && !std::any_of(items.begin(), items.end(), holds))
                missed.append(AppDriver::describe(item));
            return false;
        },
        overlayContent ? overlayContent
                       : (screen == Coordinator::tabBarViewId() ? nullptr : d.currentPage()));
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));

    // Backward, the same stops in the opposite order.
    QStringList back;
    for (int presses = 0; presses < stops.size(); ++presses) {
        d.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        back.append(stopName(focused));
    }
    QStringList reversed = stops;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(back, reversed);
    QVERIFY(!d.grab(QStringLiteral("tab-%1").arg(
                        QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')))
                 .isEmpty());
}

void tst_KeyboardFocus::noFocusFrameAfterAClick_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("control");
    // Whether the click gives it active focus (a button does; a tapped area does not).
    QTest::addColumn<bool>("takesFocusOnClick");

    const QVariantMap editor{{"viewType", "createInvoice"}};
    QTest::newRow("segment") << "TabBarView" << QVariantMap{} << "tab:Invoices"
                             << "segment_1" << true;
    QTest::newRow("tab") << "TabBarView" << QVariantMap{} << "tab:Invoices"
                         << "tab:Invoices" << true;
    QTest::newRow("details toggle") << "AddNewClientView" << QVariantMap{} << ""
                                    << "toggle" << true;
    QTest::newRow("panel handle") << "CreateInvoiceView" << editor << ""
                                  << "handleStrip" << false;
}

// A control clicked shows no focus frame; the same control reached by the keyboard does.
void tst_KeyboardFocus::noFocusFrameAfterAClick()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, control);
    QFETCH(bool, takesFocusOnClick);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QQuickItem *item = d.named(control);
    QVERIFY(item);
    DRIVE(d, d.click(item));
    if (takesFocusOnClick)
        DRIVE(d, d.waitForActiveFocus(item));
    // Once the window has drawn what the click changed, no focus frame shows.
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    m_window->update();
    QVERIFY(frames.wait());
    QVERIFY(d.shownFocusFrames().isEmpty());
    if (takesFocusOnClick) {
        d.press(Qt::Key_Tab);
        d.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(m_window->activeFocusItem(), item);
    } else {
        DRIVE(d, d.keyToNamed(control));
    }
    QTRY_VERIFY(d.shownFocusFrameOf(item));
    QCOMPARE(d.shownFocusFrames().size(), 1);
}

namespace {

// What pressing a control did: the screen on top ("top"), a view model's property
// ("property", of the host item's view model or the page's; "changed" from what it was), a
// named item's own property ("item"), or an overlay up ("overlay").
struct Effect
{
    QString kind;
    QString host;
    QString name;
    QString value;
};

QString keyName(Qt::Key key)
{
    return key == Qt::Key_Space    ? QStringLiteral("Space")
           : key == Qt::Key_Return ? QStringLiteral("Return")
                                   : QStringLiteral("keypad Enter");
}

} // namespace

void tst_KeyboardFocus::keysPressEachKind_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    // Opened first: a view model's flag ("host:property"), or a control pressed with Return.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("effect");

    const QVariantMap editor{{"viewType", "createInvoice"}};
    const QVariantMap preview{{"invoice", "@invoice"}};
    struct Kind
    {
        const char *tag;
        QString screen;
        QVariantMap arguments;
        QString tab;
        QString setUp;
        QString control;
        QStringList effect;
    };
    const QList<Kind> kinds = {
        {"main button",
         "TabBarView",
         {},
         "tab:Invoices",
         "",
         "createInvoiceButton",
         {"top", "", "CreateInvoiceView", ""}},
        {"circle button",
         "CreateInvoiceView",
         editor,
         "",
         "",
         "backButton",
         {"top", "", "TabBarView", ""}},
        {"disclosure row",
         "CreateInvoiceView",
         editor,
         "",
         "",
         "currencyRow",
         {"property", "", "sholdShowCurrencyPicker", "true"}},
        {"add button",
         "CreateInvoiceView",
         editor,
         "",
         "",
         "addItemButton",
         {"top", "", "ItemsServicesListView", ""}},
        {"segment",
         "TabBarView",
         {},
         "tab:Invoices",
         "",
         "segment_2",
         {"property", "InvoicesView", "invoiceSelection", "Unpaid"}},
        {"tab",
         "TabBarView",
         {},
         "tab:Invoices",
         "",
         "tab:Estimates",
         {"property", "TabBarView", "selectedIndex", "1"}},
        {"settings row",
         "TabBarView",
         {},
         "tab:Settings",
         "",
         "row:profile",
         {"top", "", "BusinessProfileView", ""}},
        {"list row",
         "TabBarView",
         {},
         "tab:Invoices",
         "",
         "documentRow_0",
         {"top", "", "PreviewView", ""}},
        {"paid capsule",
         "PreviewView",
         preview,
         "",
         "",
         "paidCapsule",
         {"overlay", "", "paidMenu", ""}},
        {"menu entry",
         "PreviewView",
         preview,
         "",
         "paidCapsule",
         "paidEntry",
         {"property", "", "isPaid", "true"}},
        {"radio row",
         "CreateInvoiceView",
         editor,
         "",
         ":sholdShowCurrencyPicker",
         "currency_EUR",
         {"property", "", "currency", "EUR"}},
        {"alert button",
         "PreviewView",
         preview,
         "",
         ":isShowDeleteAlert",
         "alertCancel",
         {"property", "", "isShowDeleteAlert", "false"}},
        {"details toggle",
         "AddNewClientView",
         {},
         "",
         "",
         "toggle",
         {"item", "section", "isExpanded", "true"}},
        {"discount button",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "discountTypeButton",
         {"property", "", "isDiscountPopShow", "true"}},
        {"panel handle",
         "CreateInvoiceView",
         editor,
         "",
         "",
         "handleStrip",
         {"property", "", "isPresenterDiskont", "true"}},
        {"calendar day",
         "TabBarView",
         {},
         "tab:Reports",
         "TabBarView:showCalendar",
         QStringLiteral("day_%1").arg(QDate::currentDate().day()),
         {"changed", "TabBarView", "dateRange", ""}},
    };
    for (const Kind &kind : kinds) {
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::addRow("%s, %s", kind.tag, qPrintable(keyName(key)))
                << kind.screen << kind.arguments << kind.tab << kind.setUp << kind.control
                << int(key) << kind.effect;
    }
}

// Each kind of control, with active focus: Space, Return and keypad Enter press it.
void tst_KeyboardFocus::keysPressEachKind()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, setUp);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QStringList, effect);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    if (setUp.contains(u':')) {
        QObject *model = viewModelOf(setUp.section(u':', 0, 0));
        QVERIFY(model);
        QVERIFY(model->setProperty(qPrintable(setUp.section(u':', 1)), true));
    } else if (!setUp.isEmpty()) {
        QVERIFY(focusByKeyboard(setUp));
        d.press(Qt::Key_Return);
    }
    QVERIFY2(d.named(control), qPrintable(d.lastError()));
    // An overlay takes focus once it has come.
    QTRY_VERIFY(AppDriver::isShown(d.findNamed(control)) && d.findNamed(control)->isEnabled());
    QQuickItem *item = d.findNamed(control);
    QObject *model = effect.at(0) == QLatin1String("item") ? d.findNamed(effect.at(1))
                                                           : viewModelOf(effect.at(1));
    const QVariant before = model ? model->property(qPrintable(effect.at(2))) : QVariant();
    QVERIFY(focusByKeyboard(control));
    QTRY_VERIFY(d.shownFocusFrameOf(item));
    d.press(Qt::Key(key));
    if (effect.at(0) == QLatin1String("top")) {
        DRIVE(d, d.waitForTop(effect.at(2)));
    } else if (effect.at(0) == QLatin1String("overlay")) {
        QTRY_VERIFY(d.overlayNamed(effect.at(2)));
    } else if (effect.at(0) == QLatin1String("changed")) {
        QVERIFY(model);
        QTRY_VERIFY(model->property(qPrintable(effect.at(2))) != before);
    } else {
        QVERIFY(model);
        QTRY_COMPARE(model->property(qPrintable(effect.at(2))).toString(), effect.at(3));
    }
}

namespace {

// A menu, a sheet or a list gone through with Up and Down, and what choosing the row with active
// focus does.
struct ChooseRow
{
    const char *tag;
    QString screen;
    QVariantMap arguments;
    QString tab;
    // Opened first: a view model's flag ("host:property"), or a control pressed with Return;
    // or, in a list, the row that has active focus to begin with ("=row").
    QString setUp;
    QStringList keys;
    // Where focus leads, by object name, after each key.
    QStringList stops;
    // "property", host, name, value: the view model's property after the choice; "top", "",
    // screen: the screen on top.
    QStringList effect;
};

QList<ChooseRow> chooseRows()
{
    const QVariantMap editor{{"viewType", "createInvoice"}};
    const QVariantMap preview{{"invoice", "@invoice"}};
    return {
        {"paid menu",
         "PreviewView",
         preview,
         "",
         "paidCapsule",
         // It opens on the invoice's state (Unpaid).
         {"Down", "Up", "Down"},
         {"paidEntry", "unpaidEntry", "paidEntry"},
         {"property", "", "isPaid", "true"}},
        {"discount menu",
         "AddNewItemServiceView",
         {},
         "",
         "discountTypeButton",
         // It opens on the line's type (None).
         {"Down", "Down", "Up"},
         {"discountChoice_Flat amount", "discountChoice_Percentage", "discountChoice_Flat amount"},
         {"property", "", "discountType", "Flat amount"}},
        {"editor currency sheet",
         "CreateInvoiceView",
         editor,
         "",
         ":sholdShowCurrencyPicker",
         // It opens on the invoice's currency (USD).
         {"Down", "Up", "Down"},
         {"currency_EUR", "currency_USD", "currency_EUR"},
         {"property", "", "currency", "EUR"}},
        {"item form currency sheet",
         "AddNewItemServiceView",
         {},
         "",
         "currencyRow",
         // It opens on the line's currency (USD).
         {"Down", "Down", "Up"},
         {"currency_EUR", "currency_GBP", "currency_EUR"},
         {"property", "", "currency", "EUR"}},
        {"invoice list",
         "TabBarView",
         {},
         "tab:Invoices",
         "=documentRow_0",
         {"Down", "Up", "Down"},
         {"documentRow_1", "documentRow_0", "documentRow_1"},
         {"top", "", "PreviewView", ""}},
        {"client list",
         "ClientsListView",
         {{"viewType", "editClient"}},
         "",
         "=clientRow:0",
         {"Down", "Down", "Up"},
         {"clientRow:1", "clientRow:1", "clientRow:0"},
         {"top", "", "AddNewClientView", ""}},
    };
}

} // namespace

void tst_KeyboardFocus::arrowsAndReturnChoose_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QStringList>("effect");

    for (const ChooseRow &row : chooseRows()) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::addRow("%s, %s", row.tag, qPrintable(keyName(key)))
                << row.screen << row.arguments << row.tab << row.setUp << row.keys << row.stops
                << int(key) << row.effect;
    }
}

// Up and Down move through a menu, a sheet or a list, each row with its focus frame in turn; Return
// or keypad Enter chooses the row with active focus.
void tst_KeyboardFocus::arrowsAndReturnChoose()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, setUp);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, stops);
    QFETCH(int, choose);
    QFETCH(QStringList, effect);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QVERIFY(setUpRow(setUp));
    // An overlay takes focus once it has come.
    QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem()->isEnabled());
    if (!setUp.startsWith(u'='))
        QTRY_VERIFY(overlayUp());
    for (int i = 0; i < keys.size(); ++i) {
        d.press(keys.at(i) == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        QVERIFY2(focused->objectName() == stops.at(i),
                 qPrintable(
                     QStringLiteral("after key %1: %2").arg(i).arg(AppDriver::describe(focused))));
        QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
        QCOMPARE(d.shownFocusFrames().size(), 1);
        // Scrolled into view: its whole box inside the window.
        const QRectF box = focused->mapRectToScene(focused->boundingRect());
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(box));
    }
    QObject *model = viewModelOf(effect.at(1));
    d.press(Qt::Key(choose));
    if (effect.at(0) == QLatin1String("top")) {
        DRIVE(d, d.waitForTop(effect.at(2)));
    } else {
        QVERIFY(model);
        QTRY_COMPARE(model->property(qPrintable(effect.at(2))).toString(), effect.at(3));
    }
}

void tst_KeyboardFocus::keysTypedWhileItComes_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QStringList>("effect");
    for (const ChooseRow &row : chooseRows()) {
        if (row.setUp.startsWith(u'='))
            continue;
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::addRow("%s, %s", row.tag, qPrintable(keyName(key)))
                << row.screen << row.arguments << row.setUp << row.keys << int(key) << row.effect;
    }
}

// The owner types on while a menu or sheet is still coming in (Return on what opens it, then
// at once the arrows, Return and Tab): every key reaches it as it comes, in order, and
// chooses what the same keys choose in it when it is up; the Tab after the choice goes on
// from what opened it.
void tst_KeyboardFocus::keysTypedWhileItComes()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, setUp);
    QFETCH(QStringList, keys);
    QFETCH(int, choose);
    QFETCH(QStringList, effect);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, ""), qPrintable(d.lastError()));
    QObject *model = viewModelOf(effect.at(1));
    QVERIFY(model);
    QVERIFY(model->property(qPrintable(effect.at(2))).toString() != effect.at(3));
    if (!setUp.contains(u':'))
        QVERIFY(focusByKeyboard(setUp));
    const QPointer<QQuickItem> before = m_window->activeFocusItem();
    QVERIFY(before);
    QPointer<QObject> overlay;
    {
        // Typed while it comes in, however slow the machine: its animation waits meanwhile.
        const AnimationsHeld held;
        if (setUp.contains(u':'))
            QVERIFY(setUpRow(setUp));
        else
            QTest::keyClick(m_window, Qt::Key_Return);
        overlay = overlayComing();
        QVERIFY2(overlay, "nothing is coming");
        for (const QString &key : keys)
            QTest::keyClick(m_window, key == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(m_window, Qt::Key(choose));
        QTest::keyClick(m_window, Qt::Key_Tab);
        // Chosen and sent away before it had come.
        QVERIFY2(!overlay->property("opened").toBool(), "it came before the keys were typed");
    }
    QTRY_COMPARE(model->property(qPrintable(effect.at(2))).toString(), effect.at(3));
    QTRY_VERIFY(!overlay->property("visible").toBool());
    // Focus went back to what had it, and the Tab moved it on from there.
    QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem() != before);
    QVERIFY(!overlayHolds(overlay, m_window->activeFocusItem()));
    QCOMPARE(KeyboardFocus::instance()->item(), m_window->activeFocusItem());
}

namespace {

// What opens an overlay from the keyboard (Return on it), screen by screen.
struct KeyOpener
{
    const char *tag;
    QString screen;
    QVariantMap arguments;
    QString opener;
};

QList<KeyOpener> keyOpeners()
{
    const QVariantMap editor{{"viewType", "createInvoice"}};
    const QVariantMap preview{{"invoice", "@invoice"}};
    return {
        {"paid menu", "PreviewView", preview, "paidCapsule"},
        {"discount menu", "AddNewItemServiceView", {}, "discountTypeButton"},
        {"item form currency sheet", "AddNewItemServiceView", {}, "currencyRow"},
        {"editor currency sheet", "CreateInvoiceView", editor, "currencyRow"},
        {"invoice date card", "CreateInvoiceView", editor, "invoiceDateRow"},
        {"due date card", "CreateInvoiceView", editor, "dueDateRow"},
    };
}

} // namespace

void tst_KeyboardFocus::focusReturnsAsItGoes_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("then");
    for (const KeyOpener &o : keyOpeners()) {
        for (const QString then : {"Tab", "Shift+Tab", "Return"})
            QTest::addRow("%s, %s", o.tag, qPrintable(then))
                << o.screen << o.arguments << o.opener << then;
    }
}

// An overlay opened from the keyboard and sent away with Escape restores focus to what opened it as
// it starts to go, with its focus frame: the next key at once goes on from there (Tab and Shift+Tab
// to its neighbours, Return opens it again), not from the top of the screen.
void tst_KeyboardFocus::focusReturnsAsItGoes()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, opener);
    QFETCH(QString, then);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, ""), qPrintable(d.lastError()));
    QQuickItem *openerItem = d.named(opener);
    QVERIFY2(openerItem, qPrintable(d.lastError()));
    const Qt::Key key = then == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers =
        then == QLatin1String("Shift+Tab") ? Qt::ShiftModifier : Qt::NoModifier;
    // Where that key leads from the opener with nothing up.
    QPointer<QQuickItem> neighbour;
    if (key == Qt::Key_Tab) {
        QVERIFY(focusByKeyboard(opener));
        d.press(key, modifiers);
        neighbour = m_window->activeFocusItem();
        QVERIFY(neighbour && neighbour != openerItem);
    }

    QVERIFY(focusByKeyboard(opener));
    d.press(Qt::Key_Return);
    QObject *overlay = nullptr;
    QTRY_VERIFY(overlay = overlayUp());
    QTest::keyClick(m_window, Qt::Key_Escape);
    // At once, while it goes.
    QCOMPARE(m_window->activeFocusItem(), openerItem);
    QCOMPARE(KeyboardFocus::instance()->item(), openerItem);
    QTest::keyClick(m_window, key, modifiers);
    if (key == Qt::Key_Tab) {
        QCOMPARE(m_window->activeFocusItem(), neighbour.data());
        // A text field shows its own capsule instead of the focus frame.
        if (!neighbour->inherits("QQuickTextInput"))
            QTRY_VERIFY2(d.shownFocusFrameOf(neighbour),
                         qPrintable(AppDriver::describe(neighbour)));
        // Once it has gone, focus is still where it went.
        QTRY_VERIFY(!overlay->property("visible").toBool());
        QCOMPARE(m_window->activeFocusItem(), neighbour.data());
    } else {
        QTRY_VERIFY2(overlayUp() == overlay, "it did not open again");
        QTRY_VERIFY(overlay->property("visible").toBool());
        QTRY_VERIFY2(overlayHolds(overlay, m_window->activeFocusItem()),
                     qPrintable(AppDriver::describe(m_window->activeFocusItem())));
    }
}

void tst_KeyboardFocus::noFocusFrameAfterClicksFollowingTypedKeys_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("keys");
    // The keys typed after Return; "Down held over" is pressed before Return comes up (which
    // opens it) and let go of while it comes, as a quick hand types.
    const QList<QPair<const char *, QStringList>> typed = {
        {"Down, Escape", {"Down", "Escape"}},
        {"Tab, Up, Escape", {"Tab", "Up", "Escape"}},
        {"Escape held over", {"Escape", "Down"}},
        {"Down held over", {"Down held over"}},
        {"Down held over, Escape", {"Down held over", "Escape"}},
    };
    for (const KeyOpener &o : keyOpeners()) {
        for (const auto &[tag, keys] : typed)
            QTest::addRow("%s, %s", o.tag, tag) << o.screen << o.arguments << o.opener << keys;
    }
}

// Keys typed while an overlay opened from the keyboard still comes, and then clicks: what
// a click gives active focus to shows no focus frame (the keyboard's moves ended with their keys).
void tst_KeyboardFocus::noFocusFrameAfterClicksFollowingTypedKeys()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, opener);
    QFETCH(QStringList, keys);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, ""), qPrintable(d.lastError()));
    QVERIFY(focusByKeyboard(opener));
    QPointer<QObject> overlay;
    {
        const AnimationsHeld held;
        const bool heldOver = keys.first() == QLatin1String("Down held over");
        QTest::keyPress(m_window, Qt::Key_Return);
        if (heldOver)
            QTest::keyPress(m_window, Qt::Key_Down);
        QTest::keyRelease(m_window, Qt::Key_Return);
        overlay = overlayComing();
        QVERIFY2(overlay, "nothing is coming");
        if (heldOver)
            QTest::keyRelease(m_window, Qt::Key_Down);
        for (const QString &key : keys.mid(heldOver ? 1 : 0)) {
            QTest::keyClick(m_window, key == QLatin1String("Down")  ? Qt::Key_Down
                                      : key == QLatin1String("Up")  ? Qt::Key_Up
                                      : key == QLatin1String("Tab") ? Qt::Key_Tab
                                                                    : Qt::Key_Escape);
        }
    }
    // Focus has reached it; if it is still up, it is sent away.
    QTRY_VERIFY(!overlay->property("isComing").toBool());
    if (overlay->property("visible").toBool() && !overlay->property("isGoing").toBool())
        QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!overlay->property("visible").toBool());
    // A click on what opened it: the overlay comes with no focus frame anywhere.
    DRIVE(d, d.clickNamed(opener));
    QTRY_VERIFY(overlayUp() == overlay);
    // Its fresh focus is taken as it becomes visible: looked at once it has come.
    QTRY_VERIFY(!overlay->property("isComing").toBool());
    QVERIFY2(d.shownFocusFrames().isEmpty(),
             qPrintable(AppDriver::describe(m_window->activeFocusItem())));
    QCOMPARE(KeyboardFocus::instance()->item(), nullptr);
}

void tst_KeyboardFocus::focusFrameStaysWithActiveFocus_data()
{
    QTest::addColumn<QString>("control");
    // The keys pressed on it, each once what it brought up has come.
    QTest::addColumn<QStringList>("keys");
    // What each key but the last brings up: an overlay by its name, the window's mail alert,
    // or the preview's file dialog. A last step "click Cancel" clicks the file dialog's Cancel
    // instead of a key, and the control gets focus back without its focus frame.
    QTest::addColumn<QStringList>("comes");
    // Whether the invoice has its PDF, with no mail program to hand it to.
    QTest::addColumn<bool>("withPdf");
    // Without its PDF the preview answers each with an alert, answered from the keyboard.
    for (const char *control : {"sendButton", "shareButton"}) {
        for (const char *answer : {"Return", "Escape"})
            QTest::addRow("%s, alert answered by %s", control, answer)
                << control << QStringList{"Return", answer} << QStringList{"previewAlert"} << false;
    }
    // With it, Send asks the mail program, and the window's own "Mail not available" answers;
    // Share opens its menu, and its "Save a copy" the file dialog.
    for (const char *answer : {"Return", "Escape"})
        QTest::addRow("sendButton, no mail program, answered by %s", answer)
            << "sendButton" << QStringList{"Return", answer} << QStringList{"mail alert"} << true;
    QTest::newRow("shareButton, menu left by Escape")
        << "shareButton" << QStringList{"Return", "Escape"} << QStringList{"shareMenu"} << true;
    // The desktop Back cancels the dialog; the preview stays.
    for (const char *answer : {"Escape", "Back"})
        QTest::addRow("shareButton, save a copy, file dialog left by %s", answer)
            << "shareButton" << QStringList{"Return", "Return", answer}
            << QStringList{"shareMenu", "file dialog"} << true;
    // The last input decides: opened by keys, closed by a click.
    QTest::newRow("shareButton, save a copy, file dialog left by a click on Cancel")
        << "shareButton" << QStringList{"Return", "Return", "click Cancel"}
        << QStringList{"shareMenu", "file dialog"} << true;
}

// Used from the keyboard, a control of the preview keeps active focus and its focus frame once what
// its keys brought up has gone.
void tst_KeyboardFocus::focusFrameStaysWithActiveFocus()
{
    QFETCH(QString, control);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, comes);
    QFETCH(bool, withPdf);
    AppDriver &d = *m_d;
    QPointer<InvoiceEntity> listed = m_app.invoice();
    auto *composer = static_cast<DesktopMailComposer *>(ContactSheet::shared().composer());
    const QString program = composer->program();
    QUuid made;
    const auto restore = qScopeGuard([&] {
        composer->setProgram(program);
        m_d->backToTheTabShell();
        if (!made.isNull())
            InvoiceDataBaseService::shared()->deleteInvoice(made);
        m_app.setInvoice(listed);
    });
    if (withPdf) {
        // An invoice whose PDF lies where the program keeps them, and no mail program.
        InvoiceInput input;
        input.id = made = QUuid::createUuid();
        input.client = m_app.client();
        input.number = CoreDataManager::shared()->nextInvoiceNumber(true);
        input.invoiceDate = QDateTime(QDate(2026, 3, 9), QTime(9, 0));
        input.dueDate = input.invoiceDate.addDays(14);
        input.currency = QStringLiteral("USD");
        input.total = 90;
        input.pdfFilePath = FileManagerPDFService().makePDFURL(input.id, false);
        FileManagerPDFService::writeAtomically(input.pdfFilePath,
                                               QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
        InvoiceEntity *stored = InvoiceDataBaseService::shared()->createInvoice(input);
        QVERIFY(stored);
        m_app.setInvoice(stored);
        composer->setProgram(QStringLiteral("/nonexistent/xdg-email"));
    }
    QVERIFY2(show(QStringLiteral("PreviewView"), {{"invoice", "@invoice"}}, ""),
             qPrintable(d.lastError()));
    QQuickItem *item = d.named(control);
    QVERIFY2(item, qPrintable(d.lastError()));
    DRIVE(d, d.keyToNamed(control));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == QLatin1String("click Cancel")) {
            QQuickItem *dialog = d.named(QStringLiteral("fileDialogListView"));
            while (dialog && !dialog->inherits("QQuickPopupItem"))
                dialog = dialog->parentItem();
            QVERIFY(dialog);
            DRIVE(d, d.clickText(QStringLiteral("Cancel"), dialog));
        } else if (keys.at(i) == QLatin1String("Back"))
            d.press(Qt::Key_Left, Qt::AltModifier);
        else
            d.press(keys.at(i) == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        if (i < comes.size() && comes.at(i) == QLatin1String("mail alert"))
            QTRY_VERIFY(ContactSheet::shared().isAlertShown());
        else if (i < comes.size() && comes.at(i) == QLatin1String("file dialog"))
            QTRY_VERIFY(d.findNamed(QStringLiteral("fileDialogListView")));
        else if (i < comes.size())
            QVERIFY2(d.overlayNamed(comes.at(i)), qPrintable(d.lastError()));
        DRIVE(d, d.waitForOverlaysToCome());
    }
    // Whatever came has gone.
    QTRY_VERIFY(!d.find(
        [](QQuickItem *at) { return at->inherits("QQuickPopupItem") && AppDriver::isShown(at); }));
    QTRY_COMPARE(m_window->activeFocusItem(), item);
    if (keys.last().startsWith(QLatin1String("click"))) {
        // Once the dialog has closed and the window has drawn it, no focus frame shows.
        QObject *dialog = nullptr;
        for (QQuickItem *at = item; at && !dialog; at = at->parentItem())
            dialog = at->findChild<QObject *>(QStringLiteral("saveCopyDialog"),
                                              Qt::FindDirectChildrenOnly);
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        m_window->update();
        QVERIFY(frames.wait());
        QVERIFY2(!d.shownFocusFrameOf(item), qPrintable(AppDriver::describe(item)));
        QCOMPARE(KeyboardFocus::instance()->item(), nullptr);
        return;
    }
    QTRY_VERIFY2(d.shownFocusFrameOf(item), qPrintable(AppDriver::describe(item)));
    QCOMPARE(KeyboardFocus::instance()->item(), item);
}

void tst_KeyboardFocus::focusFrameBackWithTheWindow_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("control");
    QTest::newRow("preview's Send") << "PreviewView" << QVariantMap{{"invoice", "@invoice"}} << ""
                                    << "sendButton";
    QTest::newRow("a segment") << "TabBarView" << QVariantMap{} << "tab:Invoices"
                               << "segment_1";
    QTest::newRow("a line's row") << "AddNewItemServiceView" << QVariantMap{} << ""
                                  << "discountTypeButton";
}

// The window left for another program (the mail program Send opens) and come back to: the
// control the keyboard was on has active focus and its focus frame again.
void tst_KeyboardFocus::focusFrameBackWithTheWindow()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, control);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QQuickItem *item = d.named(control);
    QVERIFY2(item, qPrintable(d.lastError()));
    DRIVE(d, d.keyToNamed(control));
    QTRY_VERIFY(d.shownFocusFrameOf(item));
    {
        // Another program's window takes the keyboard, and gives it back as it goes.
        QWindow other;
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!m_window->isActive());
    }
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
    QTRY_COMPARE(m_window->activeFocusItem(), item);
    QTRY_VERIFY2(d.shownFocusFrameOf(item), qPrintable(AppDriver::describe(item)));
    QCOMPARE(KeyboardFocus::instance()->item(), item);
}

QTEST_MAIN(tst_KeyboardFocus)
#include "tst_keyboardfocus.moc"
