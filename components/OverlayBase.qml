pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components

// Base of every overlay (alert, sheets, menus, pickers, calendar): modal shade, open/close
// transitions, focus handling and registration with ModalOverlays.
// - `shown` is the owner's flag; closing on its own (Escape, press outside, desktop Back, a
//   button) emits shownEdited(false) as it starts to close.
// - Escape, Return and Enter from anywhere inside reach escapePressed() / enterPressed();
//   Tab stays inside (a popup is a tab fence).
// - Takes active focus as it opens (fresh each time, see takeFreshFocus) and restores focus
//   to the previous item as it closes, with the focus frame if a key closed it.
// - Presses wait until it has opened (ModalOverlays); while closing it lets clicks through.
Controls.Popup {
    id: root

    property bool shown: false
    signal shownEdited(bool value)

    // The shade over the window while it is up; transparent for none.
    property color shade: Qt.rgba(0, 0, 0, 0.2)
    property bool closesOnPressOutside: false
    property bool escapeDismisses: true
    // The desktop Back closes it as Escape does; an alert waits for its answer instead.
    property bool backDismisses: true
    // Up and Down move between the controls inside, as Tab does (a menu).
    property bool arrowsMove: false
    // Focus on opening goes to the `checked` control inside, else the first one (a menu, a
    // sheet); when false, to the overlay itself, whose Return is its default action.
    property bool focusEntryOnOpen: false

    // How it comes and goes: fading in while it shrinks to its size and going at once (an
    // alert, so that what is under it takes the next click), sliding up from the bottom
    // edge to `restY` (a sheet), coming at once and going with a fade as it shrinks (the
    // date card, whose content springs in by itself), appearing at once (a menu), or only
    // fading (the calendar).
    enum Motion { Fade, Slide, Shrink, Appear, Dissolve }
    property int motion: OverlayBase.Fade
    // Where a sliding overlay rests.
    property real restY: parent ? parent.height - root.height : 0

    signal escapePressed()
    signal enterPressed()

    // The desktop Back while it is the newest overlay up.
    function backPressed() {
        if (root.backDismisses)
            root.escapePressed()
    }

    // The owner's flag cleared and the overlay gone, for any of its own reasons.
    function dismiss() {
        if (root.shown)
            root.shownEdited(false)
        root.close()
    }

    // Coming: from its opening until its enter transition has run (a menu and the date card
    // take a moment too, though nothing of them moves). Coming, it has active focus, but no
    // press reaches anything (ModalOverlays holds them off): neither in it, nor on its
    // shade, nor on the screen behind (the second click of a double-click on what opened it).
    property bool isComing: false

    // Going: from the start of its exit until it opens again. Going, it lets the clicks
    // through (the screen takes the next click at once), and not even the part it still
    // covers takes a press.
    property bool isGoing: false

    // The item with active focus before it opened, to which it gives focus back as it goes.
    property Item returnFocusTo: null

    function takeFocus() {
        const window = root.contentItem.Window.window
        const previous = window ? window.activeFocusItem : null
        root.returnFocusTo = previous && !root.holds(previous) ? previous : null
        // Opened from inside another overlay (a menu's entry): if that one has closed by
        // then, focus goes back where it restores it.
        const other = root.overlayHolding(previous)
        root.fallbackFocusTo = other !== null ? other.returnFocusTo : null
        // The window's presses pass ModalOverlays first (the second click of a double-click,
        // the presses while it comes, the mouse's Back button).
        if (window)
            ModalOverlays.watchWindow(window)
        ModalOverlays.add(root)
    }
    property Item fallbackFocusTo: null
    // The overlay of the kit whose content holds the item, other than this one.
    function overlayHolding(item: Item): var {
        for (let at = item; at; at = at.parent) {
            const overlay = at.overlay
            if (overlay !== undefined && overlay !== null && overlay !== root && at === overlay.contentItem)
                return overlay
        }
        return null
    }
    // As it starts to close: focus back to the previous item, with the focus frame when a
    // key closed it (Escape, Return, the Back key), without when a click did.
    function restoreFocus() {
        if ((root.returnFocusTo === null || !root.returnFocusTo.visible) && root.fallbackFocusTo !== null)
            root.returnFocusTo = root.fallbackFocusTo
        const back = root.returnFocusTo
        const window = root.contentItem.Window.window
        const current = window ? window.activeFocusItem : null
        // Unless something else has taken focus meanwhile.
        if (back === null || current === back || !back.visible || !root.isLeftWith(current))
            return
        KeyboardFocus.giveFocusBack(back)
        root.restoredFocusItem = back
    }
    // Where focus went while closing (restored, or moved on by Tab): the popup's own close may
    // leave no item with active focus, so focus is given back there again.
    property Item restoredFocusItem: null
    function reapplyRestoredFocus() {
        const kept = root.restoredFocusItem
        root.restoredFocusItem = null
        const window = root.contentItem.Window.window
        const current = window ? window.activeFocusItem : null
        if (kept !== null && kept !== current && root.isLeftWith(current))
            KeyboardFocus.giveFocusBack(kept)
    }
    Connections {
        target: root.isGoing ? root.contentItem.Window.window : null
        function onActiveFocusItemChanged() {
            const item = root.contentItem.Window.window.activeFocusItem
            if (item !== null && !root.isLeftWith(item))
                root.restoredFocusItem = item
        }
    }
    // Whether active focus is still the overlay's, or no one's: inside it, on what holds it
    // (the window's overlay layer, its content), or on nothing shown.
    function isLeftWith(current: Item): bool {
        if (current === null || !current.visible || root.holds(current))
            return true
        for (let at = root.contentItem.parent; at; at = at.parent) {
            if (at === current)
                return true
        }
        const window = root.contentItem.Window.window
        return window !== null && current === window.contentItem
    }
    function holds(item: Item): bool {
        for (let at = item; at; at = at.parent) {
            if (at === root.contentItem || at === root.background)
                return true
        }
        return false
    }
    // Initial focus: no control inside keeps it from an earlier opening; with
    // `focusEntryOnOpen`, the checked control or else the first. With the focus frame when
    // a key opened it; opened by a click, the click's (the keyboard's earlier visit is over).
    function takeFreshFocus() {
        const byKeyboard = KeyboardFocus.lastInputWasKey()
        let first = null
        let current = null
        let stops = []
        let next = root.contentItem.nextItemInFocusChain(true)
        for (let guard = 0; next && root.holds(next) && stops.indexOf(next) < 0 && guard < 500; ++guard) {
            stops.push(next)
            if (first === null)
                first = next
            if (current === null && next.checked === true)
                current = next
            next = next.nextItemInFocusChain(true)
        }
        for (let i = 0; i < stops.length; ++i) {
            if (stops[i] !== root.contentItem)
                stops[i].focus = false
        }
        const entry = root.focusEntryOnOpen ? (current !== null ? current : first) : null
        if (entry === null) {
            root.contentItem.forceActiveFocus()
            return
        }
        entry.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.MouseFocusReason)
        KeyboardFocus.reveal(entry)
    }

    // Up and Down in a menu: the next control inside, as Tab goes (Qt's Tab chain does not
    // leave a popup: it is a tab fence).
    function moveFocus(forward: bool) {
        const window = root.contentItem.Window.window
        const current = window ? window.activeFocusItem : null
        const next = current ? current.nextItemInFocusChain(forward) : null
        if (next && root.holds(next))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Going, it covers nothing for the mouse: a press where it still shows (a card fading
    // over the whole window) is the screen's.
    readonly property Item coversNothing: Item {}
    Binding {
        target: root.contentItem.parent
        property: "containmentMask"
        value: root.isGoing ? root.coversNothing : null
        when: root.contentItem.parent !== null
    }

    onShownChanged: {
        if (root.shown)
            root.open()
        else
            root.close()
    }
    Component.onCompleted: {
        if (root.shown)
            root.open()
    }
    onAboutToShow: {
        root.isGoing = false
        root.restoredFocusItem = null
        root.isComing = true
        root.takeFocus()
    }
    // Active focus from the start of its transition: what is typed meanwhile reaches it.
    onVisibleChanged: {
        if (root.visible && root.isComing)
            root.takeFreshFocus()
    }
    onOpened: root.isComing = false
    // However it goes (the date card starts going as its card fades, before the popup closes).
    onIsGoingChanged: {
        if (root.isGoing)
            root.restoreFocus()
    }
    onAboutToHide: {
        root.isComing = false
        root.isGoing = true
        if (root.shown)
            root.shownEdited(false)
    }
    onClosed: {
        ModalOverlays.remove(root)
        root.reapplyRestoredFocus()
        root.returnFocusTo = null
        root.fallbackFocusTo = null
    }
    Component.onDestruction: ModalOverlays.remove(root)

    onEscapePressed: {
        if (root.escapeDismisses)
            root.dismiss()
    }

    parent: Controls.Overlay.overlay
    modal: !root.isGoing
    // Coming, it has active focus; its presses wait in ModalOverlays until it has come.
    enabled: !root.isGoing
    dim: true
    focus: true
    padding: 0
    closePolicy: root.closesOnPressOutside && !root.isComing ? Controls.Popup.CloseOnPressOutside : Controls.Popup.NoAutoClose

    Controls.Overlay.modal: Rectangle {
        color: root.shade
        Behavior on opacity {
            NumberAnimation { duration: root.motion === OverlayBase.Appear ? 0 : 200 }
        }
    }
    // The same shade while it goes.
    Controls.Overlay.modeless: Rectangle {
        color: root.shade
        Behavior on opacity {
            NumberAnimation { duration: root.motion === OverlayBase.Appear ? 0 : 200 }
        }
    }

    // Key events from anything inside reach the overlay, whatever has focus there.
    contentItem: FocusScope {
        // The overlay, for whoever finds its content among the window's items.
        readonly property Controls.Popup overlay: root
        focus: true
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
        Keys.onUpPressed: event => {
            event.accepted = root.arrowsMove
            if (root.arrowsMove)
                root.moveFocus(false)
        }
        Keys.onDownPressed: event => {
            event.accepted = root.arrowsMove
            if (root.arrowsMove)
                root.moveFocus(true)
        }
    }

    enter: root.motion === OverlayBase.Slide ? slideIn
           : root.motion === OverlayBase.Shrink ? shrinkIn
           : root.motion === OverlayBase.Fade ? fadeIn
           : root.motion === OverlayBase.Dissolve ? dissolveIn : appearIn
    exit: root.motion === OverlayBase.Slide ? slideOut
          : root.motion === OverlayBase.Shrink ? shrinkOut
          : root.motion === OverlayBase.Dissolve ? dissolveOut : null

    readonly property Transition fadeIn: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 1.1; to: 1; duration: 150 }
    }
    readonly property Transition dissolveIn: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad }
    }
    readonly property Transition dissolveOut: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250; easing.type: Easing.InOutQuad }
    }
    // The sheet's y keeps its binding to restY: the animations write it without removing
    // the binding, so each names both of its ends.
    readonly property Transition slideIn: Transition {
        NumberAnimation {
            property: "y"
            from: root.parent ? root.parent.height : root.restY
            to: root.restY
            duration: 250
            easing.type: Easing.OutCubic
        }
    }
    readonly property Transition slideOut: Transition {
        NumberAnimation {
            property: "y"
            from: root.restY
            to: root.parent ? root.parent.height : root.restY
            duration: 200
            easing.type: Easing.InCubic
        }
    }
    // Shown whole at once; it has come once its card has faded in.
    readonly property Transition shrinkIn: Transition {
        NumberAnimation { property: "scale"; from: 1; to: 1; duration: 250 }
        NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 250 }
    }
    // Shown whole at once; it has come a moment later, past the second click of a
    // double-click on what opened it.
    readonly property Transition appearIn: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 200 }
    }
    readonly property Transition shrinkOut: Transition {
        NumberAnimation { property: "scale"; from: 1; to: 0.8; duration: 200; easing.type: Easing.InOutQuad }
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.InOutQuad }
    }
}
