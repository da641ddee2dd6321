#include "KeyboardFocus.h"

#include "FocusReveal.h"
#include "ModalOverlays.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>

namespace {

// How far a walk along the focus chain goes before it gives up (a chain that never comes
// back to where it started).
constexpr int chainGuard = 5000;
// ListView.Contain: the least scrolling that shows the whole row.
constexpr int positionContain = 4;

bool holds(const QQuickItem *outer, const QQuickItem *item)
{
    return outer && item && (outer == item || outer->isAncestorOf(item));
}

bool isTabStop(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

bool keyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// The focus scope whose focus the item is (a page, a list, an overlay's content).
QQuickItem *focusScopeOf(QQuickItem *item)
{
    QQuickItem *scope = item->parentItem();
    while (scope && !(scope->flags() & QQuickItem::ItemIsFocusScope))
        scope = scope->parentItem();
    return scope;
}

int rowIndex(QQuickItem *list, QQuickItem *row)
{
    // A row that knows its index (a delegate's required `index`), wherever a transition
    // has it at the moment; else the row under its middle.
    bool known = false;
    int index = row->property("index").toInt(&known);
    if (known)
        return index;
    index = -1;
    const QPointF centre = row->mapToItem(list->property("contentItem").value<QQuickItem *>(),
                                          QPointF(row->width() / 2, row->height() / 2));
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, centre.x()),
                              Q_ARG(qreal, centre.y()));
    return index;
}

// The row at the index, made and scrolled into view if need be.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, positionContain));
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                              Q_ARG(int, index));
    return row;
}

// The first row with a part in view, or the first row.
QQuickItem *firstRowInView(QQuickItem *list)
{
    const qreal contentX = list->property("contentX").toReal();
    const qreal contentY = list->property("contentY").toReal();
    for (qreal y = 1; y < list->height(); y += 4) {
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                                  Q_ARG(qreal, contentX + list->width() / 2),
                                  Q_ARG(qreal, contentY + y));
        if (index >= 0)
            return rowAt(list, index);
    }
    return list->property("count").toInt() > 0 ? rowAt(list, 0) : nullptr;
}

// The first and the last control of a row in the Tab chain; the row itself for none.
QQuickItem *firstStop(QQuickItem *row)
{
    if (isTabStop(row))
        return row;
    QQuickItem *next = row->nextItemInFocusChain(true);
    return holds(row, next) ? next : row;
}

QQuickItem *lastStop(QQuickItem *row)
{
    QQuickItem *last = row;
    QQuickItem *next = row;
    for (int guard = 0; guard < chainGuard; ++guard) {
        next = next->nextItemInFocusChain(true);
        if (!holds(row, next) || next == row)
            break;
        last = next;
    }
    return last;
}

bool isButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") && item->isEnabled() && item->isVisible();
}

bool isNavigationKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up ||
           key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// The Back keys: the platform's QKeySequence::Back (Alt+Left, and Backspace where the platform
// binds it so) and the keyboard's Back key.
bool isBackKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Back || key->matches(QKeySequence::Back);
}

// Whether the item with active focus takes the key as its own (a text field its Backspace), as
// Qt asks it before it runs a shortcut.
bool takesKeyItself(QQuickItem *item, const QKeyEvent *key)
{
    if (!item)
        return false;
    QKeyEvent ask(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    ask.ignore();
    QCoreApplication::sendEvent(item, &ask);
    return ask.isAccepted();
}

bool isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

} // namespace

KeyboardFocus::KeyboardFocus(QObject *parent) : QObject(parent) {}

void KeyboardFocus::install()
{
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    instance();
}

KeyboardFocus *KeyboardFocus::instance()
{
    static KeyboardFocus *shared = [] {
        auto *created = new KeyboardFocus(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return shared;
}

KeyboardFocus *KeyboardFocus::create(QQmlEngine *, QJSEngine *)
{
    KeyboardFocus *shared = instance();
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

QQuickItem *KeyboardFocus::item() const
{
    return m_item;
}

void KeyboardFocus::reveal(QQuickItem *item)
{
    FocusReveal::reveal(item);
}

QQuickItem *KeyboardFocus::listOf(QQuickItem *item, QQuickItem **row)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        QQuickItem *content = at->parentItem();
        QQuickItem *view = content ? content->parentItem() : nullptr;
        if (view && view->inherits("QQuickListView") &&
            view->property("contentItem").value<QQuickItem *>() == content) {
            // The header and the footer are not rows: their controls are in the chain.
            if (at == view->property("headerItem").value<QQuickItem *>() ||
                at == view->property("footerItem").value<QQuickItem *>())
                break;
            if (row)
                *row = at;
            return view;
        }
    }
    if (row)
        *row = nullptr;
    return nullptr;
}

void KeyboardFocus::giveFocusBack(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return;
    // Given back after a click: the item is no longer the keyboard's.
    if (!m_lastInputWasKey)
        takeKeptByKeyboard(item);
    if (item->hasActiveFocus())
        setItem(m_lastInputWasKey ? item : nullptr);
    else
        item->forceActiveFocus(m_lastInputWasKey ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

bool KeyboardFocus::takeKeptByKeyboard(QQuickItem *item)
{
    // The control itself, or what its focus scope gives the focus to in its place (a list's
    // current row made anew).
    QQuickItem *scope = focusScopeOf(item);
    const qsizetype before = m_keptByKeyboard.size();
    m_keptByKeyboard.removeIf([&](const Kept &at) { return at.item == item || at.scope == scope; });
    const bool kept = m_keptByKeyboard.size() != before;
    m_keptByKeyboard.removeIf([](const Kept &at) { return !at.scope; });
    return kept;
}

void KeyboardFocus::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    disconnect(m_itemDestroyed);
    m_item = item;
    if (item) {
        // Destroyed with active focus (a row made anew): what its focus scope gives the focus
        // to next stands in for it.
        m_itemDestroyed = connect(item, &QObject::destroyed, this,
                                  [this, scope = QPointer<QQuickItem>(focusScopeOf(item))] {
                                      m_keptByKeyboard.append({nullptr, scope});
                                  });
    }
    emit itemChanged();
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A key's press passes as a shortcut first, and may never come as a key press.
            if (event->type() == QEvent::ShortcutOverride)
                m_lastInputWasKey = true;
            ModalOverlays *overlays = ModalOverlays::ofWindow(window);
            if (overlays && isBackKey(key) && !takesKeyItself(window->activeFocusItem(), key)) {
                // The window's Back: nothing in it takes the keys as its own shortcut.
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    m_lastInputWasKey = true;
                    overlays->desktopBack();
                }
                return true;
            }
        }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto *item = qobject_cast<QQuickItem *>(watched);
            item && item->window() && item->window()->activeFocusItem() == item) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Also what takes the focus on from a control the keyboard moved to (a view giving it
            // to its current page) is the keyboard's; and the control the keyboard left in its
            // focus scope, as Qt gives the scope active focus back (the page shown again, the
            // window back), but not a click on it.
            const bool kept = takeKeptByKeyboard(item) && reason != Qt::MouseFocusReason;
            setItem(keyboardReason(reason) || m_navigationKey != 0 || kept ? item : nullptr);
            // A list's row with active focus is its current one: the list keeps that row, and
            // gives it its focus again, when it makes its rows anew (as it scrolls, or as its
            // model is reset while its page is covered).
            QQuickItem *row = nullptr;
            if (QQuickItem *list = listOf(item, &row); list && row == item) {
                if (const int index = rowIndex(list, row); index >= 0)
                    list->setProperty("currentIndex", index);
            }
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_item) {
            // Taken by no move of the user's (a page pushed over it, an overlay, another
            // window, its row made anew): its focus scope keeps it for the keyboard.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!keyboardReason(reason) && reason != Qt::MouseFocusReason)
                m_keptByKeyboard.append({m_item, focusScopeOf(m_item)});
            setItem(nullptr);
        }
        break;
    case QEvent::KeyPress:
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            auto *key = static_cast<QKeyEvent *>(event);
            m_lastInputWasKey = true;
            if (isNavigationKey(key->key()))
                m_navigationKey = key->key();
            return keyPressed(window, key);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // A click ends the keyboard's moves, whether or not the navigation key's release
        // came here (one let go of while an overlay came goes nowhere).
        if (qobject_cast<QQuickWindow *>(watched)) {
            m_navigationKey = 0;
            m_lastInputWasKey = false;
        }
        break;
    case QEvent::KeyRelease:
        if (qobject_cast<QQuickWindow *>(watched)) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == m_navigationKey && !key->isAutoRepeat())
                m_navigationKey = 0;
            return keyReleased(key);
        }
        break;
    default:
        break;
    }
    return false;
}

bool KeyboardFocus::keyPressed(QQuickWindow *window, QKeyEvent *event)
{
    QQuickItem *current = window->activeFocusItem();
    if (!current)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        if (event->isAutoRepeat())
            return m_pressedByKey != nullptr;
        // Only a button the keyboard moved to: after a click, Return is the screen's or the
        // overlay's own (an alert's default button, closing the calendar).
        if (!isButton(current) || current != m_item)
            return false;
        {
            // Pressed as Space presses it, so it looks pressed while the key is down and
            // clicks when it comes up.
            m_pressedByKey = current;
            m_pressKey = event->key();
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(current, &space);
        }
        return true;
    case Qt::Key_Tab:
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        return tabThroughLists(current, modifiers == Qt::NoModifier);
    case Qt::Key_Backtab:
        if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier)
            return false;
        return tabThroughLists(current, false);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (modifiers != Qt::NoModifier || isTextInput(current))
            return false;
        return stepRow(current, event->key() == Qt::Key_Down ? 1 : -1);
    default:
        return false;
    }
}

bool KeyboardFocus::keyReleased(QKeyEvent *event)
{
    if (event->key() != m_pressKey || !m_pressedByKey)
        return false;
    if (event->isAutoRepeat())
        return true;
    QPointer<QQuickItem> button = m_pressedByKey;
    m_pressedByKey = nullptr;
    m_pressKey = 0;
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &space);
    return true;
}

bool KeyboardFocus::tabThroughLists(QQuickItem *current, bool forward)
{
    QQuickItem *row = nullptr;
    QQuickItem *list = listOf(current, &row);
    // The next control in the chain (which does not leave the overlay with active focus: a
    // popup is a tab fence), passing over the other rows of the list being left.
    QQuickItem *next = current;
    for (int guard = 0;; ++guard) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == current || guard == chainGuard)
            return list != nullptr;
        // The list's header and footer are not rows: their controls are in the chain.
        if (list && holds(list, next) && !holds(row, next) && listOf(next) == list)
            continue;
        break;
    }
    QQuickItem *nextRow = nullptr;
    QQuickItem *nextList = listOf(next, &nextRow);
    if (nextList && nextRow != row) {
        // Entering a list: at its first row in view.
        if (QQuickItem *entry = firstRowInView(nextList))
            next = forward ? firstStop(entry) : lastStop(entry);
    } else if (!list) {
        return false;
    }
    focusByKeyboard(next, forward);
    return true;
}

bool KeyboardFocus::stepRow(QQuickItem *current, int step)
{
    QQuickItem *row = nullptr;
    QQuickItem *list = listOf(current, &row);
    // Up and Down are for a list of rows, not for pages side by side.
    if (!list || list->property("orientation").toInt() != Qt::Vertical)
        return false;
    const int count = list->property("count").toInt();
    const int index = rowIndex(list, row);
    const int target = std::clamp(index + step, 0, std::max(0, count - 1));
    if (index < 0 || target == index)
        return true;
    if (QQuickItem *next = rowAt(list, target))
        focusByKeyboard(firstStop(next), step > 0);
    return true;
}

void KeyboardFocus::focusByKeyboard(QQuickItem *item, bool forward)
{
    item->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    FocusReveal::reveal(item);
}
