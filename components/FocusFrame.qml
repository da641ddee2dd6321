pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The focus frame of a control: violet with a white inner line so it reads on any background.
// Shown only for keyboard focus (never after a click); lies on the parent's bounds (or `spread`
// outside) and scrolls the control into view when it shows.
//
//     FocusFrame { control: root }        // inside the item it is to outline
Rectangle {
    id: frame
    objectName: "focusFrame"

    // The control whose focus it shows: a Qt Quick Control by its visualFocus, any other
    // item by KeyboardFocus.
    property Item control: parent
    property real spread: 0
    // Shown also while the keyboard's focus is on an item inside the control: a view that
    // hands its focus on to its current page.
    property bool includesInside: false

    readonly property bool shows: {
        if (!frame.control)
            return false
        const asControl = frame.control as T.Control
        if (asControl && asControl.visualFocus)
            return true
        for (let at = KeyboardFocus.item; at; at = at.parent) {
            if (at === frame.control)
                return !asControl || frame.includesInside || at === KeyboardFocus.item
            if (!frame.includesInside)
                break
        }
        return false
    }

    anchors.fill: parent
    anchors.margins: -frame.spread
    radius: height / 2
    color: "transparent"
    border.width: 2
    border.color: Assets.violet4663FF
    visible: frame.shows
    z: 10

    onShowsChanged: {
        if (frame.shows)
            KeyboardFocus.reveal(frame.control)
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, frame.radius - 2)
        color: "transparent"
        border.width: 1.5
        border.color: "white"
    }
}
