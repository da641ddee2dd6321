#include "../support/AppDriver.h"
#include "AppWindowFixture.h"
#include "BusinessProfileInput.h"
#include "ChooseTemplateInvoiceModel.h"
#include "ClientEntity.h"
#include "ClientInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "ItemServiceEntity.h"
#include "ItemServiceInput.h"
#include "KeyboardFocus.h"
#include "PDFPageImage.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

// The keyboard on the screens themselves, in the real window: the reports page's header and
// rows in reading order, the calendar's days as one stop moved in by the arrows, focus
// back on the control that opened a screen once it is left, the currency sheets' arrows, the
// template chooser's colours as one stop moved in by the arrows, and the focus frames drawn
// whole.
class tst_KeyboardScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void reportsInReadingOrder_data();
    void reportsInReadingOrder();
    void backRestoresFocusToTheOpener_data();
    void backRestoresFocusToTheOpener();
    void currencySheetArrows_data();
    void currencySheetArrows();
    void currencySheetReopensAtTheTop_data();
    void currencySheetReopensAtTheTop();
    void focusFramesAreWhole_data();
    void focusFramesAreWhole();
    void calendarIsOneStop();
    void calendarArrows_data();
    void calendarArrows();
    void calendarOpenedByKeyboard_data();
    void calendarOpenedByKeyboard();
    void calendarNextMonthByKeyboard_data();
    void calendarNextMonthByKeyboard();
    void calendarSpaceHeldTapsOnce();
    void focusGivenBackIsScrolledIntoView();
    void templateColoursAreOneStop();
    void templateColourArrows_data();
    void templateColourArrows();

private:
    bool show(const QString &screen, const QVariantMap &arguments, const QString &tab);
    QObject *viewModelOf(const QString &host);
    // The control with active focus, given it as the keyboard gives it.
    bool focusByKeyboard(QQuickItem *item);
    // The control by its object name, or else by its accessible name.
    QQuickItem *control(const QString &name);
    QString stopName(QQuickItem *item) const;
    QObject *overlayUp() const;
    // The Tab stops of what has active focus, from the next one on, once round.
    QStringList tabRound(Qt::KeyboardModifiers modifiers, QString *failure);
    // Empty when Tab goes round the stops in order, wherever it starts, and Shift+Tab the
    // same way back; else what it did.
    QString goesRound(const QStringList &stops);
    bool openCalendarOn(QDate day);
    // The day inside the calendar's month grid that has active focus ("day_N"), else empty.
    QString calendarDayWithFocus() const;
    // The template chooser of a new invoice of "@client" with one line, on blue.
    bool showTemplateChooser();

    AppWindowFixture m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<AppDriver> m_d;
    QString m_reportRow;
    QPointer<ItemServiceEntity> m_line;
};

void tst_KeyboardScreens::initTestCase()
{
    const QString failed = m_app.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_window = m_app.window();
    m_d = std::make_unique<AppDriver>(m_window,
                                      QStringLiteral(QUORVEL_ARTIFACTS_DIR "/keyboard-screens"));
    DRIVE(*m_d, m_d->waitForPath({Coordinator::tabBarViewId()}));

    // Two clients, the first with an invoice due today: the reports page shows its row.
    const QString notStored = m_app.storeTwoClients();
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    QVERIFY(m_app.storeListedInvoice(today, today, 120));

    // What the template chooser saves with: the business profile and a line.
    CoreDataManager *store = CoreDataManager::shared();
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Mira Quell Studio");
    profile.email = QStringLiteral("hello@mira.example");
    QVERIFY(store->createOrUpdateBusinessProfile(profile));
    ItemServiceInput line;
    line.name = QStringLiteral("Oak shelf");
    line.price = QStringLiteral("120");
    line.quantity = QStringLiteral("1");
    QVERIFY(m_line = store->createItemService(line));
}

void tst_KeyboardScreens::cleanupTestCase()
{
    m_d.reset();
    m_app.stop();
}

// Every row ends on the tab shell with nothing up, the first tab shown.
void tst_KeyboardScreens::cleanup()
{
    m_d->backToTheTabShell();
    if (QObject *shell = viewModelOf(QStringLiteral("TabBarView")))
        shell->setProperty("selectedIndex", 0);
}

bool tst_KeyboardScreens::show(const QString &screen, const QVariantMap &arguments,
                               const QString &tab)
{
    AppDriver &d = *m_d;
    if (!d.pushAndShow(screen, m_app.resolved(arguments), tab))
        return false;
    // The page itself with active focus, as it first comes: the page, a focus scope, would
    // give it on to the control focused on it before.
    QQuickItem *page = d.currentPage();
    if (QQuickItem *inner = page->scopedFocusItem())
        inner->setFocus(false);
    page->forceActiveFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return d.shownFocusFrames().isEmpty(); });
}

QObject *tst_KeyboardScreens::viewModelOf(const QString &host)
{
    return m_d->viewModelOf(host);
}

bool tst_KeyboardScreens::focusByKeyboard(QQuickItem *item)
{
    if (!item)
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    return item->hasActiveFocus();
}

QQuickItem *tst_KeyboardScreens::control(const QString &name)
{
    if (QQuickItem *item = m_d->findNamed(name))
        return item;
    return m_d->accessible(name);
}

QString tst_KeyboardScreens::stopName(QQuickItem *item) const
{
    // An item with no name of its own inside a named control (the page a view hands
    // focus to) is that control's stop.
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        const QString name = at->objectName();
        if (!name.isEmpty())
            return name;
        if (!AppDriver::accessibleName(at).isEmpty())
            return AppDriver::accessibleName(at);
    }
    return {};
}

QObject *tst_KeyboardScreens::overlayUp() const
{
    QQuickItem *content = m_d->find([](QQuickItem *item) {
        auto *overlay = item->property("overlay").value<QObject *>();
        return overlay && overlay->property("opened").toBool() &&
               !overlay->property("isComing").toBool();
    });
    return content ? content->property("overlay").value<QObject *>() : nullptr;
}

QStringList tst_KeyboardScreens::tabRound(Qt::KeyboardModifiers modifiers, QString *failure)
{
    QStringList reached;
    QList<QQuickItem *> items;
    for (int presses = 0; presses < 60; ++presses) {
        m_d->press(Qt::Key_Tab, modifiers);
        QQuickItem *focused = m_window->activeFocusItem();
        if (!focused) {
            *failure = QStringLiteral("nothing has active focus");
            break;
        }
        if (!items.isEmpty() && focused == items.first())
            break;
        if (!QTest::qWaitFor([&] { return m_d->shownFocusFrameOf(focused) != nullptr; })) {
            *failure = QStringLiteral("no focus frame on %1").arg(AppDriver::describe(focused));
            break;
        }
        reached.append(stopName(focused));
        items.append(focused);
    }
    return reached;
}

QString tst_KeyboardScreens::goesRound(const QStringList &stops)
{
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QString failure;
        QStringList reached = tabRound(modifiers, &failure);
        if (!failure.isEmpty())
            return failure;
        QStringList expected = stops;
        if (modifiers == Qt::ShiftModifier)
            std::reverse(expected.begin(), expected.end());
        const qsizetype first = reached.indexOf(expected.first());
        if (first >= 0)
            std::rotate(reached.begin(), reached.begin() + first, reached.end());
        if (reached != expected)
            return QStringLiteral("%1 reached %2")
                .arg(modifiers == Qt::ShiftModifier ? "Shift+Tab" : "Tab",
                     reached.join(QStringLiteral(" | ")));
    }
    return {};
}

void tst_KeyboardScreens::reportsInReadingOrder_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("stops");
    const QStringList forward{"periodField",   "currencyButton", "clientRow_0", "tab:Invoices",
                              "tab:Estimates", "tab:Reports",    "tab:Settings"};
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QTest::newRow("Tab") << int(Qt::NoModifier) << forward;
    QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << backward;
}

// With a client's row under the focus frame, Tab goes from the period to the currency, to the row,
// to the tabs; Shift+Tab the same way back.
void tst_KeyboardScreens::reportsInReadingOrder()
{
    QFETCH(int, modifiers);
    QFETCH(QStringList, stops);
    AppDriver &d = *m_d;
    QVERIFY2(show(Coordinator::tabBarViewId(), {}, QStringLiteral("tab:Reports")),
             qPrintable(d.lastError()));
    QVERIFY2(d.named(QStringLiteral("clientRow_0")), qPrintable(d.lastError()));
    QString failure;
    QStringList reached = tabRound(Qt::KeyboardModifiers(modifiers), &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Once round, wherever it started.
    const qsizetype first = reached.indexOf(stops.first());
    QVERIFY2(first >= 0, qPrintable(reached.join(QStringLiteral(" | "))));
    std::rotate(reached.begin(), reached.begin() + first, reached.end());
    QVERIFY2(reached == stops, qPrintable(reached.join(QStringLiteral(" | "))));
}

void tst_KeyboardScreens::backRestoresFocusToTheOpener_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<bool>("byKeyboard");
    // "Alt+Left", "mouse Back", "back button" (Return on the screen's own), "save" (the
    // client form filled in and saved), "choose" (Return on a client of the list).
    QTest::addColumn<QString>("back");

    struct Push
    {
        const char *tag;
        QString screen;
        QVariantMap arguments;
        QString tab;
        QString opener;
        QString pushed;
        // How else the screen is left, besides the back actions.
        QString done;
    };
    const QVariantMap clients{{"viewType", "editClient"}};
    const QVariantMap editor{{"viewType", "createInvoice"}};
    const QList<Push> pushes = {
        {"settings, clients", "TabBarView", {}, "tab:Settings", "Clients", "ClientsListView", ""},
        {"settings, business profile",
         "TabBarView",
         {},
         "tab:Settings",
         "Business profile",
         "BusinessProfileView",
         ""},
        {"settings, items",
         "TabBarView",
         {},
         "tab:Settings",
         "Items & services",
         "ItemsServicesListView",
         ""},
        {"invoice row", "TabBarView", {}, "tab:Invoices", "documentRow_0", "PreviewView", ""},
        {"reports row",
         "TabBarView",
         {},
         "tab:Reports",
         "clientRow_0",
         "ClientInvoicesListView",
         ""},
        {"clients, add new client", "ClientsListView", clients, "", "addNewClientButton",
         "AddNewClientView", "save"},
        {"editor, bill to", "CreateInvoiceView", editor, "", "billToRow", "ClientsListView",
         "choose"},
    };
    for (const Push &p : pushes) {
        QStringList backs{"Alt+Left", "mouse Back", "back button"};
        if (!p.done.isEmpty())
            backs.append(p.done);
        for (const QString &back : backs) {
            QTest::addRow("%s, keys, %s", p.tag, qPrintable(back))
                << p.screen << p.arguments << p.tab << p.opener << p.pushed << true << back;
        }
        QTest::addRow("%s, clicked, Alt+Left", p.tag)
            << p.screen << p.arguments << p.tab << p.opener << p.pushed << false
            << QStringLiteral("Alt+Left");
        if (!p.done.isEmpty())
            QTest::addRow("%s, clicked, %s", p.tag, qPrintable(p.done))
                << p.screen << p.arguments << p.tab << p.opener << p.pushed << false << p.done;
    }
}

// A screen opened from a row and left (by the desktop Back, its own back button, or saving)
// restores focus to that row: with its focus frame when the keyboard had opened it, and Tab goes on
// from there.
void tst_KeyboardScreens::backRestoresFocusToTheOpener()
{
    QFETCH(QString, screen);
    QFETCH(QString, tab);
    QFETCH(QString, opener);
    QFETCH(QString, pushed);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, back);
    AppDriver &d = *m_d;
    const QVariantMap arguments = screen == QLatin1String("ClientsListView")
                                      ? QVariantMap{{"viewType", "editClient"}}
                                      : QVariantMap{};
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QPointer<QQuickItem> openerItem = control(opener);
    QVERIFY2(openerItem, qPrintable(d.lastError()));
    // Where Tab leads from the opener with nothing pushed.
    QVERIFY(focusByKeyboard(openerItem));
    d.press(Qt::Key_Tab);
    const QPointer<QQuickItem> neighbour = m_window->activeFocusItem();
    QVERIFY(neighbour && neighbour != openerItem);
    const QString neighbourName = stopName(neighbour);

    if (byKeyboard) {
        QVERIFY(focusByKeyboard(openerItem));
        QTRY_VERIFY(d.shownFocusFrameOf(openerItem));
        d.press(Qt::Key_Return);
    } else {
        QVERIFY(d.click(openerItem));
    }
    DRIVE(d, d.waitForTop(pushed));
    QVERIFY(d.settle());

    if (back == QLatin1String("Alt+Left")) {
        d.desktopBack(AppDriver::Back::altLeft);
    } else if (back == QLatin1String("mouse Back")) {
        d.desktopBack(AppDriver::Back::mouseButton);
    } else if (back == QLatin1String("back button")) {
        QQuickItem *button = d.accessible(QStringLiteral("Back"), d.currentPage());
        QVERIFY2(focusByKeyboard(button), qPrintable(d.lastError()));
        d.press(Qt::Key_Return);
    } else if (back == QLatin1String("choose")) {
        QVERIFY2(focusByKeyboard(d.named(QStringLiteral("clientRow:0"), d.currentPage())),
                 qPrintable(d.lastError()));
        d.press(Qt::Key_Return);
    } else {
        DRIVE(d, d.typeNamed(QStringLiteral("field:clientName"), QStringLiteral("Heron Mills")));
        DRIVE(d,
              d.typeNamed(QStringLiteral("field:email"), QStringLiteral("office@heron.example")));
        QQuickItem *save = d.named(QStringLiteral("mainButton"), d.currentPage());
        QVERIFY2(focusByKeyboard(save), qPrintable(d.lastError()));
        d.press(Qt::Key_Return);
    }
    DRIVE(d, d.waitForTop(screen));
    QVERIFY(d.settle());

    // The opener, or the row made anew in its place (the reports page makes its rows anew as
    // it comes back into view).
    QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem() == control(opener));
    QQuickItem *focused = m_window->activeFocusItem();
    if (byKeyboard) {
        QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
        QCOMPARE(d.shownFocusFrames().size(), 1);
    } else {
        QVERIFY(d.shownFocusFrames().isEmpty());
    }
    d.press(Qt::Key_Tab);
    QVERIFY(m_window->activeFocusItem());
    QCOMPARE(stopName(m_window->activeFocusItem()), neighbourName);
}

namespace {

// The three currency sheets: the screen, and the control that opens its sheet.
struct CurrencySheet
{
    const char *tag;
    QString screen;
    QVariantMap arguments;
    QString tab;
    QString opener;
};

QList<CurrencySheet> currencySheets()
{
    return {
        {"reports", "TabBarView", {}, "tab:Reports", "currencyButton"},
        {"editor", "CreateInvoiceView", {{"viewType", "createInvoice"}}, "", "currencyRow"},
        {"item form", "AddNewItemServiceView", {}, "", "currencyRow"},
    };
}

} // namespace

void tst_KeyboardScreens::currencySheetArrows_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("keys");
    // Where focus is after each key.
    QTest::addColumn<QStringList>("stops");

    const QList<CurrencySheet> sheets = currencySheets();
    struct Keys
    {
        const char *tag;
        QStringList keys;
        QStringList stops;
    };
    const QList<Keys> keys = {
        {"first Down", {"Down"}, {"currency_EUR"}},
        {"Down and Up", {"Down", "Down", "Up"}, {"currency_EUR", "currency_GBP", "currency_EUR"}},
        {"Up at the first", {"Up", "Down"}, {"currency_USD", "currency_EUR"}},
        {"Tab to the cross and back",
         {"Tab", "Tab", "Down"},
         {"closeButton", "currency_USD", "currency_EUR"}},
        {"Shift+Tab to the cross", {"Backtab"}, {"closeButton"}},
    };
    for (const CurrencySheet &s : sheets) {
        for (const Keys &k : keys)
            QTest::addRow("%s, %s", s.tag, k.tag)
                << s.screen << s.arguments << s.tab << s.opener << k.keys << k.stops;
    }
}

// A currency sheet opened on USD: Up and Down move among the currencies and stay on them,
// each with its focus frame; the cross is reached by Tab.
void tst_KeyboardScreens::currencySheetArrows()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, opener);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, stops);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QVERIFY2(focusByKeyboard(d.named(opener)), qPrintable(d.lastError()));
    d.press(Qt::Key_Return);
    QObject *sheet = nullptr;
    QTRY_VERIFY(sheet = overlayUp());
    QVERIFY(d.named(QStringLiteral("currency_USD"))->property("isSelected").toBool());
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const QPointer<QQuickItem> before = m_window->activeFocusItem();
        if (key == QLatin1String("Backtab"))
            d.press(Qt::Key_Tab, Qt::ShiftModifier);
        else
            d.press(key == QLatin1String("Tab")    ? Qt::Key_Tab
                    : key == QLatin1String("Down") ? Qt::Key_Down
                                                   : Qt::Key_Up);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        QVERIFY2(focused->objectName() == stops.at(i),
                 qPrintable(QStringLiteral("after %1 key %2: %3")
                                .arg(key)
                                .arg(i)
                                .arg(AppDriver::describe(focused))));
        // Where a key moved focus, with its focus frame.
        if (focused != before) {
            QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
            QCOMPARE(d.shownFocusFrames().size(), 1);
        }
    }
    QCOMPARE(overlayUp(), sheet);
}

void tst_KeyboardScreens::currencySheetReopensAtTheTop_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("opener");
    for (const CurrencySheet &s : currencySheets())
        QTest::newRow(s.tag) << s.screen << s.arguments << s.tab << s.opener;
}

// A currency sheet on USD scrolled down, closed and opened again opens at the top of its
// list, USD first in view with the focus on it.
void tst_KeyboardScreens::currencySheetReopensAtTheTop()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    QFETCH(QString, opener);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    qreal firstScroll = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        QVERIFY2(focusByKeyboard(d.named(opener)), qPrintable(d.lastError()));
        d.press(Qt::Key_Return);
        QTRY_VERIFY(overlayUp());
        QQuickItem *usd = d.named(QStringLiteral("currency_USD"));
        QVERIFY2(usd, qPrintable(d.lastError()));
        QQuickItem *list = usd->parentItem()->parentItem();
        QVERIFY(list && list->inherits("QQuickListView"));
        QTRY_VERIFY(usd->hasActiveFocus());
        QVERIFY(d.settle());
        const qreal scroll = list->property("contentY").toReal();
        // At the top: no more than the first row's margin above USD.
        QVERIFY2(scroll <= list->property("originY").toReal(), qPrintable(QString::number(scroll)));
        if (opening == 1)
            firstScroll = scroll;
        else
            QCOMPARE(scroll, firstScroll);
        // Scrolled down, and put away.
        list->setProperty("contentY", scroll + 400);
        d.press(Qt::Key_Escape);
        QTRY_VERIFY(!overlayUp());
    }
}

void tst_KeyboardScreens::focusFramesAreWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("tab");
    QTest::newRow("client form") << "AddNewClientView" << QVariantMap{} << "";
    QTest::newRow("business profile")
        << "BusinessProfileView" << QVariantMap{{"stateView", "editing"}} << "";
    QTest::newRow("item form") << "AddNewItemServiceView" << QVariantMap{} << "";
    QTest::newRow("editor") << "CreateInvoiceView" << QVariantMap{{"viewType", "createInvoice"}}
                            << "";
    QTest::newRow("clients") << "ClientsListView" << QVariantMap{{"viewType", "editClient"}} << "";
    QTest::newRow("reports") << "TabBarView" << QVariantMap{} << "tab:Reports";
    QTest::newRow("settings") << "TabBarView" << QVariantMap{} << "tab:Settings";
}

// The focus frame on each stop of the screen lies whole inside everything that clips it.
void tst_KeyboardScreens::focusFramesAreWhole()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, tab);
    AppDriver &d = *m_d;
    QVERIFY2(show(screen, arguments, tab), qPrintable(d.lastError()));
    QList<QQuickItem *> seen;
    QStringList cut;
    for (int presses = 0; presses < 60; ++presses) {
        d.press(Qt::Key_Tab);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        if (seen.contains(focused))
            break;
        seen.append(focused);
        if (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))
            continue;
        QQuickItem *frame = nullptr;
        QTRY_VERIFY2((frame = d.shownFocusFrameOf(focused)),
                     qPrintable(AppDriver::describe(focused)));
        // Scrolled into view first.
        QVERIFY(d.settle());
        if (AppDriver::accessibleName(focused) == QLatin1String("More details"))
            d.grab(QStringLiteral("ring-more-details-%1")
                       .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        const QRectF box = frame->mapRectToScene(frame->boundingRect());
        for (QQuickItem *at = frame->parentItem(); at; at = at->parentItem()) {
            if (!at->clip())
                continue;
            const QRectF clip = at->mapRectToScene(at->clipRect());
            if (!clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
                cut.append(
                    QStringLiteral("%1 by %2").arg(stopName(focused), AppDriver::describe(at)));
                break;
            }
        }
    }
    QVERIFY2(seen.size() > 2, "Tab went nowhere");
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

bool tst_KeyboardScreens::openCalendarOn(QDate day)
{
    AppDriver &d = *m_d;
    if (!show(Coordinator::tabBarViewId(), {}, QStringLiteral("tab:Reports")))
        return false;
    // The period is the reports page's; its time period field opens the calendar on it.
    QObject *reports = viewModelOf(QStringLiteral("reportsHeader"));
    if (!reports)
        return false;
    const QDateTime midnight(day, QTime(0, 0));
    reports->setProperty(
        "dateRange", day.isValid() ? QVariant(QVariantMap{{"lower", midnight}, {"upper", midnight}})
                                   : QVariant());
    if (!focusByKeyboard(d.named(QStringLiteral("periodField"))))
        return false;
    d.press(Qt::Key_Return);
    return QTest::qWaitFor([&] { return overlayUp() != nullptr; }) &&
           d.named(QStringLiteral("monthGrid"));
}

// The days of the month are one Tab stop between the month arrows: Tab goes round the
// previous and next month and the days, whichever it starts from.
void tst_KeyboardScreens::calendarIsOneStop()
{
    QVERIFY2(openCalendarOn(QDate::currentDate()), qPrintable(m_d->lastError()));
    // The days at today's, the day the calendar opened on.
    const QString round = goesRound(
        {"previousMonth", "nextMonth", QStringLiteral("day_%1").arg(QDate::currentDate().day())});
    QVERIFY2(round.isEmpty(), qPrintable(round));
}

void tst_KeyboardScreens::calendarArrows_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QDate>("end");
    // March 2025: from Saturday the 1st to Monday the 31st, in weeks from Sunday.
    const auto march = [](int day) { return QDate(2025, 3, day); };
    QTest::newRow("Right") << march(10) << QList<int>{Qt::Key_Right} << march(11);
    QTest::newRow("Left") << march(10) << QList<int>{Qt::Key_Left} << march(9);
    QTest::newRow("Down") << march(10) << QList<int>{Qt::Key_Down} << march(17);
    QTest::newRow("Up") << march(10) << QList<int>{Qt::Key_Up} << march(3);
    QTest::newRow("Right across a week's end")
        << march(15) << QList<int>{Qt::Key_Right} << march(16);
    QTest::newRow("Left at the 1st") << march(1) << QList<int>{Qt::Key_Left} << march(1);
    QTest::newRow("Up in the first week") << march(1) << QList<int>{Qt::Key_Up} << march(1);
    QTest::newRow("Up onto the month before") << march(3) << QList<int>{Qt::Key_Up} << march(1);
    QTest::newRow("Right at the last day") << march(31) << QList<int>{Qt::Key_Right} << march(31);
    QTest::newRow("Down onto the month after")
        << march(27) << QList<int>{Qt::Key_Down} << march(31);
    QTest::newRow("there and back")
        << march(12) << QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}
        << march(12);
}

// The calendar opened on a period: Tab to the days puts focus on its first day, the
// arrows move by a day or a week and stay in the month, the focus frame follows, and Return taps
// the day reached.
void tst_KeyboardScreens::calendarArrows()
{
    QFETCH(QDate, start);
    QFETCH(QList<int>, keys);
    QFETCH(QDate, end);
    AppDriver &d = *m_d;
    QVERIFY2(openCalendarOn(start), qPrintable(d.lastError()));
    DRIVE(d, d.keyToNamed(QStringLiteral("monthGrid")));
    QQuickItem *grid = d.named(QStringLiteral("monthGrid"));
    QVERIFY(grid);
    const auto dayWithActiveFocus = [&] {
        QQuickItem *focused = m_window->activeFocusItem();
        return focused && grid->isAncestorOf(focused) ? focused->objectName() : QString();
    };
    QCOMPARE(dayWithActiveFocus(), QStringLiteral("day_%1").arg(start.day()));
    for (int key : keys)
        d.press(Qt::Key(key));
    QCOMPARE(dayWithActiveFocus(), QStringLiteral("day_%1").arg(end.day()));
    QTRY_VERIFY(d.shownFocusFrameOf(m_window->activeFocusItem()));
    QCOMPARE(d.shownFocusFrames().size(), 1);
    d.grab(
        QStringLiteral("calendar-%1")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u'\'')));

    // Return taps it: from a one-day period on the start, another day makes the period
    // between them, the same day clears it.
    QObject *shell = viewModelOf(QStringLiteral("TabBarView"));
    d.press(Qt::Key_Return);
    const QVariantMap range = shell->property("dateRange").toMap();
    if (end == start) {
        QVERIFY(range.isEmpty());
    } else {
        QCOMPARE(range.value("lower").toDateTime().date(), std::min(start, end));
        QCOMPARE(range.value("upper").toDateTime().date(), std::max(start, end));
    }
}

QString tst_KeyboardScreens::calendarDayWithFocus() const
{
    QQuickItem *grid = m_d->findNamed(QStringLiteral("monthGrid"));
    QQuickItem *focused = m_window->activeFocusItem();
    return grid && focused && grid->isAncestorOf(focused) ? focused->objectName() : QString();
}

void tst_KeyboardScreens::calendarOpenedByKeyboard_data()
{
    QTest::addColumn<QDate>("period");
    QTest::addColumn<QDate>("focused");
    QTest::newRow("a period in another month") << QDate(2025, 3, 10) << QDate(2025, 3, 10);
    // Its first day, not today.
    const QDate today = QDate::currentDate();
    const QDate other = today.addDays(today.day() == 1 ? 1 : -1);
    QTest::newRow("a period this month") << other << other;
}

// Return on the time period opens the calendar with the focus on a day, framed: the period's
// first day.
void tst_KeyboardScreens::calendarOpenedByKeyboard()
{
    QFETCH(QDate, period);
    QFETCH(QDate, focused);
    AppDriver &d = *m_d;
    QVERIFY2(openCalendarOn(period), qPrintable(d.lastError()));
    QTRY_COMPARE(calendarDayWithFocus(), QStringLiteral("day_%1").arg(focused.day()));
    QTRY_VERIFY(d.shownFocusFrameOf(m_window->activeFocusItem()));
    QCOMPARE(d.shownFocusFrames().size(), 1);
}

void tst_KeyboardScreens::calendarNextMonthByKeyboard_data()
{
    QTest::addColumn<QDate>("period");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("focused");
    QTest::newRow("10 March 2025, next month") << QDate(2025, 3, 10) << 1 << QDate(2025, 4, 1);
    QTest::newRow("10 February 2027, next month") << QDate(2027, 2, 10) << 1 << QDate(2027, 3, 1);
    // The same number of weeks, the 1st on another weekday.
    QTest::newRow("January 2025 to February") << QDate(2025, 1, 15) << 1 << QDate(2025, 2, 1);
    QTest::newRow("March 2025, previous month") << QDate(2025, 3, 10) << -1 << QDate(2025, 2, 1);
}

// The calendar moved to another month by its arrow buttons, by keys: Tab on to the days puts
// the focus on the new month's 1st (the period and today lie in other months), framed.
void tst_KeyboardScreens::calendarNextMonthByKeyboard()
{
    QFETCH(QDate, period);
    QFETCH(int, months);
    QFETCH(QDate, focused);
    AppDriver &d = *m_d;
    QVERIFY2(openCalendarOn(period), qPrintable(d.lastError()));
    QVERIFY2(focusByKeyboard(d.named(months > 0 ? QStringLiteral("nextMonth")
                                                : QStringLiteral("previousMonth"))),
             qPrintable(d.lastError()));
    d.press(Qt::Key_Return);
    QTRY_COMPARE(d.named(QStringLiteral("monthTitle"))->property("text").toString(),
                 QLocale(QLocale::English).standaloneMonthName(focused.month()) + u' ' +
                     QString::number(focused.year()));
    DRIVE(d, d.keyToNamed(QStringLiteral("monthGrid")));
    QCOMPARE(calendarDayWithFocus(), QStringLiteral("day_%1").arg(focused.day()));
    QTRY_VERIFY(d.shownFocusFrameOf(m_window->activeFocusItem()));
}

// Space held on a day taps it once, however long the key repeats: a one-day period tapped on
// its day is cleared, and stays so.
void tst_KeyboardScreens::calendarSpaceHeldTapsOnce()
{
    AppDriver &d = *m_d;
    const QDate day(2025, 3, 10);
    QVERIFY2(openCalendarOn(day), qPrintable(d.lastError()));
    DRIVE(d, d.keyToNamed(QStringLiteral("monthGrid")));
    QCOMPARE(calendarDayWithFocus(), QStringLiteral("day_10"));
    QObject *shell = viewModelOf(QStringLiteral("TabBarView"));
    QSignalSpy edits(shell, SIGNAL(dateRangeChanged()));
    QTest::simulateEvent(m_window, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    // The repeats of a held key: a release and a press each, marked as repeats.
    for (int repeat = 0; repeat < 3; ++repeat) {
        QTest::simulateEvent(m_window, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                             true);
        QTest::simulateEvent(m_window, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                             true);
    }
    QTest::simulateEvent(m_window, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         false);
    QCOMPARE(edits.count(), 1);
    QVERIFY(shell->property("dateRange").toMap().isEmpty());
}

// A line chosen in the editor's list: the focus comes back to "Add item&service", framed, and
// the form scrolls it into its shown part, above the totals panel (the new line moved it under).
void tst_KeyboardScreens::focusGivenBackIsScrolledIntoView()
{
    AppDriver &d = *m_d;
    QVERIFY2(show(QStringLiteral("CreateInvoiceView"), {{"viewType", "createInvoice"}}, QString()),
             qPrintable(d.lastError()));
    QQuickItem *form = d.named(QStringLiteral("form"));
    QVERIFY(form);
    QObject *editor = viewModelOf(QStringLiteral("CreateInvoiceView"));
    QVERIFY(editor);
    QVERIFY2(focusByKeyboard(d.named(QStringLiteral("addItemButton"))), qPrintable(d.lastError()));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTop(QStringLiteral("ItemsServicesListView")));
    DRIVE(d, d.keyTo([](QQuickItem *item) { return item->objectName().startsWith("line_"); },
                     QStringLiteral("a line of the list")));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTop(QStringLiteral("CreateInvoiceView")));
    DRIVE(d, d.named(QStringLiteral("line_0")));
    QQuickItem *add = d.named(QStringLiteral("addItemButton"));
    QTRY_VERIFY2(add->hasActiveFocus(),
                 qPrintable(AppDriver::describe(m_window->activeFocusItem())));
    QTRY_VERIFY(d.shownFocusFrameOf(add));
    const qreal shownBottom = form->height() - editor->property("bottomHeight").toReal();
    const auto box = [&] { return add->mapRectToItem(form, add->boundingRect()); };
    QTRY_VERIFY2(box().top() >= 0 && box().bottom() <= shownBottom,
                 qPrintable(QStringLiteral("the button at %1..%2, the form shown to %3")
                                .arg(box().top())
                                .arg(box().bottom())
                                .arg(shownBottom)));
    d.grab(QStringLiteral("focus-given-back-in-view"));
}

bool tst_KeyboardScreens::showTemplateChooser()
{
    ChooseTemplateInvoiceModel model;
    model.id = QUuid::createUuid();
    model.client = m_app.client();
    model.number = QStringLiteral("INV-0042");
    model.invoiceDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    model.dueDate = model.invoiceDate.addDays(14);
    model.currency = QStringLiteral("USD");
    model.subtotal = 120;
    model.total = 120;
    model.itemOrServices = {m_line.data()};
    return show(
        QStringLiteral("ChooseTemplateView"),
        {{"chooseTemplateInvoiceModel", QVariant::fromValue(model)}, {"viewType", "createInvoice"}},
        QString());
}

// The six colours are one Tab stop, at the colour chosen: Tab goes round the header, the
// templates, the colours and Save, whichever way.
void tst_KeyboardScreens::templateColoursAreOneStop()
{
    QVERIFY2(showTemplateChooser(), qPrintable(m_d->lastError()));
    const QString round =
        goesRound({"backButton", "cancelLink", "carousel", "color_blue", "saveButton"});
    QVERIFY2(round.isEmpty(), qPrintable(round));
}

void tst_KeyboardScreens::templateColourArrows_data()
{
    // The colours clicked first, each chosen with no focus frame.
    QTest::addColumn<QStringList>("clicks");
    // The arrows pressed once Tab has entered the colours.
    QTest::addColumn<QList<int>>("keys");
    // The colour chosen, with active focus and the focus frame on it, and saved.
    QTest::addColumn<QString>("colour");
    // In order: green, orange, blue (the first chosen), yellow, purple, mint.
    QTest::newRow("Right") << QStringList{} << QList<int>{Qt::Key_Right} << "yellow";
    QTest::newRow("Left") << QStringList{} << QList<int>{Qt::Key_Left} << "orange";
    QTest::newRow("Down") << QStringList{} << QList<int>{Qt::Key_Down} << "yellow";
    QTest::newRow("Up") << QStringList{} << QList<int>{Qt::Key_Up} << "orange";
    QTest::newRow("Right to the last")
        << QStringList{} << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << "mint";
    QTest::newRow("Right past the last wraps")
        << QStringList{} << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << "green";
    QTest::newRow("Left past the first wraps")
        << QStringList{} << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left} << "mint";
    QTest::newRow("there and back")
        << QStringList{} << QList<int>{Qt::Key_Right, Qt::Key_Left} << "blue";
    QTest::newRow("clicked") << QStringList{"purple"} << QList<int>{} << "purple";
    QTest::newRow("clicked, then Right")
        << QStringList{"green", "purple"} << QList<int>{Qt::Key_Right} << "mint";
}

// The colours as a radio group: a click chooses with no focus frame; Tab enters the group on the
// colour chosen; each arrow chooses the colour before or after (round from the last to the
// first), focus and the focus frame with it; Tab leaves for Save, and the saved invoice's PDF is
// drawn in that colour.
void tst_KeyboardScreens::templateColourArrows()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, keys);
    QFETCH(QString, colour);
    AppDriver &d = *m_d;
    QVERIFY2(showTemplateChooser(), qPrintable(d.lastError()));
    QObject *chooser = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(chooser);
    QCOMPARE(chooser->property("customColor").toString(), QStringLiteral("blue"));
    for (const QString &clicked : clicks) {
        DRIVE(d, d.clickNamed(QStringLiteral("color_") + clicked));
        QTRY_COMPARE(chooser->property("customColor").toString(), clicked);
        QVERIFY(d.settle());
        QVERIFY(d.shownFocusFrames().isEmpty());
    }
    // Tab from the templates enters the colours on the one chosen.
    const QString entered = chooser->property("customColor").toString();
    DRIVE(d, d.keyToNamed(QStringLiteral("carousel")));
    d.press(Qt::Key_Tab);
    QVERIFY(m_window->activeFocusItem());
    QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("color_") + entered);
    for (int key : keys)
        d.press(Qt::Key(key));
    QCOMPARE(chooser->property("customColor").toString(), colour);
    QQuickItem *focused = m_window->activeFocusItem();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), QStringLiteral("color_") + colour);
    QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
    QCOMPARE(d.shownFocusFrames().size(), 1);
    d.grab(QStringLiteral("template-colours-%1")
               .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',')));

    d.press(Qt::Key_Tab);
    QVERIFY(m_window->activeFocusItem());
    QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("saveButton"));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTop(QStringLiteral("PreviewView")));
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(preview);
    auto *invoice = preview->property("invoiceEntity").value<QObject *>();
    QVERIFY(invoice);
    const QString pdf = invoice->property("pdfFilePath").toUrl().toLocalFile();
    const QImage page = PDFPageImage::renderPage(pdf, 0, QSizeF(595, 842), 1).image;
    QVERIFY2(!page.isNull(), qPrintable(pdf));

    // Of the six colours, the one chosen covers the most of the page.
    QHash<QString, int> covered;
    const QVariantList colours = chooser ? chooser->property("colors").toList() : QVariantList();
    QCOMPARE(colours.size(), 6);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor at = page.pixelColor(x, y);
            for (const QVariant &each : colours) {
                const QVariantMap entry = each.toMap();
                const QColor accent = entry.value(QStringLiteral("color")).value<QColor>();
                if (qAbs(at.red() - accent.red()) + qAbs(at.green() - accent.green()) +
                        qAbs(at.blue() - accent.blue()) <
                    12)
                    ++covered[entry.value(QStringLiteral("name")).toString()];
            }
        }
    }
    for (auto it = covered.cbegin(); it != covered.cend(); ++it)
        QVERIFY2(it.key() == colour || it.value() < covered.value(colour),
                 qPrintable(QStringLiteral("%1: %2 pixels, %3: %4")
                                .arg(colour)
                                .arg(covered.value(colour))
                                .arg(it.key())
                                .arg(it.value())));
    QVERIFY(covered.value(colour) > 0);
}

QTEST_MAIN(tst_KeyboardScreens)
#include "tst_keyboardscreens.moc"
