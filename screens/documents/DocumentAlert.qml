pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// An alert of the document screens: a title and a message with "OK", or, with a
// confirmText, "Cancel" first and the (destructive) confirmation second. The owner's flag
// decides when it shows; every button asks the owner to clear it.
Controls.Popup {
    id: root

    property bool shown: false
    property string title: ""
    property string message: ""
    property string confirmText: ""
    property bool destructive: false
    // Return presses the confirmation unless it destroys something; then it cancels.
    readonly property bool enterConfirms: root.confirms && !root.destructive

    signal dismissed()
    signal confirmed()

    readonly property bool confirms: root.confirmText.length > 0

    parent: Controls.Overlay.overlay
    anchors.centerIn: parent
    width: 270
    modal: true
    dim: true
    padding: 0
    closePolicy: Controls.Popup.NoAutoClose
    // The alert has the keyboard while it is up: Escape cancels, Return presses its default
    // button.
    focus: true
    visible: root.shown

    Controls.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.2) }

    background: Rectangle {
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 0.98)
    }

    contentItem: Column {
        width: root.width

        OverlayKeys {
            objectName: "alertKeys"
            active: root.shown
            onEscapePressed: root.dismissed()
            onEnterPressed: {
                if (root.enterConfirms)
                    root.confirmed()
                else
                    root.dismissed()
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
                objectName: root.confirms ? "alertCancel" : "alertOK"
                width: root.confirms ? parent.width / 2 : parent.width
                height: parent.height
                text: root.confirms ? qsTr("Cancel") : qsTr("OK")
                emphasised: !root.confirms
                onClicked: root.dismissed()
            }
            Rectangle {
                visible: root.confirms
                width: 1
                height: parent.height
                color: Assets.greyC5C5C6
            }
            DocumentAlertButton {
                objectName: "alertConfirm"
                visible: root.confirms
                width: parent.width / 2 - 1
                height: parent.height
                text: root.confirmText
                emphasised: true
                destructive: root.destructive
                onClicked: root.confirmed()
            }
        }
    }
}
