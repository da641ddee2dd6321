import QtQuick
import Quorvel.Components

// The alerts of the mail presenter, placed once over the application window: "Mail not
// available" with "Set Up" and "Cancel", and a failed hand-off to the mail program with
// "OK". The presenter decides when they show; Escape and Return both close them, setting
// the mail up takes a click.
OverlayAlert {
    shown: ContactSheet.isAlertShown
    onShownEdited: ContactSheet.dismissAlert()
    title: ContactSheet.alertTitle
    message: ContactSheet.alertMessage
    shade: Qt.rgba(0, 0, 0, 0.5)
    separatesButtons: false
    buttons: [
        AlertButton {
            name: "setUpButton"
            shown: ContactSheet.offersSetUp
            text: qsTr("Set Up")
            emphasised: false
            onTriggered: ContactSheet.setUpMail()
        },
        AlertButton {
            name: "cancelButton"
            role: AlertButton.Cancel
            text: ContactSheet.offersSetUp ? qsTr("Cancel") : qsTr("OK")
        }
    ]
}
