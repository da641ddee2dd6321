#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QMouseEvent;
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
// of the press before it, near it, belongs to the burst of the first. Once a press of the
// burst has opened the newest overlay, or has run a one-shot action (clickActed()), the
// rest of the burst goes nowhere (nor do their releases), however many presses there are:
// they neither choose in the overlay, nor close it, nor reach what opened it, nor act on the
// row that moved under the pointer. While the newest overlay is still coming (its
// `isComing`), no press reaches anything: it waits until it has come. Keys are not seen
// here at all: an overlay has the keys from the start of its coming.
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
    // A one-shot action ran on the click now ending (a row's delete): the rest of its burst
    // goes nowhere.
    Q_INVOKABLE void clickActed();

public slots:
    void remove(QObject *overlay);

signals:
    void countChanged();
    // A desktop Back found no overlay up and none going: the screen's own back action.
    void backRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drop(QObject *overlay);
    void backToOverlay(QObject *overlay);
    // Whether the press goes on the burst of the press before it (within the double-click
    // interval of it, near it).
    bool continuesBurst(const QMouseEvent *press) const;
    // Whether the burst has acted: it opened the newest overlay, or ran a one-shot action.
    bool burstActed() const;
    bool isComing(QObject *overlay) const;

    QList<QPointer<QObject>> m_overlays;
    QPointer<QWindow> m_window;
    // How many overlays have gone since the start; a click that saw it change is no Back.
    int m_closings = 0;
    // The mouse Back button: whether its press found an overlay up, and the closings then.
    bool m_backPressed = false;
    bool m_pressFoundOverlay = false;
    int m_closingsAtPress = 0;
    // The last left press on the window; the overlay that came up during its burst, and
    // whether a one-shot action ran on it.
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPosition;
    QPointer<QObject> m_openedByPress;
    bool m_burstRanAction = false;
    // A press that went nowhere: its double-click and release go nowhere either.
    bool m_swallowing = false;
};
