#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Desktop keyboard handling for every window, where Qt Quick 6.4 falls short:
// - Return and keypad Enter press the focused button as Space does, with the pressed look.
// - A ListView is one Tab stop: Tab enters at its first visible row, Up and Down move between
//   rows, and a row's own controls stay reachable (Qt's chain walks every delegate created).
// - `item` is the item that got focus from the keyboard (Tab, an arrow, a shortcut), null
//   after a click or programmatic focus: FocusFrame.qml draws the focus frame only for it or
//   for a control's `visualFocus`, so mouse use looks unchanged. A control keeps it while its
//   focus scope is away (a page covered by the StackView, an overlay up, another window) and
//   has it again when Qt gives the scope its active focus back.
// - QKeySequence::Back (Alt+Left; Backspace too where the platform binds it so) and the Back
//   key go to the window's ModalOverlays (newest overlay, else the screen's back), unless the
//   item with active focus takes the key as its own, as a text field takes Backspace.
// - Key presses set lastInputWasKey(), so an overlay opened by a key shows its focus frame.
// Overlays keep Tab inside themselves and restore focus when they close (OverlayBase.qml).
// This is the only application-wide key filter; install() it once before the first window.
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)

public:
    // Applies the handling above to every window of the process.
    static void install();
    static KeyboardFocus *instance();
    static KeyboardFocus *create(QQmlEngine *, QJSEngine *);

    QQuickItem *item() const;

    // Scrolls the views holding the item until it shows whole (see FocusReveal).
    Q_INVOKABLE void reveal(QQuickItem *item);

    // Whether the last input was a key rather than a click: an overlay opened by it shows
    // its focus frame.
    Q_INVOKABLE bool lastInputWasKey() const { return m_lastInputWasKey; }

    // The one place that gives active focus back by hand: to the item an overlay was opened
    // from, the keyboard's (with the focus frame) when the last input was a key. Also when the
    // item has it already: a popup of Qt's own (the Quick file dialog) gives it back as it
    // closes, with no reason.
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
    // Whether the item getting active focus back is the one the keyboard had in its focus
    // scope (or stands in that scope for one that was remade); forgets the scope's entry.
    bool takeKeptByKeyboard(QQuickItem *item);

    QPointer<QQuickItem> m_item;
    // The keyboard's items that lost active focus by no move of the user's (a page covered,
    // an overlay up, the window left), with their focus scope.
    struct Kept
    {
        QPointer<QQuickItem> item;
        QPointer<QQuickItem> scope;
    };
    QList<Kept> m_keptByKeyboard;
    QMetaObject::Connection m_itemDestroyed;
    // The button that Return or keypad Enter holds down.
    QPointer<QQuickItem> m_pressedByKey;
    int m_pressKey = 0;
    // The Tab, Shift+Tab or arrow key down at the moment, whose focus moves are the keyboard's
    // (until it comes up, or a click).
    int m_navigationKey = 0;
    bool m_lastInputWasKey = false;
};
