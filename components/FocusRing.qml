pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The ring round the control that has the keyboard's focus: a violet line with a white one
// inside it, so that it reads on white, on grey and on violet alike. It shows only while
// the focus came from the keyboard (Tab, Shift+Tab, an arrow), never after a click, so a
// screen used with the mouse looks as it always did. It lies over its parent's bounds (or
// `spread` outside them) with the parent's capsule shape unless given a radius, and when
// it shows it scrolls the control into view.
//
//     FocusRing { control: root }        // inside the item it is to outline
Rectangle {
    id: ring
    objectName: "focusRing"

    // The control whose focus it shows: a Qt Quick Control by its visualFocus, any other
    // item by KeyboardFocus.
    property Item control: parent
    property real spread: 0
    // Shown also while the keyboard's focus is on an item inside the control: a view that
    // hands its focus on to its current page.
    property bool includesInside: false

    readonly property bool shows: {
        if (!ring.control)
            return false
        const asControl = ring.control as T.Control
        if (asControl && asControl.visualFocus)
            return true
        for (let at = KeyboardFocus.item; at; at = at.parent) {
            if (at === ring.control)
                return !asControl || ring.includesInside || at === KeyboardFocus.item
            if (!ring.includesInside)
                break
        }
        return false
    }

    anchors.fill: parent
    anchors.margins: -ring.spread
    radius: height / 2
    color: "transparent"
    border.width: 2
    border.color: Assets.violet4663FF
    visible: ring.shows
    z: 10

    onShowsChanged: {
        if (ring.shows)
            KeyboardFocus.reveal(ring.control)
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, ring.radius - 2)
        color: "transparent"
        border.width: 1.5
        border.color: "white"
    }
}
