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
// Each screen's root is a FocusScope: the stack gives the page it shows again active focus,
// which goes on to the control focused on it (a list's current row, made anew if need be).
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

    function followPath() {
        const path = Coordinator.path
        let keep = 0
        while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
            ++keep
        const shown = shownItems.slice(0, keep)
        const adding = path.slice(keep)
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
            // The page has its final layout now (a row added as it came back): the control
            // the keyboard had on it, given active focus back by the stack, shows whole.
            if (KeyboardFocus.item !== null)
                KeyboardFocus.reveal(KeyboardFocus.item)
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
