pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// An alert over the window: a title, a message and one or two actions side by side. A
// `destructive` second action is drawn in red. The owner's flag shows it; each action
// asks the owner to clear it.
Controls.Popup {
    id: root

    property string title: ""
    property string message: ""
    // The first action (the cancel role, emphasised) and an optional second one.
    property string firstAction: qsTr("OK")
    property string secondAction: ""
    property bool secondDestructive: false

    signal firstTriggered()
    signal secondTriggered()
    // Escape: the alert closes without either action.
    signal dismissed()

    parent: Controls.Overlay.overlay
    anchors.centerIn: parent
    width: 270
    modal: true
    dim: true
    padding: 0
    closePolicy: Controls.Popup.NoAutoClose
    // The alert has the keyboard while it is up: Escape closes it, Return presses the first
    // (emphasised) action.
    focus: true

    Controls.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.2) }

    background: Rectangle {
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 0.98)
    }

    contentItem: Column {
        width: root.width

        OverlayKeys {
            objectName: "alertKeys"
            active: root.visible
            onEscapePressed: root.dismissed()
            onEnterPressed: root.firstTriggered()
        }

        Column {
            width: parent.width
            padding: 16
            spacing: 4

            Text {
                objectName: "alertTitle"
                width: parent.width - 32
                text: root.title
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 17
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "alertMessage"
                width: parent.width - 32
                text: root.message
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 13
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Assets.greyC5C5C6
        }

        Row {
            width: parent.width
            height: 44

            AlertAction {
                objectName: "alertFirst"
                width: root.secondAction.length > 0 ? parent.width / 2 : parent.width
                height: parent.height
                text: root.firstAction
                emphasised: true
                onClicked: root.firstTriggered()
            }
            Rectangle {
                visible: root.secondAction.length > 0
                width: 1
                height: parent.height
                color: Assets.greyC5C5C6
            }
            SecondAction {
                objectName: "alertSecond"
                visible: root.secondAction.length > 0
                width: parent.width / 2 - 1
                height: parent.height
                text: root.secondAction
                destructive: root.secondDestructive
                onClicked: root.secondTriggered()
            }
        }
    }

    component SecondAction: AlertAction {
        id: action
        property bool destructive: false
        contentItem: Text {
            text: action.text
            font.family: Styling.fontFamily
            font.pixelSize: 17
            color: action.destructive ? Assets.redDF0101 : Assets.violet4663FF
            opacity: action.pressed ? 0.5 : 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
