#pragma once

#include "Coordinator.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <functional>
#include <utility>

// Drives a whole application window the way an owner does: finds a control by its object
// name, its text or its accessible name (only among items that are shown), scrolls it into
// view, clicks it with the mouse, types into it with the keyboard, waits for the
// Coordinator's path, and grabs the window to numbered pictures.
//
// The finders return nullptr when nothing matches; the waiting forms (named(), withText(),
// accessible()) retry for a short while first, since a screen builds its rows a turn of the
// event loop after it is pushed. Every failure leaves its reason in lastError().
class AppDriver
{
public:
    explicit AppDriver(QQuickWindow *window, QString artifactsDir = {})
        : m_window(window), m_artifactsDir(std::move(artifactsDir))
    {
        if (!m_artifactsDir.isEmpty())
            QDir().mkpath(m_artifactsDir);
    }

    QQuickWindow *window() const { return m_window; }
    QString lastError() const { return m_lastError; }
    // Where click() last clicked, in the window.
    QPoint lastClickPoint() const { return m_lastClickPoint; }
    int timeout = 5000;

    // The window's navigation: its Coordinator and its stack of pages.
    Coordinator *coordinator() const
    {
        return m_window->property("coordinator").value<Coordinator *>();
    }
    QQuickItem *stack() const { return m_window->property("stack").value<QQuickItem *>(); }
    QQuickItem *currentPage() const
    {
        QQuickItem *s = stack();
        return s ? s->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    QStringList path() const { return coordinator() ? coordinator()->pathIds() : QStringList(); }
    QString top() const
    {
        const QStringList ids = path();
        return ids.isEmpty() ? QString() : ids.last();
    }

    // True once the stack is still and shows the Coordinator's whole path.
    bool isSettled() const
    {
        QQuickItem *s = stack();
        return s && !s->property("busy").toBool() && coordinator() &&
               s->property("depth").toInt() == coordinator()->depth() + 1;
    }
    bool settle()
    {
        if (QTest::qWaitFor([this] { return isSettled(); }, timeout))
            return true;
        m_lastError = QStringLiteral("the stack did not settle on %1").arg(path().join(u'/'));
        return false;
    }
    // The view model of the screen or part named host (the page on top for none).
    QObject *viewModelOf(const QString &host) const
    {
        QQuickItem *item = host.isEmpty() ? currentPage() : findNamed(host);
        return item ? item->property("viewModel").value<QObject *>() : nullptr;
    }

    // The screen pushed with the arguments (the tab shell itself is not pushed) and settled
    // on top, with the tab shell's tab ("tab:Reports") shown when one is named.
    bool pushAndShow(const QString &screen, const QVariantMap &arguments, const QString &tab)
    {
        if (screen != Coordinator::tabBarViewId() && !coordinator()->push(screen, arguments))
            return false;
        if (!waitForTop(screen) || !settle())
            return false;
        if (tab.isEmpty())
            return true;
        QObject *shell = viewModelOf(QStringLiteral("TabBarView"));
        const QStringList tabs{"tab:Invoices", "tab:Estimates", "tab:Reports", "tab:Settings"};
        if (!shell || !named(tab))
            return false;
        shell->setProperty("selectedIndex", tabs.indexOf(tab));
        return waitForTabBar();
    }

    // Escape closes every overlay that shows, then the path goes back to the tab shell and
    // the stack comes to rest: where a test's rows start from.
    void backToTheTabShell()
    {
        const auto anyUp = [this] {
            return find([](QQuickItem *item) {
                       return item->inherits("QQuickPopupItem") && isShown(item);
                   }) != nullptr;
        };
        for (int tries = 0; tries < 5 && anyUp(); ++tries) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !anyUp(); }, 1000))
                qWarning("an overlay stays up after its row");
        }
        coordinator()->popTo(Coordinator::tabBarViewId());
        settle();
    }
    // Waits until the path is the given one and the stack shows it.
    bool waitForPath(const QStringList &ids)
    {
        if (QTest::qWaitFor([&] { return path() == ids && isSettled(); }, timeout))
            return true;
        m_lastError =
            QStringLiteral("the path is %1, not %2").arg(path().join(u'/'), ids.join(u'/'));
        return false;
    }
    bool waitForTop(const QString &id)
    {
        if (QTest::qWaitFor([&] { return top() == id && isSettled(); }, timeout))
            return true;
        m_lastError = QStringLiteral("the path is %1, not ending in %2").arg(path().join(u'/'), id);
        return false;
    }

    // Waits until no capsule of the tab bar is still sliding to its width.
    bool waitForTabBar()
    {
        const auto sliding = [](QQuickItem *item) {
            return item->objectName().startsWith(QLatin1String("tab:")) &&
                   item->property("shownWidth").toReal() != item->property("capsuleWidth").toReal();
        };
        if (QTest::qWaitFor(
                [&] { return findNamed(QStringLiteral("tabButtons")) && !find(sliding); }, timeout))
            return true;
        m_lastError = QStringLiteral("the tab bar did not come to rest");
        return false;
    }

    // Whether the item and every item above it is shown.
    static bool isShown(const QQuickItem *item)
    {
        for (const QQuickItem *at = item; at; at = at->parentItem()) {
            if (!at->isVisible() || at->opacity() <= 0.0)
                return false;
        }
        return item != nullptr;
    }

    // The finders search the whole window, pages and popups, or the subtree of `within`.
    QQuickItem *find(const std::function<bool(QQuickItem *)> &test,
                     QQuickItem *within = nullptr) const
    {
        QQuickItem *root = within ? within : m_window->contentItem();
        return findIn(root, test, stack());
    }
    QQuickItem *findNamed(const QString &objectName, QQuickItem *within = nullptr) const
    {
        return find([&](QQuickItem *item) { return item->objectName() == objectName; }, within);
    }
    QQuickItem *findText(const QString &text, QQuickItem *within = nullptr) const
    {
        return find([&](QQuickItem *item) { return textOf(item) == text; }, within);
    }
    QQuickItem *findAccessible(const QString &name, QQuickItem *within = nullptr) const
    {
        return find([&](QQuickItem *item) { return accessibleName(item) == name; }, within);
    }

    QQuickItem *named(const QString &objectName, QQuickItem *within = nullptr)
    {
        return waitFor([&] { return findNamed(objectName, within); },
                       QStringLiteral("no shown item named \"%1\"").arg(objectName));
    }
    QQuickItem *withText(const QString &text, QQuickItem *within = nullptr)
    {
        return waitFor([&] { return findText(text, within); },
                       QStringLiteral("no shown item with the text \"%1\"").arg(text));
    }
    QQuickItem *accessible(const QString &name, QQuickItem *within = nullptr)
    {
        return waitFor([&] { return findAccessible(name, within); },
                       QStringLiteral("no shown item with the accessible name \"%1\"").arg(name));
    }

    // An overlay of the kit (an alert, sheet, menu, picker, the calendar) that is shown, by its
    // object name: found through its content, which lies among the window's items.
    QObject *overlayNamed(const QString &objectName)
    {
        QObject *overlay = nullptr;
        const auto test = [&](QQuickItem *item) {
            auto *candidate = item->property("overlay").value<QObject *>();
            if (!candidate || candidate->objectName() != objectName)
                return false;
            overlay = candidate;
            return true;
        };
        if (QTest::qWaitFor([&] { return find(test) != nullptr; }, timeout)) {
            m_lastError.clear();
            return overlay;
        }
        m_lastError = QStringLiteral("no shown overlay named \"%1\"").arg(objectName);
        return nullptr;
    }

    // The item's text property, for Text, TextInput, buttons and the like.
    static QString textOf(const QQuickItem *item)
    {
        const QVariant text = item->property("text");
        return text.isValid() ? text.toString() : QString();
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // The least and the most contentY of a Flickable: its content starts at originY (above
    // 0 where a list has a header), with the margins round it.
    static std::pair<qreal, qreal> scrollRange(const QQuickItem *flickable)
    {
        const qreal origin = flickable->property("originY").toReal();
        const qreal minY = origin - flickable->property("topMargin").toReal();
        const qreal maxY = origin + flickable->property("contentHeight").toReal() -
                           flickable->height() + flickable->property("bottomMargin").toReal();
        return {minY, std::max(minY, maxY)};
    }

    // Scrolls every Flickable holding the item until the item is inside it.
    void scrollIntoView(QQuickItem *item)
    {
        for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable"))
                continue;
            const QRectF box = item->mapRectToItem(at, item->boundingRect());
            const qreal contentY = at->property("contentY").toReal();
            const qreal height = at->height();
            qreal target = contentY;
            if (box.top() < 0)
                target = contentY + box.top();
            else if (box.bottom() > height)
                target = contentY + std::min(box.top(), box.bottom() - height);
            const auto [minY, maxY] = scrollRange(at);
            target = std::clamp<qreal>(target, minY, maxY);
            if (target != contentY) {
                at->setProperty("contentY", target);
                // A list makes the rows that scrolled in when it is next polished.
                QQuickTest::qWaitForPolish(m_window);
            }
        }
    }

    // Whether a left-button press on the item is taken by the item itself or by one of its
    // pointer handlers.
    static bool takesPress(QQuickItem *item)
    {
        // A pointer handler makes its item accept every button; the handlers then tell.
        bool hasHandlers = false;
        const QObjectList children = item->children();
        for (QObject *child : children) {
            if (!child->inherits("QQuickPointerHandler"))
                continue;
            hasHandlers = true;
            if (!child->property("enabled").toBool())
                continue;
            const QVariant buttons = child->property("acceptedButtons");
            if (!buttons.isValid() || (buttons.value<Qt::MouseButtons>() & Qt::LeftButton))
                return true;
        }
        if (hasHandlers && item->metaObject() == &QQuickItem::staticMetaObject)
            return false;
        return item->acceptedMouseButtons() & Qt::LeftButton;
    }
    // The item a left-button press at the window point goes to: the topmost shown item
    // under it that takes presses.
    QQuickItem *receiverAt(const QPointF &scenePoint) const
    {
        return receiverIn(m_window->contentItem(), scenePoint);
    }
    // Whether a press in the middle of the item reaches it (or the item holding it that
    // handles its presses), rather than something drawn over it.
    bool isReachable(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QQuickItem *receiver = receiverAt(centre);
        for (QQuickItem *at = receiver; at; at = at->parentItem()) {
            if (at == item)
                return true;
        }
        for (QQuickItem *at = item; at; at = at->parentItem()) {
            if (at == receiver)
                return true;
        }
        return false;
    }

    // Scrolls the nearest Flickable so that the item's top sits at its top, as far as the
    // content lets it (for an item hidden under a panel drawn over the bottom of a list).
    void scrollToTop(QQuickItem *item)
    {
        for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable"))
                continue;
            const QRectF box = item->mapRectToItem(at, item->boundingRect());
            const auto [minY, maxY] = scrollRange(at);
            at->setProperty(
                "contentY",
                std::clamp<qreal>(at->property("contentY").toReal() + box.top() - 8, minY, maxY));
            QQuickTest::qWaitForPolish(m_window);
            return;
        }
    }

    // A mouse click in the middle of the item, once it is shown, enabled, on screen and
    // not covered by something else (an overlay still going is waited for, as a person
    // waits for it).
    bool click(QQuickItem *item)
    {
        if (!item) {
            if (m_lastError.isEmpty())
                m_lastError = QStringLiteral("nothing to click");
            return false;
        }
        if (!QTest::qWaitFor([&] { return isShown(item) && item->isEnabled(); }, timeout)) {
            m_lastError = QStringLiteral("%1 is not shown and enabled").arg(describe(item));
            return false;
        }
        // A person clicks what has come to rest: the overlay holding it fully up, the list
        // holding it scrolled to it and laid out, the item on screen and on top, and still
        // where it was a moment before.
        QPointF last(-1e9, -1e9);
        const auto atRest = [&] {
            if (!isShown(item) || !item->isEnabled() || !overlayIsUp(item) || isScrolling(item))
                return false;
            scrollIntoView(item);
            if (!isReachable(item))
                scrollToTop(item);
            const QPointF centre = sceneCentre(item);
            const bool still = centre == last;
            last = centre;
            return still && isReachable(item) &&
                   QRectF(QPointF(0, 0), m_window->size()).contains(centre);
        };
        if (!QTest::qWaitFor(atRest, timeout)) {
            const QPointF at = sceneCentre(item);
            if (!overlayIsUp(item))
                m_lastError = QStringLiteral("%1 is in an overlay that never came fully up")
                                  .arg(describe(item));
            else if (!QRectF(QPointF(0, 0), m_window->size()).contains(at))
                m_lastError = QStringLiteral("%1 is off screen at %2,%3")
                                  .arg(describe(item))
                                  .arg(at.x())
                                  .arg(at.y());
            else if (!isReachable(item))
                m_lastError = QStringLiteral("%1 is covered by %2")
                                  .arg(describe(item), describe(receiverAt(at)));
            else
                m_lastError = QStringLiteral("%1 never came to rest").arg(describe(item));
            return false;
        }
        m_lastClickPoint = sceneCentre(item).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, m_lastClickPoint);
        return true;
    }
    static QPointF sceneCentre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }
    // Whether a view holding the item is still scrolling (a flick or a wheel running out).
    static bool isScrolling(const QQuickItem *item)
    {
        for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
            if (at->inherits("QQuickFlickable") && at->property("moving").toBool())
                return true;
        }
        return false;
    }
    // Whether the overlay holding the item, if any, is fully up: neither coming nor going.
    static bool overlayIsUp(const QQuickItem *item)
    {
        for (const QQuickItem *at = item; at; at = at->parentItem()) {
            auto *overlay = at->property("overlay").value<QObject *>();
            if (overlay)
                return isUp(overlay);
        }
        return true;
    }
    // An overlay of the kit is up once its coming has ended, before it starts to go.
    static bool isUp(const QObject *overlay)
    {
        return overlay->property("opened").toBool() && !overlay->property("isComing").toBool();
    }
    // Waits until no overlay that shows is still coming (as a person waits for it to come).
    bool waitForOverlaysToCome()
    {
        // Looked for also where nothing shows yet: an overlay that fades in starts unseen.
        const std::function<bool(QQuickItem *)> anyComing = [&](QQuickItem *item) {
            auto *overlay = item->property("overlay").value<QObject *>();
            if (overlay && overlay->property("visible").toBool() && !isUp(overlay) &&
                !overlay->property("isGoing").toBool())
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), anyComing);
        };
        if (QTest::qWaitFor([&] { return !anyComing(m_window->contentItem()); }, timeout))
            return true;
        m_lastError = QStringLiteral("an overlay never came fully up");
        return false;
    }
    bool clickNamed(const QString &objectName, QQuickItem *within = nullptr)
    {
        return click(named(objectName, within));
    }
    bool clickText(const QString &text, QQuickItem *within = nullptr)
    {
        return click(withText(text, within));
    }
    bool clickAccessible(const QString &name, QQuickItem *within = nullptr)
    {
        return click(accessible(name, within));
    }

    // A finger's swipe across the middle of the item, by dx and dy, in small steps.
    bool swipe(QQuickItem *item, qreal dx, qreal dy = 0)
    {
        if (!item || !isShown(item)) {
            m_lastError = QStringLiteral("%1 is not shown to swipe").arg(describe(item));
            return false;
        }
        const QPointF from = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        constexpr int steps = 12;
        QTest::mousePress(m_window, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= steps; ++step) {
            const QPointF at = from + QPointF(dx, dy) * step / steps;
            QTest::mouseMove(m_window, at.toPoint(), 8);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, (from + QPointF(dx, dy)).toPoint(), 8);
        return true;
    }

    // The mouse wheel turned over the middle of the item by the angle, in eighths of a
    // degree (120 is a notch; positive is up, away from the owner). Returns whether
    // anything under the pointer took it.
    bool turnWheel(QQuickItem *item, int angleY)
    {
        if (!item || !isShown(item)) {
            m_lastError =
                QStringLiteral("%1 is not shown to turn the wheel over").arg(describe(item));
            return false;
        }
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &wheel);
        if (!wheel.isAccepted())
            m_lastError = QStringLiteral("nothing under %1 took the wheel").arg(describe(item));
        return wheel.isAccepted();
    }

    // Clicks into the text input of the item (itself or the first one inside it), selects
    // what it holds and types the text over it with the keyboard.
    bool type(QQuickItem *field, const QString &text)
    {
        if (!field)
            return click(field);
        QQuickItem *input = field->inherits("QQuickTextInput") || field->inherits("QQuickTextEdit")
                                ? field
                                : find(
                                      [](QQuickItem *item) {
                                          return item->inherits("QQuickTextInput") ||
                                                 item->inherits("QQuickTextEdit");
                                      },
                                      field);
        if (!input) {
            m_lastError = QStringLiteral("%1 holds no text input").arg(describe(field));
            return false;
        }
        if (!click(input))
            return false;
        if (!QTest::qWaitFor([&] { return input->hasActiveFocus(); }, timeout)) {
            m_lastError = QStringLiteral("%1 did not take the keyboard").arg(describe(field));
            return false;
        }
        QMetaObject::invokeMethod(input, "selectAll");
        if (text.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Backspace);
        else
            for (const QChar c : text)
                QTest::keyClick(m_window, c.toLatin1());
        return true;
    }
    bool typeNamed(const QString &objectName, const QString &text, QQuickItem *within = nullptr)
    {
        return type(named(objectName, within), text);
    }

    // The desktop Back: Alt+Left on the keyboard, or the mouse's Back button over the middle
    // of the window.
    enum class Back { altLeft, mouseButton };
    void desktopBack(Back how)
    {
        if (how == Back::altLeft)
            QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(m_window, Qt::BackButton, {},
                              QPoint(m_window->width() / 2, m_window->height() / 2));
    }
    // A key pressed on the keyboard; it goes to whatever has active focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        waitForOverlaysToCome();
        QTest::keyClick(m_window, key, modifiers);
    }
    // Whether the item (itself or the text input inside it) has active focus, once it has it.
    bool waitForActiveFocus(QQuickItem *item)
    {
        const auto hasActiveFocus = [&] {
            for (QQuickItem *at = m_window->activeFocusItem(); at; at = at->parentItem()) {
                if (at == item)
                    return true;
            }
            return false;
        };
        if (item && QTest::qWaitFor(hasActiveFocus, timeout))
            return true;
        m_lastError = QStringLiteral("%1 does not have active focus; %2 has it")
                          .arg(describe(item), describe(m_window->activeFocusItem()));
        return false;
    }

    // The focus frame drawn for the item with active focus (FocusFrame.qml), if one shows: a focus
    // frame whose control is the item or holds it.
    QQuickItem *shownFocusFrameOf(QQuickItem *focused) const
    {
        return find([&](QQuickItem *item) {
            if (item->objectName() != QLatin1String("focusFrame") || !isShown(item))
                return false;
            auto *control = item->property("control").value<QQuickItem *>();
            return control && (control == focused || control->isAncestorOf(focused));
        });
    }
    // Every focus frame that shows, wherever it is.
    QList<QQuickItem *> shownFocusFrames() const
    {
        QList<QQuickItem *> frames;
        find([&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("focusFrame") && isShown(item) &&
                item->property("control").isValid())
                frames.append(item);
            return false;
        });
        return frames;
    }
    // Presses the key (Tab unless said) until the item the test wants has active focus, at most
    // `most` times (none if it has it already). Each control it lands on shows the focus frame and
    // no other does (text fields show their own violet capsule instead).
    bool keyTo(const std::function<bool(QQuickItem *)> &wanted, const QString &what,
               Qt::Key key = Qt::Key_Tab, int most = 40)
    {
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
        const auto isWanted = [&](QQuickItem *focused) {
            for (QQuickItem *at = focused; at; at = at->parentItem()) {
                if (wanted(at))
                    return true;
            }
            return false;
        };
        if (!waitForOverlaysToCome())
            return false;
        if (isWanted(m_window->activeFocusItem()))
            return true;
        for (int presses = 0; presses < most; ++presses) {
            QTest::keyClick(m_window, key, modifiers);
            QQuickItem *focused = m_window->activeFocusItem();
            if (!focused)
                continue;
            const bool isText = focused->inherits("QQuickTextInput");
            if (!isText &&
                !QTest::qWaitFor([&] { return shownFocusFrameOf(focused) != nullptr; }, timeout)) {
                m_lastError = QStringLiteral("no focus frame shows on %1").arg(describe(focused));
                return false;
            }
            if (shownFocusFrames().size() > (isText ? 0 : 1)) {
                m_lastError =
                    QStringLiteral("more than one focus frame shows at %1").arg(describe(focused));
                return false;
            }
            if (isWanted(focused))
                return true;
        }
        m_lastError = QStringLiteral("%1 never had active focus in %2 presses; %3 has it")
                          .arg(what)
                          .arg(most)
                          .arg(describe(m_window->activeFocusItem()));
        return false;
    }
    bool keyToNamed(const QString &objectName, Qt::Key key = Qt::Key_Tab, int most = 40)
    {
        return keyTo([&](QQuickItem *item) { return item->objectName() == objectName; },
                     QStringLiteral("\"%1\"").arg(objectName), key, most);
    }
    bool keyToAccessible(const QString &name, Qt::Key key = Qt::Key_Tab, int most = 40)
    {
        return keyTo([&](QQuickItem *item) { return accessibleName(item) == name; },
                     QStringLiteral("the control called \"%1\"").arg(name), key, most);
    }

    // Saves the window to <artifactsDir>/NN-name.png, numbered in the order of the grabs.
    QString grab(const QString &name)
    {
        const QImage image = m_window->grabWindow();
        const QString file = QStringLiteral("%1/%2-%3.png")
                                 .arg(m_artifactsDir)
                                 .arg(++m_grabs, 2, 10, QLatin1Char('0'))
                                 .arg(name);
        if (image.isNull() || !image.save(file)) {
            m_lastError = QStringLiteral("the window could not be grabbed to %1").arg(file);
            qWarning("%s", qPrintable(m_lastError));
            return {};
        }
        return file;
    }
    void setGrabCount(int count) { m_grabs = count; }

    static QString describe(const QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("(none)");
        const QString name = item->objectName();
        QString text = QStringLiteral("%1 \"%2\"")
                           .arg(QString::fromLatin1(item->metaObject()->className()),
                                name.isEmpty() ? textOf(item) : name);
        // An unnamed item is told by the nearest named item holding it.
        for (const QQuickItem *at = item->parentItem(); name.isEmpty() && at;
             at = at->parentItem()) {
            if (!at->objectName().isEmpty())
                return text + QStringLiteral(" in \"%1\"").arg(at->objectName());
        }
        return text;
    }

private:
    // Within the stack of pages only the current page counts: a page on its way out, or
    // one under the current page, is not what the owner sees.
    static QQuickItem *findIn(QQuickItem *item, const std::function<bool(QQuickItem *)> &test,
                              QQuickItem *stack)
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.0)
            return nullptr;
        if (test(item))
            return item;
        if (item == stack) {
            auto *page = stack->property("currentItem").value<QQuickItem *>();
            return findIn(page, test, stack);
        }
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findIn(child, test, stack))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *receiverIn(QQuickItem *item, const QPointF &scenePoint)
    {
        if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0)
            return nullptr;
        const QPointF local = item->mapFromScene(scenePoint);
        const bool inside = item->contains(local);
        if (item->clip() && !inside)
            return nullptr;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (QQuickItem *found = receiverIn(*child, scenePoint))
                return found;
        }
        return inside && takesPress(item) ? item : nullptr;
    }

    QQuickItem *waitFor(const std::function<QQuickItem *()> &finder, const QString &error)
    {
        QQuickItem *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = finder()) != nullptr; }, timeout))
            found = nullptr;
        m_lastError = found ? QString() : error;
        return found;
    }

    QQuickWindow *m_window;
    QString m_artifactsDir;
    QString m_lastError;
    QPoint m_lastClickPoint;
    int m_grabs = 0;
};

// Fails the test with the driver's reason when the step does not succeed.
#define DRIVE(driver, step)                                                                        \
    do {                                                                                           \
        if (!(step))                                                                               \
            QFAIL(qPrintable(QStringLiteral(#step ": ") + (driver).lastError()));                  \
    } while (false)
