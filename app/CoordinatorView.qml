import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services

// The one window: a stack of screens that follows the Coordinator's path, with the splash
// screen at its root. The stack never pops on its own; the desktop's back actions (the
// mouse Back button, Alt+Left) ask the Coordinator, which knows when going back is allowed.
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
                page = stack.push(Qt.resolvedUrl("qrc:/qt/qml/Quorvel/Navigation/PlaceholderView.qml"),
                                  { title: item.id }, operation)
            }
            // The item, and the view model on it, outlive the page when it is popped.
            item.page = page
            shown.push(item)
        }
        shownItems = shown
    }

    Component.onCompleted: Coordinator.holdRemovedItems = true

    Connections {
        target: Coordinator
        function onPathChanged() { window.followPath() }
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: SplashScreenView {}
        onBusyChanged: if (!busy) Coordinator.releaseRemovedItems()
    }

    // Over every screen, so that it sees the Back button before any page takes the press;
    // other buttons go through to the screens.
    Item {
        anchors.fill: parent
        z: 1

        TapHandler {
            acceptedButtons: Qt.BackButton
            onTapped: Coordinator.goBack()
        }
    }

    Shortcut {
        sequences: ["Alt+Left", "Back"]
        context: Qt.ApplicationShortcut
        onActivated: Coordinator.goBack()
    }

    // The mail presenter's alerts ("Mail not available", a failed hand-off), over every screen.
    ContactSheetAlert {}
}
