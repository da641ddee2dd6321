pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// The alerts of the mail presenter, placed once over the application window: "Mail not
// available" with "Set Up" and "Cancel", and a failed hand-off to the mail program with
// "OK". The presenter decides when they show.
Controls.Popup {
    id: root

    readonly property bool offersSetUp: ContactSheet.offersSetUp

    parent: Controls.Overlay.overlay
    anchors.centerIn: parent
    width: 270
    modal: true
    dim: true
    padding: 0
    closePolicy: Controls.Popup.NoAutoClose
    // The alert has the keyboard while it is up: Escape and Return both close it ("Cancel"
    // or "OK"); setting the mail up takes a click.
    focus: true
    visible: ContactSheet.isAlertShown

    background: Rectangle {
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 0.98)
    }

    contentItem: Column {
        width: root.width

        OverlayKeys {
            objectName: "alertKeys"
            active: ContactSheet.isAlertShown
            onEscapePressed: ContactSheet.dismissAlert()
            onEnterPressed: ContactSheet.dismissAlert()
        }

        Column {
            width: parent.width
            padding: 16
            spacing: 4

            Text {
                objectName: "alertTitle"
                width: parent.width - 32
                text: ContactSheet.alertTitle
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
                text: ContactSheet.alertMessage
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
                objectName: "setUpButton"
                visible: root.offersSetUp
                width: parent.width / 2
                height: parent.height
                text: qsTr("Set Up")
                onClicked: ContactSheet.setUpMail()
            }
            AlertAction {
                objectName: "cancelButton"
                width: root.offersSetUp ? parent.width / 2 : parent.width
                height: parent.height
                text: root.offersSetUp ? qsTr("Cancel") : qsTr("OK")
                emphasised: true
                onClicked: ContactSheet.dismissAlert()
            }
        }
    }
}
