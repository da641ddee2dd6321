#pragma once

#include <QList>
#include <QPair>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QMouseEvent;
class QQuickItem;
class QWindow;

// The overlays that are up over the window (alerts, sheets, menus, pickers, the calendar,
// the crop view), in the order they came up, and the one place that decides what the
// desktop Back does while one is up or closing. The newest overlay has the keyboard. An
// overlay adds itself when it shows and removes itself when it has gone (or is destroyed).
//
// The desktop Back (the mouse Back button here; Alt+Left and the Back key come from the
// keyboard's filter, KeyboardFocus.h) is watched on the window before any item or popup sees
// it. While an overlay is up it goes to the newest one (its backPressed(), or else its
// escapePressed()); a screen's own back waits until no overlay is up and none went during
// the same click: a popup that a press closes is gone by the release, so the press is what
// counts.
//
// A burst of clicks is one click: each press that comes within the double-click interval
// of the press before it, near it, belongs to the burst of the first. The later presses of
// a burst reach only the item the first press reached, and only while what is under the
// pointer is as it was at the first press: the same item takes the press there, at the same
// place, under the same page of every StackView and with the same number of rows in every
// list holding it, and no overlay came, started to go or went since. Otherwise the rest of the burst goes nowhere (nor do their double-
// clicks and releases), however many presses there are. So a double-click selects a word
// in a text field, and the second click of a choice that closed a menu, a save that went
// back or a delete that moved the rows up reaches nothing. While the newest overlay is
// still coming (its `isComing`), no press reaches anything: it waits until it has come.
// Keys are not seen here at all: an overlay has the keys from the start of its coming.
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
