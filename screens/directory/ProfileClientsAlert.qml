pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import Quorvel.Components
import Quorvel.Services

// An alert over a whole screen: a dimmed background and a card with the title, the
// message and its buttons. A failure alert has one "OK" that only closes it; a
// confirmation lists the cancel button first and the action (red when destructive)
// second. The screen's view model holds the flag: closing asks for it through
// shownEdited(false).
Item {
    id: root

    property bool shown: false
    property string title: ""
    property string message: ""
    // With an action text the alert is a confirmation of two buttons.
    property string cancelText: ""
    property string actionText: ""
    property bool destructive: true
    // Return presses the action button rather than the cancel one: for a confirmation
    // whose action keeps what the owner typed ("Save").
    property bool enterConfirms: false

    signal shownEdited(bool value)
    signal cancelled()
    signal accepted()

    readonly property bool isConfirmation: root.actionText.length > 0

    anchors.fill: parent
    z: 100
    visible: root.shown
    opacity: root.shown ? 1 : 0

    Behavior on opacity {
        NumberAnimation { duration: 150 }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    // The background takes every press, so the screen under the alert cannot be used.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    // Escape closes the alert and does nothing else; Return presses its default button.
    OverlayKeys {
        objectName: "alertKeys"
        active: root.shown
        onEscapePressed: root.shownEdited(false)
        onEnterPressed: {
            if (root.enterConfirms && root.isConfirmation)
                action.clicked()
            else
                first.clicked()
        }
    }

    Rectangle {
        id: card
        objectName: "alertCard"
        anchors.centerIn: parent
        width: Math.min(270, root.width - 48)
        height: texts.height + 1 + buttons.height
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 1)
        scale: root.shown ? 1 : 1.1

        Behavior on scale {
            NumberAnimation { duration: 150 }
        }

        Column {
            id: texts
            width: parent.width
            padding: 16
            spacing: 4

            Text {
                objectName: "alertTitle"
                width: texts.width - 32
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
                width: texts.width - 32
                visible: root.message.length > 0
                text: root.message
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 13
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 12
                elide: Text.ElideRight
            }
        }

        Rectangle {
            anchors.top: texts.bottom
            width: parent.width
            height: 1
            color: Assets.greyC5C5C6
        }

        Row {
            id: buttons
            anchors.bottom: parent.bottom
            width: parent.width
            height: 44

            AlertAction {
                id: first
                objectName: root.isConfirmation ? "alertCancel" : "alertOk"
                width: root.isConfirmation ? parent.width / 2 : parent.width
                height: parent.height
                text: root.isConfirmation ? root.cancelText : qsTr("OK")
                emphasised: true
                onClicked: {
                    root.shownEdited(false)
                    root.cancelled()
                }
            }
            Rectangle {
                visible: root.isConfirmation
                width: 1
                height: parent.height
                color: Assets.greyC5C5C6
            }
            AlertAction {
                id: action
                objectName: "alertAction"
                visible: root.isConfirmation
                width: parent.width / 2 - 1
                height: parent.height
                text: root.actionText
                onClicked: {
                    root.shownEdited(false)
                    root.accepted()
                }
                contentItem: Text {
                    text: action.text
                    font.family: Styling.fontFamily
                    font.pixelSize: 17
                    color: root.destructive ? Assets.redDF0101 : Assets.violet4663FF
                    opacity: action.pressed ? 0.5 : 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
