import QtQuick
import Quorvel.Components

// The keyboard of an overlay that is no popup of the kit (OverlayBase has its own): the crop
// view, while up. The overlay counts among those that are up, so the
// desktop Back goes to it; it takes the keyboard from the screen under it and gives it back
// when it goes. Escape asks for the overlay's cancel or dismiss action, Return and Enter for
// its default action; Tab and Shift+Tab stay inside, so nothing under the overlay is reached
// (an overlay with buttons of its own moves among them on tabPressed()).
Item {
    id: root

    property bool active: false

    signal escapePressed()
    signal enterPressed()
    signal tabPressed(bool forward)

    // Where the keyboard was before the overlay came up, and whether the keyboard had
    // brought it there (the focus ring shows on it again when the keys come back).
    property Item returnFocusTo: null
    property bool returnFocusByKeyboard: false
    property bool isUp: false

    // Up while active and shown: a popup's overlay shows once the popup opens, and one on a
    // screen that leaves goes with it.
    readonly property bool wantsUp: root.active && root.visible

    function comeUp() {
        root.isUp = true
        const window = root.Window.window
        const previous = window ? window.activeFocusItem : null
        root.returnFocusTo = previous && previous !== root ? previous : null
        root.returnFocusByKeyboard = root.returnFocusTo !== null && KeyboardFocus.item === previous
        ModalOverlays.add(root)
        root.forceActiveFocus()
    }
    function goDown() {
        root.isUp = false
        ModalOverlays.remove(root)
        const back = root.returnFocusTo
        root.returnFocusTo = null
        // The keys go back unless something else took them meanwhile (a closing popup
        // leaves them with the window).
        const window = root.Window.window
        const current = window ? window.activeFocusItem : null
        const left = root.activeFocus || current === null || !current.visible
                     || current.parent === null || current === window.contentItem
        if (!left)
            return
        if (back !== null && back.visible)
            back.forceActiveFocus(root.returnFocusByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        else if (root.activeFocus)
            root.focus = false
    }

    onWantsUpChanged: {
        if (root.wantsUp && !root.isUp)
            root.comeUp()
        else if (!root.wantsUp && root.isUp)
            root.goDown()
    }
    Component.onCompleted: {
        if (root.wantsUp)
            root.comeUp()
    }
    Component.onDestruction: {
        root.isUp = false
        ModalOverlays.remove(root)
    }

    Keys.onEscapePressed: event => {
        event.accepted = true
        root.escapePressed()
    }
    Keys.onReturnPressed: event => {
        event.accepted = true
        root.enterPressed()
    }
    Keys.onEnterPressed: event => {
        event.accepted = true
        root.enterPressed()
    }
    Keys.onTabPressed: event => {
        event.accepted = true
        root.tabPressed(true)
    }
    Keys.onBacktabPressed: event => {
        event.accepted = true
        root.tabPressed(false)
    }
}
