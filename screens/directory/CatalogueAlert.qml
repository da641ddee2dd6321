pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// An alert of the catalogue screens: a title, a message and one or two buttons side by
// side. The cancel button (bold) comes first; the other, when given, is red when it
// destroys something. The owner's flag shows it (`shown`); any button or Escape asks to
// clear the flag through shownEdited(false) before its own signal.
Controls.Popup {
    id: root

    property bool shown: false
    property string title: ""
    property string message: ""
    property string cancelText: qsTr("OK")
    // The second button; none when empty.
    property string actionText: ""
    property bool actionIsDestructive: false
    // Return presses the second button rather than the cancel one: for a confirmation
    // whose action keeps what the owner typed ("Save").
    property bool enterConfirms: false

    signal shownEdited(bool value)
    signal cancelClicked()
    signal actionClicked()

    // The second button: red when it destroys something.
    component SecondButton: AlertAction {
        id: second
        contentItem: Text {
            text: second.text
            font.family: Styling.fontFamily
            font.pixelSize: 17
            color: root.actionIsDestructive ? Assets.redDF0101 : Assets.violet4663FF
            opacity: second.pressed ? 0.5 : 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    parent: Controls.Overlay.overlay
    anchors.centerIn: parent
    width: 270
    modal: true
    dim: true
    padding: 0
    closePolicy: Controls.Popup.CloseOnEscape
    // The alert has the keyboard while it is up: Escape closes it, Return presses its
    // default button.
    focus: true
    visible: root.shown
    onClosed: {
        if (root.shown)
            root.shownEdited(false)
    }

    Controls.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.2)
    }

    background: Rectangle {
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 0.98)
    }

    contentItem: Column {
        width: root.width

        OverlayKeys {
            objectName: "alertKeys"
            active: root.shown
            onEscapePressed: root.shownEdited(false)
            onEnterPressed: {
                if (root.enterConfirms && root.actionText.length > 0)
                    actionButton.clicked()
                else
                    cancelButton.clicked()
            }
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
                visible: text.length > 0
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
                id: cancelButton
                objectName: "alertCancel"
                width: root.actionText.length > 0 ? parent.width / 2 : parent.width
                height: parent.height
                text: root.cancelText
                emphasised: true
                onClicked: {
                    root.shownEdited(false)
                    root.cancelClicked()
                }
            }
            Rectangle {
                visible: root.actionText.length > 0
                width: 1
                height: parent.height
                color: Assets.greyC5C5C6
            }
            SecondButton {
                id: actionButton
                objectName: "alertAction"
                visible: root.actionText.length > 0
                width: parent.width / 2 - 1
                height: parent.height
                text: root.actionText
                onClicked: {
                    root.shownEdited(false)
                    root.actionClicked()
                }
            }
        }
    }
}
