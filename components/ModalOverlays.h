#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QMouseEvent;
class QQuickItem;
class QWindow;

// The overlays open over a window, oldest first; the newest has active focus. An overlay
// add()s itself when shown and is removed when gone or destroyed. Also:
// - The desktop Back (mouse Back button here; QKeySequence::Back and the Back key via
//   KeyboardFocus) goes to the newest overlay (backPressed(), else escapePressed()); the screen's
//   own back only when none is up and none closed during the same click (the press counts, since a
//   popup the press closes is gone by the release).
// - A burst of presses within the double-click interval and distance of the press before is
//   one click: a command (the default kind: every button, row, entry and shade of the app)
//   acts on its first press only, and the later presses of the burst reach nothing, neither
//   the same control nor what came under the pointer. They go on only to the item the first
//   press went to when it takes repeated clicks as its own: a text input (a double-click
//   selects a word, a triple-click the line), a control of the app that counts clicks (it
//   declares `countsClicks: true`, as the calendar's month arrows do), or a control of Qt's
//   own QML (its Quick file dialog opens a folder on a double-click). Once a press of the
//   burst went nowhere, so do the rest of it, with their double-clicks and releases.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item a left press at the scene point goes to, as far as a burst cares.
    QQuickItem *receiverAt(const QPointF &scenePoint) const;

    void drop(QObject *overlay);
    void backToOverlay(QObject *overlay);
    // Whether the press goes on the burst of the press before it (within the double-click
    // interval of it, near it).
    bool continuesBurst(const QMouseEvent *press) const;
    bool isComing(QObject *overlay) const;

    QList<QPointer<QObject>> m_overlays;
    QPointer<QWindow> m_window;
    // How many overlays have gone since the start; a click that saw it change is no Back.
    int m_closings = 0;
    // The mouse Back button: whether its press found an overlay up, and the closings then.
    bool m_backPressed = false;
    bool m_pressFoundOverlay = false;
    int m_closingsAtPress = 0;
    // The last left press on the window, and the item the first press of its burst went to.
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPosition;
    QPointer<QQuickItem> m_burstStart;
    // A press of the burst went nowhere: so do the rest of it.
    bool m_burstEnded = false;
    // A press that went nowhere: its double-click and release go nowhere either.
    bool m_swallowing = false;
};
