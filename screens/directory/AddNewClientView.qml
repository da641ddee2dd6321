pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import Quorvel.Components
import Quorvel.Services

// The client form: a header with the back button, the heading and (editing) the delete
// button; the rows, the address rows folded behind "More details"; the main button.
FocusScope {
    id: root
    objectName: "AddNewClientView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.back()
    }

    required property AddNewClientViewModel viewModel
    // Which row has the keyboard (one of the names below), or none.
    property var focusedField: null

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 48 + 4

        CircleButton {
            objectName: "backButton"
            anchors.left: parent.left
            icon.source: Assets.property1Arrow
            icon.color: "black"
            Accessible.name: qsTr("Back")
            onClicked: root.goBack()
        }
        HeaderTitle {
            objectName: "heading"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (48 - height) / 2
            text: root.viewModel.title
        }
        CircleButton {
            objectName: "deleteButton"
            visible: root.viewModel.isEditing
            anchors.right: parent.right
            icon.source: Assets.property1Trash
            icon.color: Assets.redDF0101
            Accessible.name: qsTr("Delete client")
            onClicked: root.viewModel.isShowDeleteAlert = true
        }
    }

    ClientsExpandableTextFieldSection {
        id: section
        objectName: "section"
        anchors.top: header.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16 - section.focusFrameMargin
        anchors.rightMargin: 16 - section.focusFrameMargin
        target: root.viewModel
        isExpanded: root.viewModel.isExpanded
        focused: root.focusedField
        onIsExpandedEdited: value => root.viewModel.isExpanded = value
        onFocusedEdited: value => root.focusedField = value
        onSubmitted: if (mainButton.enabled) mainButton.clicked()

        mainFields: [
            FormFieldSettings { title: "Client name"; isRequired: true; textKey: "clientName"; errorKey: "nameError"; equals: "clientName" },
            FormFieldSettings { title: "E-mail"; isRequired: true; keyboardType: Qt.ImhEmailCharactersOnly; textKey: "email"; errorKey: "eMailError"; equals: "mail" },
            FormFieldSettings { title: "Phone number"; keyboardType: Qt.ImhDialableCharactersOnly; textKey: "phoneNumber"; equals: "phoneNumber" },
            FormFieldSettings { title: "Fax"; keyboardType: Qt.ImhDialableCharactersOnly; textKey: "fax"; equals: "fax" },
            FormFieldSettings { title: "Bank details"; textKey: "bankDetails"; equals: "bankDetails" }
        ]
        extraFields: [
            FormFieldSettings { title: "Country"; textKey: "country"; equals: "contry" },
            FormFieldSettings { title: "City"; textKey: "city"; equals: "city" },
            FormFieldSettings { title: "Street"; textKey: "street"; equals: "street" },
            FormFieldSettings { title: "Apartment"; textKey: "apartment"; equals: "appartment" },
            FormFieldSettings { title: "Postal code"; textKey: "postalCode"; equals: "postalCode" }
        ]
    }

    ListTopShadow {
        anchors.top: section.top
        anchors.left: section.left
        anchors.right: section.right
    }

    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48 + 16 + 8
        color: "white"

        MainButton {
            id: mainButton
            objectName: "mainButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            text: root.viewModel.buttonTitle
            onClicked: {
                root.focusedField = null
                root.viewModel.save()
            }
        }
    }

    OverlayAlert {
        objectName: "deleteAlert"
        shade: Qt.rgba(0, 0, 0, 0.35)
        shown: root.viewModel.isShowDeleteAlert
        onShownEdited: value => root.viewModel.isShowDeleteAlert = value
        title: qsTr("Delete client")
        message: qsTr("Are you sure you want to delete this client? ") + root.viewModel.deleteNote
        buttons: [
            AlertButton { name: "alertCancel"; role: AlertButton.Cancel; text: qsTr("Cancel") },
            AlertButton {
                name: "alertAction"
                role: AlertButton.Destructive
                text: qsTr("Delete")
                onTriggered: root.viewModel.confirmDelete()
            }
        ]
    }
    OverlayAlert {
        objectName: "leaveAlert"
        shade: Qt.rgba(0, 0, 0, 0.35)
        shown: root.viewModel.showLeaveWithoutSavingAlert
        onShownEdited: value => root.viewModel.showLeaveWithoutSavingAlert = value
        title: qsTr("Save before leaving?")
        message: qsTr("If you close this client, all changes will be lost.")
        buttons: [
            AlertButton {
                name: "alertCancel"
                role: AlertButton.Cancel
                text: qsTr("Leave")
                onTriggered: root.viewModel.leave()
            },
            // Return saves: it never throws away what was typed.
            AlertButton {
                name: "alertAction"
                role: AlertButton.Destructive
                isDefault: true
                text: qsTr("Save")
                onTriggered: root.viewModel.save()
            }
        ]
    }
    OverlayAlert {
        objectName: "failureAlert"
        shade: Qt.rgba(0, 0, 0, 0.35)
        shown: root.viewModel.shouldShowAlert
        onShownEdited: value => root.viewModel.shouldShowAlert = value
        title: root.viewModel.alert.title
        message: root.viewModel.alert.subtitle
        buttons: [
            AlertButton { name: "alertOk"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }
}
