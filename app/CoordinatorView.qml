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

    // The focus saved for each covered page, in shownItems order: the item, whether it came by
    // keyboard, and for a list row the list and index (the list may rebuild its rows).
    property var focusUnder: []
    // Focus to restore once the pop transition ends, in case the page rebuilt its rows.
    property var focusAfterPop: null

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

    // The control that has active focus on the top page: within an overlay that a choice in it
    // sends away, the control that opened the overlay, to which focus goes back.
    function activeFocusOnTop(): var {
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

    // Restores the saved focus on the uncovered page (with the focus frame if it came by
    // keyboard), or on the row at the same index when the list has rebuilt its rows.
    function restoreFocus(saved: var): bool {
        if (!saved)
            return false
        let item = saved.item
        const shown = item && item.visible && item.enabled && item.Window.window === window
        if (!shown && saved.list && saved.index >= 0 && saved.index < saved.list.count) {
            saved.list.positionViewAtIndex(saved.index, ListView.Contain)
            item = saved.list.itemAtIndex(saved.index)
        } else if (!shown) {
            item = null
        }
        if (!item || !item.visible)
            return false
        // Focused by the stack itself: refocus with the keyboard's reason so the frame shows.
        if (item.activeFocus && saved.byKeyboard && KeyboardFocus.item !== item)
            item.focus = false
        if (!item.activeFocus)
            item.forceActiveFocus(saved.byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        saved.item = item
        return true
    }

    // Whether focus is on no control: nowhere, on a page or a list itself (where it falls when
    // its row is rebuilt), or on something on its way out.
    function focusIsNowhere(): bool {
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

    // Whether the focus restored on pop was lost by the time the stack settled: with a rebuilt
    // row, or to the stack focusing its page (which drops the focus frame).
    function focusWentAstray(saved: var): bool {
        const item = saved.item
        if (!item || !item.activeFocus)
            return window.focusIsNowhere()
        return saved.byKeyboard && KeyboardFocus.item !== item
    }

    function followPath() {
        const path = Coordinator.path
        let keep = 0
        while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
            ++keep
        const shown = shownItems.slice(0, keep)
        const adding = path.slice(keep)
        const saved = focusUnder.slice(0, keep)
        const uncovered = adding.length === 0 && keep > 0 && keep < shownItems.length ? saved[keep - 1] : null
        if (adding.length > 0 && keep > 0 && keep === shownItems.length)
            saved[keep - 1] = window.activeFocusOnTop()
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
        focusUnder = saved
        window.restoreFocus(uncovered)
        window.focusAfterPop = uncovered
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
            const saved = window.focusAfterPop
            window.focusAfterPop = null
            if (saved && window.focusWentAstray(saved))
                window.restoreFocus(saved)
            // The page has its final layout now (a row added as it came back): the control
            // given the focus back shows whole.
            if (saved && saved.item && saved.item.activeFocus)
                KeyboardFocus.reveal(saved.item)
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
