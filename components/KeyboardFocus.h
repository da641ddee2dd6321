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
};
