import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services

// The one window: a stack of screens that follows the Coordinator's path, with the splash
// screen at its root. The stack never pops on its own. The desktop's back actions (the
// mouse Back button, Alt+Left) do what the top screen's own back button does, when the
// Coordinator allows going back at all; while an overlay is up they close it instead.
ApplicationWindow {
    id: window
    objectName: "CoordinatorView"

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: Styling.displayName
    color: "white"
    font.family: Styling.fontFamily

    readonly property alias stack: stack
    readonly property Coordinator coordinator: Coordinator
    // The path item behind each pushed page, in stack order above the splash screen.
    property var shownItems: []

    // Where the keys were on each page when a screen was pushed over it, in the order of
    // shownItems: the control, whether the keyboard had brought them there, and for a row of a
    // list the list and the row's index, as the list may make its rows anew meanwhile.
    property var keysUnder: []
    // The keys the page just uncovered gets back once the stack has settled, should its
    // rows have been made anew as it came back into view.
    property var keysAfterPop: null

    function rowOf(item: Item): var {
        for (let at = item; at && at.parent; at = at.parent) {
            const list = at.parent.parent as ListView
            if (list && list.contentItem === at.parent) {
                const index = list.indexAt(at.x + at.width / 2, at.y + at.height / 2)
                return index >= 0 ? { list: list, index: index } : null
            }
        }
        return null
    }

    // The control that has the keys on the top page: within an overlay that a choice in it
    // sends away, the control that opened the overlay, to which the keys go back.
    function keysOnTop(): var {
        let item = window.activeFocusItem
        let byKeyboard = item !== null && KeyboardFocus.item === item
        for (let at = item; at; at = at.parent) {
            const overlay = at.overlay
            if (overlay && overlay.returnFocusTo !== undefined) {
                item = overlay.returnFocusTo
                byKeyboard = overlay.returnFocusByKeyboard === true
                break
            }
        }
        if (!item)
            return null
        const row = window.rowOf(item)
        return { item: item, byKeyboard: byKeyboard, list: row ? row.list : null, index: row ? row.index : -1 }
    }

    // The keys back where they were on the page uncovered, ringed again when the keyboard had
    // brought them there: on the same control, or on the row at the same place of its list
    // when the list has made its rows anew; nowhere when both have gone.
    function giveKeysBack(keys: var): bool {
        if (!keys)
            return false
        let item = keys.item
        const shown = item && item.visible && item.enabled && item.Window.window === window
        if (!shown && keys.list && keys.index >= 0 && keys.index < keys.list.count) {
            keys.list.positionViewAtIndex(keys.index, ListView.Contain)
            item = keys.list.itemAtIndex(keys.index)
        } else if (!shown) {
            item = null
        }
        if (!item || !item.visible)
            return false
        // Given back by the program with the stack's own focus, it takes them once more from
        // the keyboard, to show the ring again.
        if (item.activeFocus && keys.byKeyboard && KeyboardFocus.item !== item)
            item.focus = false
        if (!item.activeFocus)
            item.forceActiveFocus(keys.byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        keys.item = item
        return true
    }

    // Whether the keys are on no control of the screens: nowhere, on a page or a list itself
    // (where they fall when the row that had them is made anew), or on something on its way
    // out.
    function keysAreNowhere(): bool {
        const item = window.activeFocusItem
        if (!item || !item.visible || item === window.contentItem || item === stack
                || (item as Flickable) !== null)
            return true
        for (let i = 0; i < shownItems.length; ++i) {
            if (shownItems[i].page === item)
                return true
        }
        return false
    }

    // Whether the keys given back as a page was uncovered have gone elsewhere by the time the
    // stack has settled: lost with a row made anew, or taken back without the ring by the
    // stack giving its page the focus.
    function keysWentAstray(keys: var): bool {
        const item = keys.item
        if (!item || !item.activeFocus)
            return window.keysAreNowhere()
        return keys.byKeyboard && KeyboardFocus.item !== item
    }

    function followPath() {
        const path = Coordinator.path
        let keep = 0
        while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
            ++keep
        const shown = shownItems.slice(0, keep)
        const adding = path.slice(keep)
        const keys = keysUnder.slice(0, keep)
        const uncovered = adding.length === 0 && keep > 0 && keep < shownItems.length ? keys[keep - 1] : null
        if (adding.length > 0 && keep > 0 && keep === shownItems.length)
            keys[keep - 1] = window.keysOnTop()
        if (keep < shownItems.length)
            stack.pop(stack.get(keep), adding.length > 0 ? StackView.Immediate : StackView.PopTransition)
        for (let i = 0; i < adding.length; ++i) {
            const item = adding[i]
            const built = item.build()
            const operation = i === adding.length - 1 ? StackView.PushTransition : StackView.Immediate
            let page = stack.push(built.component, built.properties, operation)
            if (!page) {
                console.warn("The screen " + item.id + " could not be built")
                page = stack.push(missingScreen, { objectName: item.id }, operation)
            }
            // The item, and the view model on it, outlive the page when it is popped.
            item.page = page
            shown.push(item)
        }
        shownItems = shown
        keysUnder = keys
        window.giveKeysBack(uncovered)
        window.keysAfterPop = uncovered
    }

    // Whether an alert, sheet, menu, picker, dialog or the calendar lies over the screens:
    // one of the overlays that say so, or a popup of the window's overlay layer.
    function overlayIsUp() {
        if (ModalOverlays.count > 0)
            return true
        const popups = window.Overlay.overlay.children
        for (let i = 0; i < popups.length; ++i) {
            if (popups[i].visible)
                return true
        }
        return false
    }

    // The desktop Back: the top screen's own back action (the screen's goBack()); a screen
    // without one has no back button, and nothing happens.
    function desktopBack() {
        if (window.overlayIsUp() || !Coordinator.canGoBack())
            return
        const top = window.shownItems.length > 0 ? window.shownItems[window.shownItems.length - 1] : null
        const page = top ? top.page : null
        if (page && typeof page.goBack === "function")
            page.goBack()
    }

    Component.onCompleted: {
        Coordinator.holdRemovedItems = true
        ModalOverlays.watchWindow(window)
    }

    Connections {
        target: Coordinator
        function onPathChanged() { window.followPath() }
    }

    // In the place of a screen that could not be built: the stack keeps following the path.
    Component {
        id: missingScreen
        Item {}
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: SplashScreenView {}
        onBusyChanged: {
            if (stack.busy)
                return
            Coordinator.releaseRemovedItems()
            const keys = window.keysAfterPop
            window.keysAfterPop = null
            if (keys && window.keysWentAstray(keys))
                window.giveKeysBack(keys)
            // The page has its final layout now (a row added as it came back): the control
            // given the focus back shows whole.
            if (keys && keys.item && keys.item.activeFocus)
                KeyboardFocus.reveal(keys.item)
        }
    }

    // The desktop Back (the mouse Back button, Alt+Left) is seen by the overlays' keeper
    // before any page or popup: while an overlay is up, or one went during the same click,
    // it goes to the overlay; otherwise here.
    Connections {
        target: ModalOverlays
        function onBackRequested() { window.desktopBack() }
    }

    // The mail presenter's alerts ("Mail not available", a failed hand-off), over every screen.
    ContactSheetAlert {}
}
