/*
 * An attached object that, while enabled, watches its item's window and scrolls every enclosing
 * Flickable so the item shows when focus enters it or its descendants, and again when the
 * on-screen keyboard changes while it holds focus. The shown part of each view excludes the view's
 * own attached bottomInset and anything under the keyboard, keeping margin clear at top and
 * bottom. The window connections are remade whenever the item moves to another window.
 */
#include "FocusReveal.h"

#include "WheelScroll.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>

FocusReveal::FocusReveal(QObject *item) : QObject(item), m_item(qobject_cast<QQuickItem *>(item)) {}

FocusReveal *FocusReveal::qmlAttachedProperties(QObject *item)
{
    return new FocusReveal(item);
}

void FocusReveal::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_item) {
        if (enabled) {
            connect(m_item, &QQuickItem::windowChanged, this, &FocusReveal::watchWindow);
            watchWindow(m_item->window());
        } else {
            disconnect(m_item, &QQuickItem::windowChanged, this, &FocusReveal::watchWindow);
            watchWindow(nullptr);
        }
    }
    emit enabledChanged();
}

void FocusReveal::setBottomInset(qreal inset)
{
    // Adding 1 to both sides keeps qFuzzyCompare() usable when a value is zero.
    if (qFuzzyCompare(m_bottomInset + 1, inset + 1))
        return;
    m_bottomInset = inset;
    emit bottomInsetChanged();
}

void FocusReveal::watchWindow(QQuickWindow *window)
{
    disconnect(m_focusConnection);
    disconnect(m_keyboardConnection);
    m_window = window;
    // The flag is recomputed once connected, so focus already inside the item when watching starts
    // is not taken as newly arrived.
    m_hadFocus = false;
    if (!window)
        return;
    m_focusConnection =
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusReveal::focusMoved);
    // A phone's keyboard comes up after the field has active focus, and may cover it then.
    m_keyboardConnection =
        connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
                &FocusReveal::revealIfFocused);
    m_hadFocus = holdsFocus();
}

bool FocusReveal::holdsFocus() const
{
    if (!m_item || !m_window)
        return false;
    QQuickItem *focused = m_window->activeFocusItem();
    return focused && (focused == m_item || m_item->isAncestorOf(focused));
}

void FocusReveal::focusMoved()
{
    const bool hasFocus = holdsFocus();
    // Scrolls only when focus arrives from outside, not when it moves between the item's own
    // children.
    if (hasFocus && !m_hadFocus)
        reveal(m_item);
    m_hadFocus = hasFocus;
}

void FocusReveal::revealIfFocused()
{
    if (holdsFocus())
        reveal(m_item);
}

void FocusReveal::reveal(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    // A row just made (the details shown a moment ago) is placed by its layouts first.
    for (QQuickItem *at = item; at; at = at->parentItem())
        at->ensurePolished();
    const QRectF keyboard = QGuiApplication::inputMethod()->keyboardRectangle();
    // Each enclosing Flickable is scrolled in turn, innermost first, so nested views all bring the
    // item into their shown part.
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF box = item->mapRectToItem(view, item->boundingRect());
        qreal shownBottom = view->height();
        if (auto *attached =
                qobject_cast<FocusReveal *>(qmlAttachedPropertiesObject<FocusReveal>(view, false)))
            shownBottom -= attached->bottomInset();
        if (!keyboard.isEmpty()) {
            const qreal keyboardTop = view->mapFromScene(keyboard.topLeft()).y();
            // A keyboard whose top lies above this view's top leaves the shown bottom unchanged.
            if (keyboardTop > 0)
                shownBottom = std::min(shownBottom, keyboardTop);
        }
        const qreal contentY = view->property("contentY").toReal();
        qreal target = contentY;
        if (box.top() < margin)
            target = contentY + box.top() - margin;
        else if (box.bottom() > shownBottom - margin)
            // An item taller than the shown part shows its top.
            target = contentY + std::min(box.top() - margin, box.bottom() - shownBottom + margin);
        // The target is kept within the view's scrollable range.
        target = WheelScroll::boundedContentY(view, target);
        if (!qFuzzyCompare(target + 1, contentY + 1)) {
            // A running flick is stopped first, since it would keep moving contentY away from the
            // target.
            QMetaObject::invokeMethod(view, "cancelFlick");
            view->setProperty("contentY", target);
        }
    }
}
