#include "../support/AppDriver.h"
#include "../support/TestAnimationSpeed.h"
#include "AppStorage.h"
#include "AppWindowFixture.h"
#include "ClientEntity.h"
#include "ClientInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "ItemServiceInput.h"
#include "KeyboardFocus.h"
#include "QuorvelApp.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <optional>

// Every overlay of every screen, in the real window: a row per overlay, which closes it once
// by each of its ways of closing. Each is opened as the screen opens it, closed by its
// button, Escape, a press outside (where it closes on one), Alt+Left, the mouse Back button,
// Return or keypad Enter, and opened again. After each close the screen is the same screen
// with the same state; each opening puts the whole overlay inside the window with the
// keyboard inside it.
// Calls `call` each time the signal it is connected to (by name) comes.
class OnSignal : public QObject
{
    Q_OBJECT

public:
    std::function<void()> call;

public slots:
    void fire()
    {
        if (call)
            call();
    }
};

class tst_OverlayKit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyOverlay_data();
    void everyOverlay();
    void doubleClickOnTheOpener_data();
    void doubleClickOnTheOpener();
    void pressBeforeItHasCome_data();
    void pressBeforeItHasCome();
    void dateCardAfterItStartsToGo_data();
    void dateCardAfterItStartsToGo();
    void dateCardAgainAsItGoes_data();
    void dateCardAgainAsItGoes();
    void keypadEnterDoesTheDefaultAction_data();
    void keypadEnterDoesTheDefaultAction();
    void mouseBackAcrossAnOverlay();
    void freshOnEachOpening_data();
    void freshOnEachOpening();
    void keyboardOpensOnTheCurrentEntry_data();
    void keyboardOpensOnTheCurrentEntry();
    void clickAsItGoesReachesTheScreen_data();
    void clickAsItGoesReachesTheScreen();
    void typingThenBackBeforeItHasCome_data();
    void typingThenBackBeforeItHasCome();
    void burstOnARowsDelete_data();
    void burstOnARowsDelete();
    void burstAfterItActed_data();
    void burstAfterItActed();
    void doubleClickInATextField_data();
    void doubleClickInATextField();
    void entryClickedAwayFromTheOpener_data();
    void entryClickedAwayFromTheOpener();
    void mouseBackAsTheTopOverlayGoes();
    void focusFrameAfterCloseFollowsTheClose_data();
    void focusFrameAfterCloseFollowsTheClose();
    void clickAfterALostTabRelease();

private:
    // Pushes the screen (and shows the tab); the page, its view model and the host's.
    bool showScreen(const char *screen, const QVariantMap &arguments, const char *tab,
                    const char *host, QObject **viewModel, QObject **hostModel);
    QObject *overlay(const QString &name) const;
    bool isUp(QObject *overlay) const;
    bool isInsideTheWindow(QObject *overlay) const;
    bool overlayHasActiveFocus(QObject *overlay) const;
    // The editor with the date card of `flag` up, its card whole and its wheels ready: the
    // editor's view model, the overlay and its card's layer.
    bool showDateCard(const QString &flag, const QString &name, QObject **viewModel,
                      QObject **shown, QQuickItem **current);
    // On the card's day wheel, the row under the band: a click there picks the next day.
    static QPoint dayUnderTheBand(QQuickItem *current);
    static QVariantMap stateOf(QObject *viewModel);
    // After a row, also a failed one: the overlay closed if still up, the tab shell on top.
    void leaveRow(QObject *shown);

    AppWindowFixture m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<AppDriver> m_d;
};

void tst_OverlayKit::initTestCase()
{
    const QString failed = m_app.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_window = m_app.window();
    m_d =
        std::make_unique<AppDriver>(m_window, QStringLiteral(QUORVEL_ARTIFACTS_DIR "/overlay-kit"));
    DRIVE(*m_d, m_d->waitForPath({Coordinator::tabBarViewId()}));
    const QString notStored = m_app.storeClientAndInvoice();
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
}

void tst_OverlayKit::cleanupTestCase()
{
    m_d.reset();
    m_app.stop();
}

// The overlay of the current page by its object name, or one that is up in the window (a
// list row's menu, whose row is no child object of the page).
QObject *tst_OverlayKit::overlay(const QString &name) const
{
    if (QQuickItem *page = m_d->currentPage()) {
        const QList<QObject *> found = page->findChildren<QObject *>(name);
        for (QObject *object : found) {
            if (object->metaObject()->indexOfProperty("opened") >= 0)
                return object;
        }
    }
    QObject *up = nullptr;
    m_d->find([&](QQuickItem *item) {
        auto *candidate = item->property("overlay").value<QObject *>();
        if (candidate && candidate->objectName() == name)
            up = candidate;
        return up != nullptr;
    });
    return up;
}

bool tst_OverlayKit::isUp(QObject *overlay) const
{
    return overlay && overlay->property("opened").toBool();
}

// The whole popup, shade aside, lies inside the window.
bool tst_OverlayKit::isInsideTheWindow(QObject *overlay) const
{
    auto *content = overlay->property("contentItem").value<QQuickItem *>();
    QQuickItem *popupItem = content ? content->parentItem() : nullptr;
    if (!popupItem || popupItem->width() <= 0 || popupItem->height() <= 0)
        return false;
    const QRectF box = popupItem->mapRectToScene(popupItem->boundingRect());
    return QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(box.adjusted(1, 1, -1, -1));
}

bool tst_OverlayKit::overlayHasActiveFocus(QObject *overlay) const
{
    auto *content = overlay->property("contentItem").value<QQuickItem *>();
    QQuickItem *popupItem = content ? content->parentItem() : nullptr;
    for (QQuickItem *at = m_window->activeFocusItem(); at; at = at->parentItem()) {
        if (at == popupItem)
            return true;
    }
    return false;
}

// What a screen shows, as its view model holds it: its plain values.
QVariantMap tst_OverlayKit::stateOf(QObject *viewModel)
{
    QVariantMap state;
    const QMetaObject *meta = viewModel->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(viewModel);
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            state.insert(QString::fromLatin1(property.name()), value);
            break;
        default:
            break;
        }
    }
    return state;
}

namespace {

struct Overlay
{
    const char *tag;
    const char *screen;
    QVariantMap arguments;
    // A tab of the shell to show first, and the named page of it whose view model opens it.
    const char *tab;
    const char *host;
    // How it opens: the view model's flag, or else a control clicked, or else its open().
    const char *flag;
    const char *opener;
    const char *name;
    // Its button that only closes it; none for an overlay whose buttons all act.
    const char *closeButton;
    bool closesOnPressOutside;
    // The desktop Back closes it (an alert waits for its answer instead).
    bool backCloses;
    // Return and keypad Enter press its default button, which only closes it.
    bool enterCloses;
    // A control inside it clicked before each close (it takes the keyboard).
    const char *clickInside;
};

const QList<Overlay> &overlays()
{
    static const QList<Overlay> list = {
        {"profile failure alert",
         "BusinessProfileView",
         {{"stateView", "editing"}},
         "",
         "",
         "shouldShowAlert",
         "",
         "failureAlert",
         "alertOk",
         false,
         false,
         true,
         ""},
        {"client delete alert",
         "AddNewClientView",
         {{"client", "@client"}},
         "",
         "",
         "isShowDeleteAlert",
         "",
         "deleteAlert",
         "alertCancel",
         false,
         false,
         true,
         ""},
        {"client leave alert",
         "AddNewClientView",
         {},
         "",
         "",
         "showLeaveWithoutSavingAlert",
         "",
         "leaveAlert",
         "",
         false,
         false,
         false,
         ""},
        {"clients delete alert",
         "ClientsListView",
         {{"viewType", "editClient"}},
         "",
         "",
         "isShowDeleteAlert",
         "",
         "deleteAlert",
         "alertCancel",
         false,
         false,
         true,
         ""},
        {"catalogue failure alert",
         "ItemsServicesListView",
         {{"viewType", "editItemsOrServices"}},
         "",
         "",
         "shouldShowAlert",
         "",
         "failureAlert",
         "alertCancel",
         false,
         false,
         true,
         ""},
        {"line delete alert",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "isShowDeleteAlert",
         "",
         "deleteAlert",
         "alertCancel",
         false,
         false,
         true,
         ""},
        {"line leave alert",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "showLeaveWithoutSavingAlert",
         "",
         "leaveAlert",
         "",
         false,
         false,
         false,
         ""},
        {"line currency sheet",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "",
         "currencyRow",
         "currencySheet",
         "closeButton",
         true,
         true,
         false,
         ""},
        {"line discount menu",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "",
         "discountTypeButton",
         "discountMenu",
         "",
         true,
         true,
         false,
         ""},
        {"editor currency sheet",
         "CreateInvoiceView",
         {{"viewType", "createInvoice"}},
         "",
         "",
         "sholdShowCurrencyPicker",
         "",
         "currencySheet",
         "closeButton",
         true,
         true,
         false,
         ""},
        {"editor invoice date card",
         "CreateInvoiceView",
         {{"viewType", "createInvoice"}},
         "",
         "",
         "showInvoiceDatePicker",
         "",
         "invoiceDatePicker",
         "",
         true,
         true,
         true,
         ""},
        {"editor due date card",
         "CreateInvoiceView",
         {{"viewType", "createInvoice"}},
         "",
         "",
         "showDueDatePicker",
         "",
         "dueDatePicker",
         "",
         true,
         true,
         true,
         ""},
        {"preview paid menu",
         "PreviewView",
         {{"invoice", "@invoice"}},
         "",
         "",
         "",
         "paidCapsule",
         "paidMenu",
         "",
         true,
         true,
         false,
         ""},
        {"preview share menu",
         "PreviewView",
         {{"invoice", "@invoice"}},
         "",
         "",
         "",
         "",
         "shareMenu",
         "",
         true,
         true,
         false,
         ""},
        {"preview delete confirmation",
         "PreviewView",
         {{"invoice", "@invoice"}},
         "",
         "",
         "isShowDeleteAlert",
         "",
         "deleteConfirmation",
         "alertCancel",
         false,
         false,
         true,
         ""},
        {"preview failure alert",
         "PreviewView",
         {{"invoice", "@invoice"}},
         "",
         "",
         "shouldShowError",
         "",
         "previewAlert",
         "alertOK",
         false,
         false,
         true,
         ""},
        {"invoices alert",
         "TabBarView",
         {},
         "tab:Invoices",
         "InvoicesView",
         "shouldShowAlert",
         "",
         "invoicesAlert",
         "alertOK",
         false,
         false,
         true,
         ""},
        {"reports currency sheet",
         "TabBarView",
         {},
         "tab:Reports",
         "ReportsView",
         "shouldShowCurrencyPicker",
         "",
         "currencySheet",
         "closeButton",
         true,
         true,
         false,
         ""},
        {"calendar",
         "TabBarView",
         {},
         "tab:Reports",
         "",
         "showCalendar",
         "",
         "calendarOverlay",
         "",
         false,
         true,
         true,
         "nextMonth"},
    };
    return list;
}

} // namespace

namespace {

// The ways of closing the overlay of the table, in the order a row tries them: its own close
// button, Escape, the two desktop Backs, a press outside where it closes on one, and Return
// and keypad Enter where its default button only closes it.
QStringList waysOfClosing(const Overlay &o)
{
    QStringList ways{"Escape", "Alt+Left", "mouse Back"};
    if (*o.closeButton)
        ways.prepend(QStringLiteral("button"));
    if (o.closesOnPressOutside)
        ways.append(QStringLiteral("press outside"));
    if (o.enterCloses)
        ways << QStringLiteral("Return") << QStringLiteral("keypad Enter");
    return ways;
}

} // namespace

void tst_OverlayKit::everyOverlay_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < overlays().size(); ++row)
        QTest::addRow("%s", overlays().at(row).tag) << row;
}

// Each overlay on its screen, pushed once: opened, checked whole and with the keyboard, closed
// by one of its ways of closing, checked that the screen is as it was, and opened again for
// the next way, until every way has closed it once; the last opening is put away.
void tst_OverlayKit::everyOverlay()
{
    QFETCH(int, row);
    const Overlay &o = overlays().at(row);
    AppDriver &d = *m_d;
    Coordinator *coordinator = d.coordinator();

    const QString screen = QString::fromLatin1(o.screen);
    if (screen != Coordinator::tabBarViewId())
        QVERIFY(coordinator->push(screen, m_app.resolved(o.arguments)));
    QPointer<QObject> shown;
    // After a failure too, nothing is left up for the next row.
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    DRIVE(d, d.waitForTop(screen));
    QQuickItem *page = d.currentPage();
    QVERIFY(page);
    if (*o.tab)
        DRIVE(d, d.clickNamed(QString::fromLatin1(o.tab)));
    QQuickItem *hostItem = *o.host ? d.named(QString::fromLatin1(o.host)) : page;
    QVERIFY2(hostItem, qPrintable(d.lastError()));
    QObject *viewModel = hostItem->property("viewModel").value<QObject *>();
    QVERIFY(viewModel);
    if (!*o.flag && *o.opener)
        QVERIFY2(d.named(QString::fromLatin1(o.opener)), qPrintable(d.lastError()));
    const QStringList path = d.path();
    const QVariantMap before = stateOf(viewModel);

    const auto open = [&]() -> bool {
        if (*o.flag) {
            viewModel->setProperty(o.flag, true);
        } else if (*o.opener) {
            if (!d.clickNamed(QString::fromLatin1(o.opener)))
                return false;
        } else {
            QObject *target = overlay(QString::fromLatin1(o.name));
            if (!target || !QMetaObject::invokeMethod(target, "open"))
                return false;
        }
        return QTest::qWaitFor([&] { return isUp(shown = overlay(QString::fromLatin1(o.name))); },
                               3000);
    };

    const QStringList ways = waysOfClosing(o);
    for (int opening = 0; opening <= ways.size(); ++opening) {
        const QString action = ways.value(opening);
        const QString when = action.isEmpty() ? QStringLiteral("last opening")
                                              : QStringLiteral("opening before ") + action;
        QVERIFY2(open(), qPrintable(QStringLiteral("%1: %2 did not open; %3")
                                        .arg(when, QString::fromLatin1(o.name), d.lastError())));
        // On screen, whole, and with the keyboard.
        QVERIFY2(isInsideTheWindow(shown), qPrintable(when));
        QTRY_VERIFY2(overlayHasActiveFocus(shown),
                     qPrintable(when + QStringLiteral(": ") +
                                AppDriver::describe(m_window->activeFocusItem())));
        // The popup itself has come in whole, not only what it holds.
        QTRY_COMPARE(shown->property("opacity").toReal(), 1.0);
        QTRY_COMPARE(shown->property("scale").toReal(), 1.0);
        // A card that springs in by itself (the date card) has come in.
        if (auto *current = shown->property("current").value<QQuickItem *>()) {
            QQuickItem *card = current->findChild<QQuickItem *>(QStringLiteral("card"));
            QVERIFY(card);
            QTRY_COMPARE(card->opacity(), 1.0);
            // And the card's whole layer with it.
            QTRY_COMPARE(current->opacity(), 1.0);
            QTRY_COMPARE(current->scale(), 1.0);
        }
        if (action.isEmpty()) {
            // Opened again after every way of closing it: as it looks, then put away.
            QVERIFY(!d.grab(QString::fromLatin1(o.tag).replace(u' ', u'-')).isEmpty());
            if (*o.flag)
                viewModel->setProperty(o.flag, false);
            else
                QMetaObject::invokeMethod(shown, "close");
            QTRY_VERIFY(!shown->property("visible").toBool());
            break;
        }

        // The wheel turned over the window, beside the overlay's middle (where the date
        // card's wheels would rightly turn), moves nothing of the screen behind it.
        QList<QPointer<QQuickItem>> lists;
        QList<qreal> offsets;
        QQuickItem *overlayItem =
            shown->property("contentItem").value<QQuickItem *>()->parentItem();
        const auto inOverlay = [&](QQuickItem *item) {
            for (QQuickItem *at = item; at; at = at->parentItem()) {
                if (at == overlayItem)
                    return true;
            }
            return false;
        };
        for (QQuickItem *item : page->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickFlickable") && !inOverlay(item)) {
                lists.append(item);
                offsets.append(item->property("contentY").toReal());
            }
        }
        for (const QPointF at : {QPointF(12, 200), QPointF(m_window->width() - 12.0, 520)}) {
            QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, -360),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_window, &wheel);
        }
        for (int i = 0; i < lists.size(); ++i) {
            if (lists.at(i))
                QCOMPARE(lists.at(i)->property("contentY").toReal(), offsets.at(i));
        }
        QVERIFY(isUp(shown));

        if (*o.clickInside) {
            DRIVE(d, d.clickNamed(QString::fromLatin1(o.clickInside)));
            QVERIFY(isUp(shown));
        }
        if (action == QLatin1String("button")) {
            auto *content = shown->property("contentItem").value<QQuickItem *>();
            DRIVE(d, d.clickNamed(QString::fromLatin1(o.closeButton), content->parentItem()));
        } else if (action == QLatin1String("Escape")) {
            d.press(Qt::Key_Escape);
        } else if (action == QLatin1String("press outside")) {
            // Above or beside it, in the window's top corner.
            QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(4, 4));
        } else if (action == QLatin1String("Alt+Left")) {
            d.desktopBack(AppDriver::Back::altLeft);
        } else if (action == QLatin1String("mouse Back")) {
            d.desktopBack(AppDriver::Back::mouseButton);
        } else if (action == QLatin1String("Return")) {
            d.press(Qt::Key_Return);
        } else if (action == QLatin1String("keypad Enter")) {
            d.press(Qt::Key_Enter, Qt::KeypadModifier);
        }

        const bool closes =
            action != QLatin1String("Alt+Left") && action != QLatin1String("mouse Back")
                ? true
                : o.backCloses;
        if (closes) {
            QTRY_VERIFY2(!shown->property("visible").toBool(),
                         qPrintable(action + QStringLiteral(": the overlay did not close")));
        } else {
            // An alert waits for its answer: the Back leaves it up.
            QVERIFY2(isUp(shown), qPrintable(action + QStringLiteral(": the alert did not wait")));
            QMetaObject::invokeMethod(shown, "close");
            QTRY_VERIFY(!shown->property("visible").toBool());
        }
        // The same screen, as it was.
        DRIVE(d, d.settle());
        QVERIFY2(d.path() == path, qPrintable(action + QStringLiteral(": ") + d.path().join(u'/')));
        QCOMPARE(d.currentPage(), page);
        if (*o.flag)
            QTRY_COMPARE(viewModel->property(o.flag).toBool(), false);
        QTRY_COMPARE(stateOf(viewModel), before);
    }
}

bool tst_OverlayKit::showScreen(const char *screen, const QVariantMap &arguments, const char *tab,
                                const char *host, QObject **viewModel, QObject **hostModel)
{
    AppDriver &d = *m_d;
    const QString id = QString::fromLatin1(screen);
    if (id != Coordinator::tabBarViewId() && !d.coordinator()->push(id, m_app.resolved(arguments)))
        return false;
    if (!d.waitForTop(id))
        return false;
    QQuickItem *page = d.currentPage();
    if (!page)
        return false;
    if (*tab && !d.clickNamed(QString::fromLatin1(tab)))
        return false;
    QQuickItem *hostItem = *host ? d.named(QString::fromLatin1(host)) : page;
    if (!hostItem)
        return false;
    *viewModel = page->property("viewModel").value<QObject *>();
    *hostModel = hostItem->property("viewModel").value<QObject *>();
    return *viewModel && *hostModel;
}

namespace {

struct Opener
{
    const char *tag;
    const char *screen;
    QVariantMap arguments;
    const char *tab;
    const char *host;
    // The field, capsule or button that opens it, and the overlay it opens.
    const char *opener;
    const char *name;
    // Entries of it (split by '|'), the first of them other than the current one being what a
    // press chooses; none for a card.
    const char *entry;
};

const QList<Opener> &openers()
{
    const QVariantMap editor{{"viewType", "createInvoice"}};
    static const QList<Opener> list = {
        {"item form currency",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "currencyRow",
         "currencySheet",
         "currency_EUR|currency_JPY"},
        {"item form discount menu",
         "AddNewItemServiceView",
         {},
         "",
         "",
         "discountTypeButton",
         "discountMenu",
         "discountChoice_Percentage|discountChoice_Flat amount"},
        {"editor currency", "CreateInvoiceView", editor, "", "", "currencyRow", "currencySheet",
         "currency_EUR|currency_JPY"},
        {"editor invoice date card", "CreateInvoiceView", editor, "", "", "invoiceDateRow",
         "invoiceDatePicker", ""},
        {"editor due date card", "CreateInvoiceView", editor, "", "", "dueDateRow", "dueDatePicker",
         ""},
        {"preview paid menu",
         "PreviewView",
         {{"invoice", "@invoice"}},
         "",
         "",
         "paidCapsule",
         "paidMenu",
         "paidEntry|unpaidEntry"},
        {"reports currency",
         "TabBarView",
         {},
         "tab:Reports",
         "ReportsView",
         "currencyButton",
         "currencySheet",
         "currency_EUR|currency_JPY"},
        {"reports time period",
         "TabBarView",
         {},
         "tab:Reports",
         "ReportsView",
         "periodField",
         "calendarOverlay",
         ""},
    };
    return list;
}

// Counts the presses that reach the window's items: ModalOverlays, in front, lets them pass.
class PressesSeen : public QObject
{
public:
    explicit PressesSeen(QWindow *window) : m_window(window) { window->installEventFilter(this); }
    ~PressesSeen() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }

private:
    QPointer<QWindow> m_window;
};

// The screen's state after, but for the flags raised since before (the one that shows the
// overlay).
QVariantMap withoutRaisedFlags(QVariantMap after, const QVariantMap &before)
{
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.value().typeId() == QMetaType::Bool && it.value().toBool() &&
            !before.value(it.key()).toBool())
            it.value() = false;
    }
    return after;
}

// Another press `gap` ms after the one before by the events' clock (QTest moves its clock on
// by its own double-click interval after each release, so that clicks do not pair).
void clickAgain(QWindow *window, QPoint at, int gap)
{
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window, Qt::LeftButton, {}, at, gap);
}

} // namespace

namespace {

// The openers whose overlays take every burst of the tables below: a menu, which a second
// press would close and its release open again, and the date card, which fades as it goes.
// Every other opener takes one burst of each kind that reaches its own wiring; the count of
// clicks, their gaps and the double-click interval are the window's, the same for all.
bool takesEveryBurst(const Opener &o)
{
    return qstrcmp(o.tag, "item form discount menu") == 0 ||
           qstrcmp(o.tag, "editor invoice date card") == 0;
}

} // namespace

void tst_OverlayKit::doubleClickOnTheOpener_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    // Whether the later clicks come once the overlay has fully come (else while it comes).
    QTest::addColumn<bool>("hasCome");
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (int row = 0; row < openers().size(); ++row) {
        const char *tag = openers().at(row).tag;
        if (!takesEveryBurst(openers().at(row))) {
            // As it comes and once it has come, near the end of the interval; and past it,
            // where the click is for what of the overlay lies under the opener.
            QTest::addRow("%s, double at 160 ms, coming", tag) << row << 2 << 160 << false;
            QTest::addRow("%s, triple at %d ms, come", tag, interval - 20)
                << row << 3 << interval - 20 << true;
            QTest::addRow("%s, again at %d ms, come", tag, interval + 60)
                << row << 2 << interval + 60 << true;
            continue;
        }
        for (const int clicks : {2, 3}) {
            const char *burst = clicks == 2 ? "double" : "triple";
            for (const int gap : {40, 160})
                QTest::addRow("%s, %s at %d ms, coming", tag, burst, gap)
                    << row << clicks << gap << false;
            for (const int gap : {160, interval - 20})
                QTest::addRow("%s, %s at %d ms, come", tag, burst, gap)
                    << row << clicks << gap << true;
        }
        // However long the burst.
        QTest::addRow("%s, five clicks at 160 ms, coming", tag) << row << 5 << 160 << false;
        QTest::addRow("%s, five clicks at 160 ms, come", tag) << row << 5 << 160 << true;
        // Past the interval, a click is a click of its own.
        QTest::addRow("%s, again at %d ms, come", tag, interval + 60)
            << row << 2 << interval + 60 << true;
    }
}

// A burst of clicks on what opens an overlay: the first click opens it, and each later one
// within the double-click interval of the one before lands on it (or its shade, or the opener
// behind), as it comes or once it has come, and goes nowhere. A click past the interval is
// the overlay's own.
void tst_OverlayKit::doubleClickOnTheOpener()
{
    QFETCH(int, row);
    QFETCH(int, clicks);
    QFETCH(int, gap);
    QFETCH(bool, hasCome);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    QVERIFY2(opener, qPrintable(d.lastError()));
    const QStringList path = d.path();
    const QVariantMap before = stateOf(viewModel);
    const QVariantMap hostBefore = stateOf(hostModel);
    // The overlay as the screen holds it, before it is first shown.
    QObject *target = nullptr;
    QQuickItem *hostItem = *o.host ? d.named(QString::fromLatin1(o.host)) : d.currentPage();
    QVERIFY(hostItem);
    for (QObject *object : hostItem->findChildren<QObject *>(QString::fromLatin1(o.name))) {
        if (object->metaObject()->indexOfProperty("opened") >= 0)
            target = object;
    }
    if (!target)
        target = overlay(QString::fromLatin1(o.name));
    QVERIFY(target);
    shown = target;
    QSignalSpy shows(target, SIGNAL(aboutToShow()));
    QSignalSpy hides(target, SIGNAL(aboutToHide()));
    const QPoint at =
        opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint();

    // The first click opens it; the later ones come `gap` ms after the one before by the
    // events' clock, at the same point, so that the window takes them as one burst.
    DRIVE(d, d.click(opener));
    std::optional<AnimationsHeld> held;
    if (hasCome)
        QTRY_VERIFY2(AppDriver::isUp(target), "the overlay did not come");
    else
        held.emplace();
    const PressesSeen seen(m_window);
    for (int click = 1; click < clicks; ++click)
        clickAgain(m_window, at, gap);
    held.reset();

    if (gap >= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        QCOMPARE(seen.count, 1);
        return;
    }
    QCOMPARE(seen.count, 0);
    QTRY_VERIFY2(isUp(shown = overlay(QString::fromLatin1(o.name))),
                 "the overlay did not come up, or went again");
    QCOMPARE(shown, target);
    QTRY_VERIFY(AppDriver::isUp(shown));
    // Opened once and never sent away (a menu closed by the second press and opened again
    // by its release, a date card fading out).
    QCOMPARE(shows.count(), 1);
    QCOMPARE(hides.count(), 0);
    if (auto *current = shown->property("current").value<QQuickItem *>())
        QVERIFY(current->property("isVisible").toBool());
    QVERIFY(shown->property("visible").toBool());
    QVERIFY(isInsideTheWindow(shown));
    QCOMPARE(d.path(), path);
    // The screen's state as it was, but for the flag that shows the overlay.
    QCOMPARE(withoutRaisedFlags(stateOf(viewModel), before), before);
    QCOMPARE(withoutRaisedFlags(stateOf(hostModel), hostBefore), hostBefore);
}

void tst_OverlayKit::pressBeforeItHasCome_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("gap");
    for (int row = 0; row < openers().size(); ++row) {
        if (!*openers().at(row).entry)
            continue;
        for (const int gap : {120, 200})
            QTest::addRow("%s, %d ms", openers().at(row).tag, gap) << row << gap;
    }
}

// A press on an entry of a menu or sheet while it still comes, away from what opened it, goes
// nowhere: nothing is chosen, and it stays up; once it has come, the same press chooses.
void tst_OverlayKit::pressBeforeItHasCome()
{
    QFETCH(int, row);
    QFETCH(int, gap);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const QVariantMap hostBefore = stateOf(hostModel);
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    QVERIFY2(opener, qPrintable(d.lastError()));
    QTRY_VERIFY(d.isReachable(opener) && !AppDriver::isScrolling(opener));
    // The opening click with time standing still for the animations, so that it is caught as
    // it comes however slow the machine is: where it stands still already (a menu), or once
    // the entry has come inside the window (a sheet sliding up).
    std::optional<AnimationsHeld> held;
    held.emplace();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, AppDriver::sceneCentre(opener).toPoint());
    QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) &&
                shown->property("visible").toBool());
    auto *content = shown->property("contentItem").value<QQuickItem *>();
    QQuickItem *entry = nullptr;
    for (const QString &name : QString::fromLatin1(o.entry).split(u'|')) {
        QQuickItem *found = d.findNamed(name, content->parentItem());
        if (found && !entry && !found->property("checked").toBool())
            entry = found;
    }
    QVERIFY(entry);
    const QRectF window(QPointF(0, 0), QSizeF(m_window->size()));
    const auto entryShows = [&] {
        return window.adjusted(0, 0, 0, -8).contains(entry->mapRectToScene(entry->boundingRect()));
    };
    // Slowed down meanwhile, each step of the timer a short one, so that no late step on a
    // loaded machine jumps to its end.
    bool stopped = entryShows();
    OnSignal moved;
    moved.call = [&] {
        if (!stopped && entryShows()) {
            stopped = true;
            held.reset();
            held.emplace();
        }
    };
    QVERIFY(connect(shown, SIGNAL(yChanged()), &moved, SLOT(fire())));
    if (!stopped) {
        held.reset();
        held.emplace(8);
        QTRY_VERIFY2(stopped, "the entry never came inside the window");
    }
    QVERIFY(shown->disconnect(&moved));
    QVERIFY2(shown->property("isComing").toBool(), "it came before the press");
    const QPoint at = AppDriver::sceneCentre(entry).toPoint();
    clickAgain(m_window, at, gap);
    QVERIFY(shown->property("isComing").toBool());
    held.reset();
    QTRY_VERIFY(AppDriver::isUp(shown));
    QCOMPARE(withoutRaisedFlags(stateOf(hostModel), hostBefore), hostBefore);
    // Once it has come, the entry takes the click.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, AppDriver::sceneCentre(entry).toPoint());
    QTRY_VERIFY(stateOf(hostModel) != hostBefore);
}

void tst_OverlayKit::leaveRow(QObject *shown)
{
    QPointer<QObject> up = shown;
    if (up && up->property("visible").toBool()) {
        QMetaObject::invokeMethod(up, "close");
        if (!QTest::qWaitFor([&] { return !up || !up->property("visible").toBool(); }))
            qWarning("%s stays up after its row", qPrintable(up->objectName()));
    }
    m_d->coordinator()->popTo(Coordinator::tabBarViewId());
    m_d->settle();
}

bool tst_OverlayKit::showDateCard(const QString &flag, const QString &name, QObject **viewModel,
                                  QObject **shown, QQuickItem **current)
{
    QObject *hostModel = nullptr;
    if (!showScreen("CreateInvoiceView", {{"viewType", "createInvoice"}}, "", "", viewModel,
                    &hostModel))
        return false;
    (*viewModel)->setProperty(qPrintable(flag), true);
    if (!QTest::qWaitFor([&] { return isUp(*shown = overlay(name)); }))
        return false;
    *current = (*shown)->property("current").value<QQuickItem *>();
    QQuickItem *card =
        *current ? (*current)->findChild<QQuickItem *>(QStringLiteral("card")) : nullptr;
    QQuickItem *wheels =
        *current ? (*current)->findChild<QQuickItem *>(QStringLiteral("wheels")) : nullptr;
    return card && wheels && QTest::qWaitFor([&] {
               return card->opacity() == 1.0 && card->scale() == 1.0 &&
                      wheels->property("ready").toBool();
           });
}

QPoint tst_OverlayKit::dayUnderTheBand(QQuickItem *current)
{
    auto *dayWheel = current->findChild<QQuickItem *>(QStringLiteral("dayWheel"));
    if (!dayWheel)
        return {};
    const qreal rowHeight = dayWheel->height() / 5;
    return dayWheel->mapToScene(QPointF(dayWheel->width() / 2, dayWheel->height() / 2 + rowHeight))
        .toPoint();
}

void tst_OverlayKit::dateCardAfterItStartsToGo_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dateProperty");
    QTest::addColumn<QString>("action");
    // Every way of sending it away for one of the two cards (the same card under another
    // flag), and one for the other.
    for (const QString action : {"Escape", "Return", "keypad Enter", "Alt+Left", "mouse Back"}) {
        QTest::addRow("invoice date, %s", qPrintable(action)) << "showInvoiceDatePicker"
                                                              << "invoiceDatePicker"
                                                              << "invoiceDate" << action;
    }
    QTest::addRow("due date, Escape") << "showDueDatePicker"
                                      << "dueDatePicker"
                                      << "dueDate" << QStringLiteral("Escape");
}

// Once the date card starts to go, a click on its wheel turns nothing: the date stays what
// it was when the card was told to go.
void tst_OverlayKit::dateCardAfterItStartsToGo()
{
    QFETCH(QString, flag);
    QFETCH(QString, name);
    QFETCH(QString, dateProperty);
    QFETCH(QString, action);
    AppDriver &d = *m_d;
    const auto leave = qScopeGuard([&] {
        d.coordinator()->popTo(Coordinator::tabBarViewId());
        d.settle();
    });
    QObject *viewModel = nullptr;
    QObject *shown = nullptr;
    QQuickItem *current = nullptr;
    QVERIFY2(showDateCard(flag, name, &viewModel, &shown, &current), qPrintable(d.lastError()));
    const QDateTime date = viewModel->property(qPrintable(dateProperty)).toDateTime();
    const QPoint below = dayUnderTheBand(current);
    QVERIFY(!below.isNull());

    if (action == QLatin1String("Escape"))
        d.press(Qt::Key_Escape);
    else if (action == QLatin1String("Return"))
        d.press(Qt::Key_Return);
    else if (action == QLatin1String("keypad Enter"))
        d.press(Qt::Key_Enter, Qt::KeypadModifier);
    else if (action == QLatin1String("Alt+Left"))
        d.desktopBack(AppDriver::Back::altLeft);
    else
        d.desktopBack(AppDriver::Back::mouseButton);
    // At once, three times, as a hurried owner does.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m_window, Qt::LeftButton, {}, below);

    QTRY_VERIFY2(!shown->property("visible").toBool(), "the card did not go");
    QTRY_COMPARE(viewModel->property(qPrintable(flag)).toBool(), false);
    QCOMPARE(viewModel->property(qPrintable(dateProperty)).toDateTime(), date);
}

void tst_OverlayKit::dateCardAgainAsItGoes_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dateProperty");
    // Where its exit is held when it is shown again: at its start (the popup still whole), or
    // once the popup has faded to below this opacity.
    QTest::addColumn<qreal>("heldAtOpacity");
    for (const qreal at : {1.0, 0.6}) {
        const char *where = at == 1.0 ? "at the start of its exit" : "halfway through its exit";
        QTest::addRow("invoice date, %s", where) << "showInvoiceDatePicker"
                                                 << "invoiceDatePicker"
                                                 << "invoiceDate" << at;
        QTest::addRow("due date, %s", where) << "showDueDatePicker"
                                             << "dueDatePicker"
                                             << "dueDate" << at;
    }
}

// The owner taps the date again while the overlay is still going after its card has faded
// (the screen takes that tap): the card comes back whole, the overlay with it, and its
// wheels take the next click.
void tst_OverlayKit::dateCardAgainAsItGoes()
{
    QFETCH(QString, flag);
    QFETCH(QString, name);
    QFETCH(QString, dateProperty);
    QFETCH(qreal, heldAtOpacity);
    AppDriver &d = *m_d;
    QObject *viewModel = nullptr;
    const auto leave = qScopeGuard([&] {
        if (viewModel)
            viewModel->setProperty(qPrintable(flag), false);
        d.coordinator()->popTo(Coordinator::tabBarViewId());
        d.settle();
    });
    QObject *shown = nullptr;
    QQuickItem *first = nullptr;
    QVERIFY2(showDateCard(flag, name, &viewModel, &shown, &first), qPrintable(d.lastError()));
    QVERIFY(first);
    auto *popupItem = shown->property("contentItem").value<QQuickItem *>()->parentItem();
    QVERIFY(popupItem);

    // Shown again as the overlay starts to go after its card has faded, as the tap on the field
    // would: its exit is held still from its start, so the tap comes while it runs however
    // slow the machine is.
    std::optional<AnimationsHeld> held;
    bool again = false;
    OnSignal goes;
    goes.call = [&] {
        if (again || !shown->property("isGoing").toBool() || !popupItem->isVisible() ||
            (heldAtOpacity < 1.0 && popupItem->opacity() >= heldAtOpacity))
            return;
        again = true;
        held.emplace();
        QMetaObject::invokeMethod(
            this,
            [&] {
                viewModel->setProperty(qPrintable(flag), true);
                held.reset();
            },
            Qt::QueuedConnection);
    };
    QVERIFY(connect(shown, SIGNAL(aboutToHide()), &goes, SLOT(fire())));
    QVERIFY(connect(popupItem, SIGNAL(opacityChanged()), &goes, SLOT(fire())));
    d.press(Qt::Key_Escape);
    QTRY_VERIFY2(again, "the overlay did not start to go");
    QTRY_VERIFY(!held);
    QVERIFY(shown->disconnect(&goes));
    popupItem->disconnect(&goes);

    QTRY_COMPARE(viewModel->property(qPrintable(flag)).toBool(), true);
    QTRY_VERIFY(isUp(shown));
    QTRY_VERIFY(!shown->property("isGoing").toBool());
    // The overlay itself, the card's layer and the card have all come back whole.
    QTRY_COMPARE(popupItem->opacity(), 1.0);
    QTRY_COMPARE(popupItem->scale(), 1.0);
    auto *current = shown->property("current").value<QQuickItem *>();
    QVERIFY(current);
    QQuickItem *card = current->findChild<QQuickItem *>(QStringLiteral("card"));
    QVERIFY(card);
    QTRY_COMPARE(card->opacity(), 1.0);
    QTRY_COMPARE(card->scale(), 1.0);
    QTRY_VERIFY(overlayHasActiveFocus(shown));
    QVERIFY(!d.grab(QStringLiteral("date-card-again-") +
                    QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','))
                 .isEmpty());
    QCOMPARE(popupItem->opacity(), 1.0);

    // And it takes input again: a click on the row under the band picks the next day.
    QTRY_VERIFY(
        current->findChild<QQuickItem *>(QStringLiteral("wheels"))->property("ready").toBool());
    const QDateTime date = viewModel->property(qPrintable(dateProperty)).toDateTime();
    const QPoint below = dayUnderTheBand(current);
    QVERIFY(!below.isNull());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, below);
    QTRY_COMPARE(viewModel->property(qPrintable(dateProperty)).toDateTime(), date.addDays(1));
}

void tst_OverlayKit::keypadEnterDoesTheDefaultAction_data()
{
    QTest::addColumn<QString>("overlayCase");
    QTest::addColumn<QString>("key");
    for (const QString key : {"Return", "keypad Enter"}) {
        QTest::addRow("menu's focused entry, %s", qPrintable(key)) << "menu" << key;
        QTest::addRow("confirmation's default button, %s", qPrintable(key)) << "alert" << key;
    }
}

// Return and keypad Enter do what the overlay offers by default, which Escape does not: a
// menu chooses its focused entry, a confirmation presses its default button (here Save,
// which checks the empty form and marks its name).
void tst_OverlayKit::keypadEnterDoesTheDefaultAction()
{
    QFETCH(QString, overlayCase);
    QFETCH(QString, key);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("AddNewItemServiceView", {}, "", "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const auto pressKey = [&] {
        if (key == QLatin1String("Return"))
            d.press(Qt::Key_Return);
        else
            d.press(Qt::Key_Enter, Qt::KeypadModifier);
    };

    if (overlayCase == QLatin1String("menu")) {
        const QString chosen = viewModel->property("discountType").toString();
        DRIVE(d, d.clickNamed(QStringLiteral("discountTypeButton")));
        QTRY_VERIFY(isUp(shown = overlay(QStringLiteral("discountMenu"))));
        auto *content = shown->property("contentItem").value<QQuickItem *>();
        // The last entry that is not the current type takes the keyboard.
        QQuickItem *entry = nullptr;
        QString entryType;
        const QStringList choices = viewModel->property("discountTypeChoices").toStringList();
        for (const QString &choice : choices) {
            if (choice == chosen)
                continue;
            if (QQuickItem *found = d.findNamed(QStringLiteral("discountChoice_") + choice,
                                                content->parentItem())) {
                entry = found;
                entryType = choice;
            }
        }
        QVERIFY(entry);
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(entry->hasActiveFocus());
        pressKey();
        QTRY_VERIFY(!shown->property("visible").toBool());
        QTRY_COMPARE(viewModel->property("discountType").toString(), entryType);
    } else {
        QCOMPARE(viewModel->property("nameError").toBool(), false);
        viewModel->setProperty("showLeaveWithoutSavingAlert", true);
        QTRY_VERIFY(isUp(shown = overlay(QStringLiteral("leaveAlert"))));
        QTRY_VERIFY(overlayHasActiveFocus(shown));
        pressKey();
        QTRY_VERIFY(!shown->property("visible").toBool());
        QTRY_COMPARE(viewModel->property("nameError").toBool(), true);
    }
}

// The mouse's Back pressed with nothing up, then an overlay opens and closes before the
// button comes up: that click was for the overlay, so the screen stays.
void tst_OverlayKit::mouseBackAcrossAnOverlay()
{
    AppDriver &d = *m_d;
    const auto leave = qScopeGuard([&] {
        d.coordinator()->popTo(Coordinator::tabBarViewId());
        d.settle();
    });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("AddNewItemServiceView", {}, "", "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const QStringList path = d.path();
    const QPoint middle(m_window->width() / 2, m_window->height() / 2);

    QTest::mousePress(m_window, Qt::BackButton, {}, middle);
    viewModel->setProperty("sholdShowCurrencyPicker", true);
    QObject *shown = nullptr;
    QTRY_VERIFY(isUp(shown = overlay(QStringLiteral("currencySheet"))));
    viewModel->setProperty("sholdShowCurrencyPicker", false);
    QTRY_VERIFY(!shown->property("visible").toBool());
    QTest::mouseRelease(m_window, Qt::BackButton, {}, middle);

    DRIVE(d, d.settle());
    QCOMPARE(d.path(), path);

    // The next click of the Back, with nothing up, goes back.
    d.desktopBack(AppDriver::Back::mouseButton);
    QTRY_VERIFY(d.path() != path);
}

namespace {

// A row for each overlay of the table.
void addOverlayRows()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < overlays().size(); ++row)
        QTest::addRow("%s", overlays().at(row).tag) << row;
}

// Opens the overlay as its screen does: its flag raised on the host's view model, its opener
// clicked, or its open().
bool openOverlay(AppDriver &d, const Overlay &o, QObject *hostModel, QObject *target)
{
    if (*o.flag)
        return hostModel->setProperty(o.flag, true);
    if (*o.opener)
        return d.clickNamed(QString::fromLatin1(o.opener));
    return target && QMetaObject::invokeMethod(target, "open");
}

} // namespace

void tst_OverlayKit::freshOnEachOpening_data()
{
    addOverlayRows();
}

// Every overlay opens fresh: focus moved inside it (Down, Tab), then Escape; it opens again
// with focus where it was at its first opening, not where it was left.
void tst_OverlayKit::freshOnEachOpening()
{
    QFETCH(int, row);
    const Overlay &o = overlays().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const auto open = [&]() -> bool {
        if (!openOverlay(d, o, hostModel, overlay(QString::fromLatin1(o.name))))
            return false;
        return QTest::qWaitFor([&] {
            shown = overlay(QString::fromLatin1(o.name));
            return shown && AppDriver::isUp(shown) && overlayHasActiveFocus(shown);
        });
    };
    QVERIFY2(open(), qPrintable(d.lastError()));
    // By what it is: a card made anew on each opening is another item of the same kind.
    const QString first = AppDriver::describe(m_window->activeFocusItem());
    d.press(Qt::Key_Down);
    d.press(Qt::Key_Tab);
    QVERIFY(isUp(shown));
    d.press(Qt::Key_Escape);
    QTRY_VERIFY2(!shown->property("visible").toBool(), "Escape did not close it");
    if (*o.flag)
        QTRY_VERIFY(!hostModel->property(o.flag).toBool());
    QVERIFY2(open(), "it did not open again");
    QCOMPARE(AppDriver::describe(m_window->activeFocusItem()), first);
}

namespace {

// A row for each opener of a menu or sheet (one with entries).
void addEntryOpenerRows()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < openers().size(); ++row) {
        if (*openers().at(row).entry)
            QTest::addRow("%s", openers().at(row).tag) << row;
    }
}

} // namespace

void tst_OverlayKit::keyboardOpensOnTheCurrentEntry_data()
{
    addEntryOpenerRows();
}

// A menu or sheet opened from the keyboard puts active focus, with the focus frame, on the
// entry of the current value; moved from there, sent away and opened again, it starts there again
// (Return at once chooses what is chosen already).
void tst_OverlayKit::keyboardOpensOnTheCurrentEntry()
{
    QFETCH(int, row);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    QVERIFY2(opener, qPrintable(d.lastError()));
    const QVariantMap before = stateOf(hostModel);
    for (int opening = 1; opening <= 2; ++opening) {
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(opener->hasActiveFocus());
        d.press(Qt::Key_Return);
        QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) && AppDriver::isUp(shown) &&
                    overlayHasActiveFocus(shown));
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY2(focused->property("checked").toBool(),
                 qPrintable(QStringLiteral("opening %1: active focus is on %2")
                                .arg(opening)
                                .arg(AppDriver::describe(focused))));
        QTRY_VERIFY2(d.shownFocusFrameOf(focused), qPrintable(AppDriver::describe(focused)));
        QCOMPARE(d.shownFocusFrames().size(), 1);
        if (opening == 2)
            break;
        d.press(Qt::Key_Down);
        QVERIFY(m_window->activeFocusItem() != focused);
        d.press(Qt::Key_Escape);
        QTRY_VERIFY(!shown->property("visible").toBool());
    }
    // Return chooses the current value again: nothing changes.
    d.press(Qt::Key_Return);
    QTRY_COMPARE(withoutRaisedFlags(stateOf(hostModel), before), before);
}

namespace {

// A control of the screen in its top corner, above the rest of the page: what presses reach it.
class PressProbe : public QQuickItem
{
public:
    explicit PressProbe(QQuickItem *page) : QQuickItem(page)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
        setSize(QSizeF(40, 24));
        setPosition(QPointF(4, 4));
        setZ(1e6);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

} // namespace

void tst_OverlayKit::clickAsItGoesReachesTheScreen_data()
{
    addOverlayRows();
}

// As an overlay goes (held at the start of its going), a click on the screen it uncovers
// reaches the screen at once.
void tst_OverlayKit::clickAsItGoesReachesTheScreen()
{
    QFETCH(int, row);
    const Overlay &o = overlays().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    std::optional<AnimationsHeld> held;
    const auto leave = qScopeGuard([&] {
        held.reset();
        leaveRow(shown);
    });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    DRIVE(d, openOverlay(d, o, hostModel, overlay(QString::fromLatin1(o.name))));
    QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) && AppDriver::isUp(shown));
    const std::unique_ptr<PressProbe> probe = std::make_unique<PressProbe>(d.currentPage());
    OnSignal goes;
    goes.call = [&] {
        if (!held && shown->property("isGoing").toBool())
            held.emplace();
    };
    QVERIFY(connect(shown, SIGNAL(isGoingChanged()), &goes, SLOT(fire())));
    d.press(Qt::Key_Escape);
    QTRY_VERIFY2(held || !shown->property("visible").toBool(), "it did not go");
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(24, 16));
    QCOMPARE(probe->presses, 1);
    QVERIFY(shown->disconnect(&goes));
}

void tst_OverlayKit::typingThenBackBeforeItHasCome_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("back");
    // The mouse's Back button, whose press the window holds while an overlay comes, for every
    // opener; Alt+Left, a key that goes to the overlay's keyboard handling, for the openers of
    // the bursts above.
    for (int row = 0; row < openers().size(); ++row) {
        const Opener &o = openers().at(row);
        for (const QString back : {"Alt+Left", "mouse Back"}) {
            if (back == QLatin1String("mouse Back") || takesEveryBurst(o))
                QTest::addRow("%s, %s", o.tag, qPrintable(back)) << row << back;
        }
    }
}

// Keys typed while an overlay opens, then the desktop Back before it has opened: the key
// events went to the overlay, which closes; none reached the screen beneath (focus is back
// on what opened it, the screen as it was).
void tst_OverlayKit::typingThenBackBeforeItHasCome()
{
    QFETCH(int, row);
    QFETCH(QString, back);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    std::optional<AnimationsHeld> held;
    const auto leave = qScopeGuard([&] {
        held.reset();
        leaveRow(shown);
    });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    QVERIFY2(opener, qPrintable(d.lastError()));
    const QStringList path = d.path();
    const QVariantMap before = stateOf(hostModel);
    opener->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(opener->hasActiveFocus());

    held.emplace();
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) &&
                shown->property("visible").toBool());
    QVERIFY(shown->property("isComing").toBool());
    // Keys that move focus along (on the screen, away from what opened it).
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab})
        QTest::keyClick(m_window, key);
    QVERIFY2(shown->property("isComing").toBool(), "it came before the Back");
    d.desktopBack(back == QLatin1String("Alt+Left") ? AppDriver::Back::altLeft
                                                    : AppDriver::Back::mouseButton);
    held.reset();

    QTRY_VERIFY2(!shown->property("visible").toBool(), "the Back did not send it away");
    DRIVE(d, d.settle());
    QCOMPARE(d.path(), path);
    QTRY_COMPARE(withoutRaisedFlags(stateOf(hostModel), before), before);
    QCOMPARE(m_window->activeFocusItem(), opener);
}

void tst_OverlayKit::burstOnARowsDelete_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    for (const int clicks : {2, 3}) {
        for (const int gap : {40, 160})
            QTest::addRow("%s at %d ms", clicks == 2 ? "double" : "triple", gap) << clicks << gap;
    }
}

// A double- or triple-click on a line's delete deletes that line only: the rest of the burst
// goes nowhere (not to the line that moves under the pointer, nor to the one being removed).
void tst_OverlayKit::burstOnARowsDelete()
{
    QFETCH(int, clicks);
    QFETCH(int, gap);
    AppDriver &d = *m_d;
    const auto leave = qScopeGuard([&] {
        d.coordinator()->popTo(Coordinator::tabBarViewId());
        d.settle();
    });
    CoreDataManager *store = CoreDataManager::shared();
    QVERIFY(store && store->isOpen());
    for (const char *name : {"Oak shelf", "Pine desk", "Birch stool"}) {
        ItemServiceInput line;
        line.id = QUuid::createUuid();
        line.name = QString::fromLatin1(name);
        line.price = QStringLiteral("40");
        line.quantity = QStringLiteral("1");
        QVERIFY(store->createItemService(line));
    }
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("ItemsServicesListView", {{"viewType", "editItemsOrServices"}}, "", "",
                        &viewModel, &hostModel),
             qPrintable(d.lastError()));
    auto *lines = viewModel->property("shownList").value<QAbstractItemModel *>();
    QVERIFY(lines);
    QTRY_VERIFY(lines->rowCount() >= 3);
    const int before = lines->rowCount();
    QQuickItem *row = d.named(QStringLiteral("line_0"));
    QVERIFY2(row, qPrintable(d.lastError()));
    QQuickItem *trash = d.named(QStringLiteral("deleteButton"), row);
    QVERIFY2(trash, qPrintable(d.lastError()));
    DRIVE(d, d.click(trash));
    const QPoint at = d.lastClickPoint();
    for (int click = 1; click < clicks; ++click)
        clickAgain(m_window, at, gap);

    QTRY_COMPARE(lines->rowCount(), before - 1);
    DRIVE(d, d.settle());
    QCOMPARE(lines->rowCount(), before - 1);
    QCOMPARE(viewModel->property("shouldShowAlert").toBool(), false);
    QCOMPARE(d.path(), QStringList({Coordinator::tabBarViewId(), "ItemsServicesListView"}));
}

namespace {

// A control whose click acts (a choice in an overlay, a save, a send, a mark, a Back) and
// what lies under it once it has acted.
struct Acting
{
    const char *tag;
    const char *screen;
    QVariantMap arguments;
    const char *tab;
    // Object names clicked one after another before it (opening its overlay, a form pushed
    // from its list), each searched within the one before where it starts with '>'; one
    // starting with '~' is only found, to search within.
    QStringList before;
    // Fields typed into first: object name, text.
    QList<std::pair<const char *, const char *>> typed;
    // The control (the first of '|' that is not checked), searched within the last of
    // `before` where it starts with '>'; for a name ending in '*', the one of that start
    // that lies over `under`.
    const char *control;
    // What the later presses would reach were they let through; brought under the control
    // by scrolling its view where need be.
    const char *under;
    // The screen on top once it has acted, and the overlay it brings up (none for "").
    const char *top;
    const char *comesUp = "";
};

const QList<Acting> &actings()
{
    const QVariantMap invoice{{"invoice", "@invoice"}};
    const QVariantMap clients{{"viewType", "editClient"}};
    const QVariantMap items{{"viewType", "editItemsOrServices"}};
    static const QList<Acting> list = {
        {"preview paid menu, Unpaid over Send invoice",
         "PreviewView",
         invoice,
         "",
         {"paidCapsule", "paidEntry", "paidCapsule"},
         {},
         "unpaidEntry",
         "sendButton",
         "PreviewView"},
        {"preview share menu, Open in PDF viewer",
         "PreviewView",
         invoice,
         "",
         {"=shareMenu"},
         {},
         "openViewerEntry",
         "",
         "PreviewView",
         "previewAlert"},
        {"invoices, a row's paid menu, a choice over the next row",
         "TabBarView",
         {},
         "tab:Invoices",
         {"~documentRow_0", ">status"},
         {},
         "paidEntry|unpaidEntry",
         "documentRow_1",
         "TabBarView"},
        {"item form currency sheet, CNY over the Currency row",
         "AddNewItemServiceView",
         {},
         "",
         {"currencyRow"},
         {},
         "currency_CNY",
         "currencyRow",
         "AddNewItemServiceView"},
        {"item form currency sheet, a currency over Item name",
         "AddNewItemServiceView",
         {},
         "",
         {"currencyRow"},
         {},
         "currency_*",
         "nameField",
         "AddNewItemServiceView"},
        {"item form discount menu, a choice",
         "AddNewItemServiceView",
         {},
         "",
         {"discountTypeButton"},
         {},
         "discountChoice_Flat amount|discountChoice_Percentage",
         "",
         "AddNewItemServiceView"},
        {"item form Total Too Large alert, Cancel",
         "AddNewItemServiceView",
         {},
         "",
         {},
         {{"nameField", "Oak shelf"}, {"priceField", "99999999999999"}, {"quantityField", "9"}},
         "mainButton|alertCancel",
         "form",
         "AddNewItemServiceView"},
        {"client form, Add new client",
         "ClientsListView",
         clients,
         "",
         {"addNewClientButton"},
         {{"field:clientName", "Heron Mills"}, {"field:email", "office@heron.example"}},
         "mainButton",
         "addNewClientButton",
         "ClientsListView"},
        {"item form, Add new item",
         "ItemsServicesListView",
         items,
         "",
         {"addButton"},
         {{"nameField", "Pine desk"}, {"priceField", "40"}},
         "mainButton",
         "addButton",
         "ItemsServicesListView"},
        {"item form, Back",
         "ItemsServicesListView",
         items,
         "",
         {"addButton"},
         {},
         "backButton",
         "",
         "ItemsServicesListView"},
        {"preview, Back", "PreviewView", invoice, "", {}, {}, "backButton", "", "TabBarView"},
    };
    return list;
}

} // namespace

void tst_OverlayKit::burstAfterItActed_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    // Whether the later presses come while what it did still moves (an overlay going, a
    // screen sliding away), else once it has come to rest.
    QTest::addColumn<bool>("moving");
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (int row = 0; row < actings().size(); ++row) {
        for (const int clicks : {2, 3}) {
            const char *burst = clicks == 2 ? "double" : "triple";
            for (const int gap : {140, interval - 60})
                QTest::addRow("%s, %s at %d ms, at rest", actings().at(row).tag, burst, gap)
                    << row << clicks << gap << false;
            QTest::addRow("%s, %s at 140 ms, moving", actings().at(row).tag, burst)
                << row << clicks << 140 << true;
        }
    }
}

// A double- or triple-click on a control whose click acts and changes what is under the
// pointer: the first click acts once, and the later presses of the burst reach nothing
// (neither what came under the pointer nor the control again), whether they come as the
// change still moves or once it is at rest.
void tst_OverlayKit::burstAfterItActed()
{
    QFETCH(int, row);
    QFETCH(int, clicks);
    QFETCH(int, gap);
    QFETCH(bool, moving);
    const Acting &a = actings().at(row);
    AppDriver &d = *m_d;
    std::optional<AnimationsHeld> held;
    const auto leave = qScopeGuard([&] {
        held.reset();
        d.backToTheTabShell();
    });
    if (a.tab == QLatin1String("tab:Invoices")) {
        const QDateTime now = QDateTime::currentDateTime();
        for (int more = 0; more < 2; ++more)
            QVERIFY(m_app.storeListedInvoice(now, now.addDays(7 + more), 80));
    }
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(a.screen, a.arguments, a.tab, "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const auto within = [&](QString name, QQuickItem *last) {
        if (name.startsWith(u'>'))
            return std::pair{name.mid(1), last};
        return std::pair{name, static_cast<QQuickItem *>(nullptr)};
    };
    QQuickItem *last = nullptr;
    for (const QString &step : a.before) {
        if (step.startsWith(u'=')) {
            // Opened as the screen opens it where the fixture lacks what its opener needs
            // (Share, a document written by the editor).
            QVERIFY(QMetaObject::invokeMethod(overlay(step.mid(1)), "open"));
            DRIVE(d, d.waitForOverlaysToCome());
            continue;
        }
        if (step.startsWith(u'~')) {
            last = d.named(step.mid(1));
            QVERIFY2(last, qPrintable(d.lastError()));
            continue;
        }
        const auto [name, in] = within(step, last);
        last = d.named(name, in);
        DRIVE(d, d.click(last));
        DRIVE(d, d.settle());
        DRIVE(d, d.waitForOverlaysToCome());
    }
    for (const auto &[field, text] : a.typed)
        DRIVE(d, d.typeNamed(QString::fromLatin1(field), QString::fromLatin1(text)));
    // The control; an alert that a save raises is answered by the next of `control`.
    QQuickItem *control = nullptr;
    std::optional<QPointF> point;
    const QStringList names = QString::fromLatin1(a.control).split(u'|');
    const bool chain = names.first() == QLatin1String("mainButton") && names.size() > 1;
    if (chain) {
        DRIVE(d, d.clickNamed(names.first(), d.currentPage()));
        DRIVE(d, d.waitForOverlaysToCome());
        control = d.named(names.at(1));
    } else if (names.first().endsWith(u'*')) {
        const QString start = names.first().chopped(1);
        QQuickItem *under = d.named(QString::fromLatin1(a.under), d.currentPage());
        QVERIFY2(under, qPrintable(d.lastError()));
        QQuickItem *input =
            d.find([](QQuickItem *item) { return item->inherits("QQuickTextInput"); }, under);
        QVERIFY(input);
        // Clicked where it lies over the field's text.
        point = AppDriver::sceneCentre(input);
        control = d.find([&](QQuickItem *item) {
            return item->objectName().startsWith(start) &&
                   item->mapRectToScene(item->boundingRect()).contains(*point) &&
                   d.isReachable(item);
        });
    } else {
        for (const QString &name : names) {
            const auto [n, in] = within(name, last);
            QQuickItem *found =
                d.named(n, n == QLatin1String("mainButton") || n == QLatin1String("backButton")
                               ? d.currentPage()
                               : in);
            if (found && !control && !found->property("checked").toBool() &&
                !found->property("isMarked").toBool())
                control = found;
        }
    }
    QVERIFY2(control, qPrintable(d.lastError()));
    // What is to lie under the control once it has acted, where it shows already, scrolled
    // there as far as its view goes.
    if (QQuickItem *under = *a.under && !moving
                                ? d.findNamed(QString::fromLatin1(a.under), d.currentPage())
                                : nullptr) {
        for (QQuickItem *view = under->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            const qreal off =
                AppDriver::sceneCentre(under).y() - AppDriver::sceneCentre(control).y();
            const auto [minY, maxY] = AppDriver::scrollRange(view);
            view->setProperty(
                "contentY",
                std::clamp<qreal>(view->property("contentY").toReal() + off, minY, maxY));
            break;
        }
    }

    // The first click acts; the later ones come `gap` ms after the one before by the events'
    // clock, at the same point (where the driver clicked once the control had come to rest).
    QPoint at;
    if (point) {
        QTRY_VERIFY(AppDriver::overlayIsUp(control) && d.isReachable(control));
        at = point->toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    } else {
        DRIVE(d, d.click(control));
        at = d.lastClickPoint();
    }
    if (moving) {
        held.emplace();
    } else {
        DRIVE(d, d.waitForTop(QString::fromLatin1(a.top)));
        DRIVE(d, d.waitForOverlaysToCome());
        QTRY_VERIFY2(!d.find([&](QQuickItem *item) {
            auto *overlay = item->property("overlay").value<QObject *>();
            return overlay && overlay->property("visible").toBool() &&
                   overlay->objectName() != QLatin1String(a.comesUp);
        }),
                     "an overlay stays up after the click");
        if (*a.comesUp)
            QTRY_VERIFY(AppDriver::isUp(overlay(QString::fromLatin1(a.comesUp))));
    }
    const PressesSeen seen(m_window);
    for (int click = 1; click < clicks; ++click)
        clickAgain(m_window, at, gap);
    QCOMPARE(seen.count, 0);
    held.reset();

    DRIVE(d, d.waitForTop(QString::fromLatin1(a.top)));
    DRIVE(d, d.settle());
    // Nothing came up, and the screen on top is the one the click left.
    QVERIFY2(!d.find([&](QQuickItem *item) {
        auto *overlay = item->property("overlay").value<QObject *>();
        return overlay && overlay->property("visible").toBool() &&
               !overlay->property("isGoing").toBool() &&
               overlay->objectName() != QLatin1String(a.comesUp);
    }),
             "an overlay came up");
    if (*a.comesUp) {
        QObject *up = overlay(QString::fromLatin1(a.comesUp));
        QTRY_VERIFY(AppDriver::isUp(up));
        // Up once, and answered by nothing of the burst.
        QVERIFY(up->property("shown").toBool());
    }
    QCOMPARE(d.top(), QString::fromLatin1(a.top));
    // What the later presses would have reached lies there indeed.
    if (*a.under && !moving) {
        QQuickItem *under = d.named(QString::fromLatin1(a.under));
        QVERIFY2(under, qPrintable(d.lastError()));
        QQuickItem *receiver = d.receiverAt(QPointF(at));
        QVERIFY2(receiver && (receiver == under || under->isAncestorOf(receiver)),
                 qPrintable(QStringLiteral("%1 lies there").arg(AppDriver::describe(receiver))));
    }
}

void tst_OverlayKit::doubleClickInATextField_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("selected");
    QTest::newRow("double-click, a word") << 2 << "Pine";
    QTest::newRow("triple-click, the line") << 3 << "Pine desk top";
}

// The later presses of a burst on the same text field are its own: a double-click selects a
// word, a triple-click the line.
void tst_OverlayKit::doubleClickInATextField()
{
    QFETCH(int, clicks);
    QFETCH(QString, selected);
    AppDriver &d = *m_d;
    const auto leave = qScopeGuard([&] { d.backToTheTabShell(); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("AddNewItemServiceView", {}, "", "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    DRIVE(d, d.typeNamed(QStringLiteral("nameField"), QStringLiteral("Pine desk top")));
    QQuickItem *input = m_window->activeFocusItem();
    QVERIFY(input && input->inherits("QQuickTextInput"));
    QMetaObject::invokeMethod(input, "deselect");
    // On the first word.
    const QPoint at = input->mapToScene(QPointF(8, input->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    for (int click = 1; click < clicks; ++click)
        clickAgain(m_window, at, 120);
    QTRY_COMPARE(input->property("selectedText").toString(), selected);
}

void tst_OverlayKit::entryClickedAwayFromTheOpener_data()
{
    addEntryOpenerRows();
}

// A press on an entry 300 ms after the opening click, inside the double-click interval but
// away from the opener, once the menu or sheet has come, is a click of its own: it chooses.
void tst_OverlayKit::entryClickedAwayFromTheOpener()
{
    QFETCH(int, row);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    const QVariantMap hostBefore = stateOf(hostModel);
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    DRIVE(d, d.click(opener));
    const QPointF openedAt = AppDriver::sceneCentre(opener);
    QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) && AppDriver::isUp(shown));
    auto *content = shown->property("contentItem").value<QQuickItem *>();
    // An entry not chosen already, and away from the opener (an entry right over it is
    // the rest of the opening click's burst).
    QQuickItem *entry = nullptr;
    for (const QString &name : QString::fromLatin1(o.entry).split(u'|')) {
        QQuickItem *found = d.findNamed(name, content->parentItem());
        if (found && !entry && !found->property("checked").toBool() &&
            (AppDriver::sceneCentre(found) - openedAt).manhattanLength() >
                QGuiApplication::styleHints()->startDragDistance())
            entry = found;
    }
    QVERIFY(entry);
    QTRY_VERIFY(d.isReachable(entry) && !AppDriver::isScrolling(entry));
    clickAgain(m_window, AppDriver::sceneCentre(entry).toPoint(), 300);
    // Chosen: it goes, and the screen holds the choice (the flag that showed it down again).
    QTRY_VERIFY2(!shown->property("visible").toBool(), "the press chose nothing");
    QTRY_VERIFY(stateOf(hostModel) != hostBefore);
}

// Two overlays up, one over the other; the mouse's Back pressed while the top one is up, and
// the top one starting to go before the button comes up: the click was for the top one, and
// the one below stays.
void tst_OverlayKit::mouseBackAsTheTopOverlayGoes()
{
    AppDriver &d = *m_d;
    std::optional<AnimationsHeld> held;
    const auto leave = qScopeGuard([&] {
        held.reset();
        d.backToTheTabShell();
    });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("AddNewItemServiceView", {}, "", "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQmlComponent component(qmlEngine(d.currentPage()));
    component.setData(R"(
        import QtQuick
        import Quorvel.Components
        Item {
            readonly property OverlaySheet lower: OverlaySheet {
                objectName: "lowerSheet"
                Rectangle { width: 200; height: 300 }
            }
            readonly property OverlaySheet upper: OverlaySheet {
                objectName: "upperSheet"
                Rectangle { width: 200; height: 200 }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> sheets(component.create(qmlContext(d.currentPage())));
    QVERIFY2(sheets, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(sheets.get())->setParentItem(d.currentPage());
    auto *lower = sheets->property("lower").value<QObject *>();
    auto *upper = sheets->property("upper").value<QObject *>();
    lower->setProperty("shown", true);
    QTRY_VERIFY(AppDriver::isUp(lower));
    upper->setProperty("shown", true);
    QTRY_VERIFY(AppDriver::isUp(upper));
    const QStringList path = d.path();

    const QPoint middle(m_window->width() / 2, m_window->height() / 2);
    QTest::mousePress(m_window, Qt::BackButton, {}, middle);
    held.emplace();
    QMetaObject::invokeMethod(upper, "dismiss");
    QVERIFY(upper->property("isGoing").toBool());
    QTest::mouseRelease(m_window, Qt::BackButton, {}, middle);
    held.reset();

    QTRY_VERIFY(!upper->property("visible").toBool());
    QVERIFY(AppDriver::isUp(lower));
    QVERIFY(lower->property("shown").toBool());
    DRIVE(d, d.settle());
    QCOMPARE(d.path(), path);
    lower->setProperty("shown", false);
    QTRY_VERIFY(!lower->property("visible").toBool());
}

void tst_OverlayKit::focusFrameAfterCloseFollowsTheClose_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("openedByKey");
    for (int row = 0; row < openers().size(); ++row) {
        QTest::addRow("%s, opened by Return, closed by a click beside", openers().at(row).tag)
            << row << true;
        QTest::addRow("%s, opened by a click, closed by Escape", openers().at(row).tag)
            << row << false;
    }
}

// As an overlay closes, focus is restored to what opened it, with the focus frame when a key
// closed it and without when a click did, however it was opened: the last input decides.
void tst_OverlayKit::focusFrameAfterCloseFollowsTheClose()
{
    QFETCH(int, row);
    QFETCH(bool, openedByKey);
    const Opener &o = openers().at(row);
    AppDriver &d = *m_d;
    QPointer<QObject> shown;
    const auto leave = qScopeGuard([&] { leaveRow(shown); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen(o.screen, o.arguments, o.tab, o.host, &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQuickItem *opener = d.named(QString::fromLatin1(o.opener));
    QVERIFY2(opener, qPrintable(d.lastError()));
    if (openedByKey) {
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(opener->hasActiveFocus());
        d.press(Qt::Key_Return);
    } else {
        // Focus on it without the focus frame, as a click leaves it.
        opener->forceActiveFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(opener->hasActiveFocus());
        DRIVE(d, d.click(opener));
    }
    QTRY_VERIFY((shown = overlay(QString::fromLatin1(o.name))) && AppDriver::isUp(shown) &&
                overlayHasActiveFocus(shown));
    if (openedByKey) {
        // Beside it: a corner of the window that no overlay covers.
        const QPoint beside(6, 6);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, beside);
    } else {
        d.press(Qt::Key_Escape);
    }
    QTRY_VERIFY2(!shown->property("visible").toBool(), "it did not go");
    QTRY_COMPARE(m_window->activeFocusItem(), opener);
    if (openedByKey) {
        QVERIFY(d.shownFocusFrames().isEmpty());
    } else {
        QTRY_VERIFY2(d.shownFocusFrameOf(opener), qPrintable(AppDriver::describe(opener)));
        QCOMPARE(d.shownFocusFrames().size(), 1);
    }
}

// A Tab let go of where its release never came (while an overlay came, or another window had
// active focus), then a click on a field: the click's focus has no focus frame.
void tst_OverlayKit::clickAfterALostTabRelease()
{
    AppDriver &d = *m_d;
    const auto leave = qScopeGuard([&] { d.backToTheTabShell(); });
    QObject *viewModel = nullptr;
    QObject *hostModel = nullptr;
    QVERIFY2(showScreen("AddNewItemServiceView", {}, "", "", &viewModel, &hostModel),
             qPrintable(d.lastError()));
    QQuickItem *field = d.named(QStringLiteral("priceField"));
    QVERIFY2(field, qPrintable(d.lastError()));
    QTest::keyPress(m_window, Qt::Key_Tab);
    QVERIFY(KeyboardFocus::instance()->item());
    DRIVE(d, d.click(field));
    DRIVE(d, d.waitForActiveFocus(field));
    QCOMPARE(KeyboardFocus::instance()->item(), nullptr);
    QVERIFY(d.shownFocusFrames().isEmpty());
}

QTEST_MAIN(tst_OverlayKit)
#include "tst_overlaykit.moc"
