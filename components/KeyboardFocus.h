#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The keyboard of every window, as on a desktop:
//
// - Tab and Shift+Tab reach every control (buttons, rows, segments, tabs, menu entries, text
//   fields) in the order the screen lays them out.
// - Space presses the focused button (Qt Quick Controls do that); Return and keypad Enter
//   press it too, with the same pressed look while the key is held.
// - A list (ListView) is one stop of the Tab chain: Tab enters it at its first row in
//   view, Up and Down move from row to row (scrolling the row into view), and Tab goes on
//   through the controls of that row and then past the list. Without this, Tab would walk
//   through every row made so far, in the order the view happened to make them.
// - `item` is the item that took the focus from the keyboard (Tab, Shift+Tab, an arrow or a
//   shortcut), and null once the focus came from a click or from the program: the focus
//   ring (FocusRing.qml) shows only for it, so a screen used with the mouse looks as before.
//
// The way of a key, in order (a step that takes the key ends it). This is the only
// application-wide filter a key passes (ModalOverlays sees presses, not keys), so no order
// among filters matters:
//
// 1. The desktop Back (Alt+Left, the Back key) goes to the window's ModalOverlays: to the
//    newest overlay, or to the screen's back with none up; it is no shortcut of anything.
//    Every key press notes that the last input was a key (lastInputWasKey()), so an overlay
//    the key opens comes with its ring.
// 2. Tab, Shift+Tab and the arrows, while down, make the focus moves they cause the
//    keyboard's (`item`); Return and keypad Enter on a button the keyboard moved to press it
//    as Space does; Tab and Shift+Tab into or out of a list make it one stop; Up and Down on
//    a row of a vertical list go to the next row.
// 3. Qt, to the item with the active focus and then up its parents: the control's own keys
//    (Space on a button, typing in a text field, a text field's Return and Escape, a
//    calendar day's Space and Return, the date wheels, the template carousel's Left and
//    Right, the arrows of a view with keyNavigationEnabled: the currency sheet's list, the
//    calendar's month grid).
// 4. The overlay's own keys, reached from anywhere inside it: OverlayBase.qml (every popup of
//    the kit) asks Escape for escapePressed(), Return and Enter for enterPressed() (its
//    default action), keeps Tab and Shift+Tab among its controls and, in a menu, moves Up and
//    Down as Tab does; OverlayKeys.qml does the same for the crop view (ImageCropper.qml,
//    no popup, whose Tab goes round its three buttons).
// 5. Qt's own focus chain: Tab and Shift+Tab to the next control of the window, and the
//    screens' Shortcut items.
//
// The ring (FocusRing.qml) shows on a Qt Quick Control from its `visualFocus` (focus given
// by Tab, Shift+Tab or a shortcut), and from `item` on any other item and for the moves Qt
// does not count as the keyboard's (an arrow, the window coming back).
//
// Written here by hand because Qt Quick 6.4 has no such rule: Return and Enter pressing the
// focused button; a list as one Tab stop (Qt's chain walks every row the view has made,
// and a row's own controls, its Edit and Delete, must stay reachable); the ring after an
// arrow move; the keys given back to the opener, with the ring, when an overlay goes
// (OverlayBase.qml, OverlayKeys.qml); the desktop Back; Tab kept inside an overlay that is
// no popup (a popup is a tab fence). The click burst and the presses that wait while an
// overlay comes are the pointer's (ModalOverlays.h).
//
// One instance serves the whole process; install() once before the first window.
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)

public:
    // Tab reaches every control, and the keys above apply to every window of the process.
    static void install();
    static KeyboardFocus *instance();
    static KeyboardFocus *create(QQmlEngine *, QJSEngine *);

    QQuickItem *item() const;

    // Scrolls the views holding the item until it shows whole (see FocusReveal).
    Q_INVOKABLE void reveal(QQuickItem *item);

    // Whether the last thing the owner did was a key (not a click): what an overlay opened
    // by it takes the keys with the focus ring.
    Q_INVOKABLE bool lastInputWasKey() const { return m_lastInputWasKey; }

    // Gives the active focus back to the item an overlay was opened from, the keyboard's
    // (with the focus ring) when the last input was a key. Also when the item has it already:
    // a popup of Qt's own (the Quick file dialog) gives it back as it closes, with no reason.
    Q_INVOKABLE void giveFocusBack(QQuickItem *item);

    // The list (ListView) one of whose rows holds the item, and that row; null for none.
    static QQuickItem *listOf(QQuickItem *item, QQuickItem **row = nullptr);

signals:
    void itemChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardFocus(QObject *parent = nullptr);

    bool keyPressed(QQuickWindow *window, QKeyEvent *event);
    bool keyReleased(QKeyEvent *event);
    // Tab or Shift+Tab where a list is left or entered; false where the usual chain serves.
    bool tabThroughLists(QQuickItem *current, bool forward);
    // Up or Down on a row of a list: the next or previous row.
    bool stepRow(QQuickItem *current, int step);
    void focusByKeyboard(QQuickItem *item, bool forward);
    void setItem(QQuickItem *item);

    QPointer<QQuickItem> m_item;
    // The keyboard's item when the window was left for another, until the window is back.
    QPointer<QQuickItem> m_leftWithWindow;
    // The button that Return or keypad Enter holds down.
    QPointer<QQuickItem> m_pressedByKey;
    int m_pressKey = 0;
    // The Tab, Shift+Tab or arrow key down at the moment, whose focus moves are the keyboard's
    // (until it comes up, or a click).
    int m_navigationKey = 0;
    bool m_lastInputWasKey = false;
};
