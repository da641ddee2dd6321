#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QMouseEvent;
class QShortcut;
class QQuickItem;
class QWindow;

// The overlays open over a window, oldest first; the newest has active focus. An overlay
// add()s itself when shown and is removed when gone or destroyed. Also:
// - The desktop Back (the mouse Back button, and QKeySequence::Back or the Back key as a
//   shortcut of the window, which a text field's own keys override) goes to the newest overlay
//   (backPressed(), else escapePressed()); the screen's own back only when none is up and none
//   closed during the same click (the press counts, since a popup the press closes is gone by the
//   release).
// - A burst of presses within the double-click interval, near each other, is one click: the
//   later presses reach only the item the first did, and only while the scene under the
//   pointer is unchanged (same item and position, same StackView page and list row count,
//   no overlay opened or closed). Otherwise the rest of the burst, with its double-clicks and
//   releases, is dropped, so a second click cannot hit what a menu choice, save or delete
//   moved into place, while a double-click still selects a word.
// - No press goes anywhere while the newest overlay `isComing`. Keys are not filtered here:
//   an overlay has active focus from the start of its transition.
class ModalOverlays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QObject *top READ top NOTIFY countChanged)

public:
    explicit ModalOverlays(QObject *parent = nullptr);
    ~ModalOverlays() override;

    int count() const { return int(m_overlays.size()); }
    QObject *top() const { return m_overlays.isEmpty() ? nullptr : m_overlays.last().data(); }

    // An overlay already up moves to the top.
    Q_INVOKABLE void add(QObject *overlay);
    // Watches the window's presses and desktop Back; backRequested() then asks the screen to
    // go back.
    Q_INVOKABLE void watchWindow(QObject *window);
    // The overlays of the window watched, or null.
    static ModalOverlays *ofWindow(const QWindow *window);
    // What a desktop Back does: the newest overlay goes, or, with none up, the screen's back.
    void desktopBack();
public slots:
    void remove(QObject *overlay);

signals:
    void countChanged();
    // A desktop Back found no overlay up and none going: the screen's own back action.
    void backRequested();

private slots:
    void overlayChanged() { ++m_overlayChanges; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What is under the pointer at a press, as far as a burst cares.
    struct UnderPointer
    {
        QPointer<QQuickItem> item;
        QPointF position;
        // The views holding the item and what they showed: the page of a StackView, the
        // number of rows of a list.
        QList<QPair<QPointer<QQuickItem>, QVariant>> views;
        int overlayChanges = 0;
    };
    UnderPointer underPointer(const QPointF &scenePoint) const;
    bool sameAsAtBurstStart(const UnderPointer &now) const;

    void drop(QObject *overlay);
    void backToOverlay(QObject *overlay);
    // The Back keys as a shortcut of the window watched.
    void watchBackKeys();
    // Whether the press goes on the burst of the press before it (within the double-click
    // interval of it, near it).
    bool continuesBurst(const QMouseEvent *press) const;
    bool isComing(QObject *overlay) const;

    QList<QPointer<QObject>> m_overlays;
    QPointer<QWindow> m_window;
    QPointer<QShortcut> m_backKeys;
    // How many overlays have gone since the start; a click that saw it change is no Back.
    int m_closings = 0;
    // The mouse Back button: whether its press found an overlay up, and the closings then.
    bool m_backPressed = false;
    bool m_pressFoundOverlay = false;
    int m_closingsAtPress = 0;
    // Overlays that came, started to go or went since the start.
    int m_overlayChanges = 0;
    // The last left press on the window, and what was under the pointer at the first press
    // of its burst.
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPosition;
    UnderPointer m_burstStart;
    // A press of the burst went nowhere: so do the rest of it.
    bool m_burstEnded = false;
    // A press that went nowhere: its double-click and release go nowhere either.
    bool m_swallowing = false;
};
