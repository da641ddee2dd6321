pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import QtQuick.Controls
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The business-profile form: the heading, the logo circle with its badge (which opens the
// picture picker), the owner's rows, the address rows behind "More details", and "Save"
// (editing) or "Continue" (creating, with "Skip" in the header).
FocusScope {
    id: root
    objectName: "BusinessProfileView"

    // The header's back action; the desktop Back asks the top screen for it too. While a
    // picked photo is being read, Back ends that wait and the form stays.
    function goBack() {
        if (root.viewModel.isLoadingPhoto)
            root.viewModel.cancelPhotoLoad()
        else if (!root.viewModel.isCreating)
            root.viewModel.back()
    }

    required property BusinessProfileViewModel viewModel
    // Which row has the keyboard, or none.
    property var focusedField: null
    readonly property alias photoPicker: photoPicker

    property list<FormFieldSettings> mainFields: [
        FormFieldSettings { title: "Owner name"; isRequired: true; textKey: "ownerName"; errorKey: "shouldShowOwnerNameError"; equals: "ownerName" },
        FormFieldSettings { title: "E-mail"; isRequired: true; keyboardType: Qt.ImhEmailCharactersOnly; textKey: "mail"; errorKey: "shouldShowMailError"; equals: "mail" },
        FormFieldSettings { title: "Phone number"; isRequired: true; keyboardType: Qt.ImhDialableCharactersOnly; textKey: "phoneNumber"; errorKey: "shouldShowPhoneNumberError"; equals: "phoneNumber" },
        FormFieldSettings { title: "Bank details"; textKey: "bankDetails"; equals: "bankDetails" }
    ]
    property list<FormFieldSettings> extraFields: [
        FormFieldSettings { title: "Country"; textKey: "country"; equals: "contry" },
        FormFieldSettings { title: "City"; textKey: "city"; equals: "city" },
        FormFieldSettings { title: "Street"; textKey: "street"; equals: "street" },
        FormFieldSettings { title: "Apartment"; textKey: "apartment"; equals: "apatment" },
        FormFieldSettings { title: "Postal code"; keyboardType: Qt.ImhFormattedNumbersOnly; textKey: "postcode"; equals: "postalCode" }
    ]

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
        height: 48 + 8

        CircleButton {
            objectName: "backButton"
            visible: !root.viewModel.isCreating
            anchors.left: parent.left
            icon.source: Assets.property1Arrow
            icon.color: "black"
            Accessible.name: qsTr("Back")
            onClicked: root.goBack()
        }
        LinkButton {
            id: skip
            objectName: "skipButton"
            visible: root.viewModel.isCreating
            anchors.right: parent.right
            y: (48 - height) / 2
            leftPadding: 8
            horizontalAlignment: Text.AlignRight
            text: qsTr("Skip")
            onClicked: root.viewModel.skip()
        }
    }

    Flickable {
        id: scroll
        objectName: "scroll"
        WheelScroll.enabled: true
        anchors.top: header.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: content.height + 24 + 24
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: root.focusedField = null

        Column {
            id: content
            x: 16 + 16
            y: 24
            width: scroll.width - 2 * (16 + 16)
            spacing: 0

            Text {
                objectName: "heading"
                width: parent.width
                text: qsTr("Complete your business profile to continue.")
                font.family: Styling.fontFamily
                font.weight: Font.Bold
                font.pixelSize: 20
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                text: qsTr("This data is required") + "\n" + qsTr("to finalize the invoice.")
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: Assets.black767676
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 24 }

            Item {
                id: logoCircle
                objectName: "logoCircle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 131
                height: 131

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Assets.grayF5F5F5
                }
                LogoImageView {
                    id: logo
                    objectName: "logo"
                    anchors.fill: parent
                    fill: true
                    circular: true
                    imageData: root.viewModel.selectedImageData
                }
                Image {
                    objectName: "addPhotoPlaceholder"
                    visible: !logo.hasImage && !logo.isDecoding && !root.viewModel.isLoadingPhoto
                             && !root.viewModel.isCropping
                    anchors.centerIn: parent
                    source: Assets.property1AddPhoto
                }
                ActivityIndicator {
                    objectName: "logoSpinner"
                    anchors.centerIn: parent
                    visible: root.viewModel.isLoadingPhoto || root.viewModel.isCropping
                }
                // While a picked photo is being read, the badge is its Cancel.
                T.AbstractButton {
                    id: badge
                    objectName: "logoBadge"
                    x: parent.width - 36
                    y: parent.height - 36
                    width: 36
                    height: 36
                    Accessible.name: root.viewModel.isLoadingPhoto
                                     ? qsTr("Cancel")
                                     : root.viewModel.hasSelectedImageData ? qsTr("Change the logo")
                                                                           : qsTr("Add a logo")
                    Accessible.role: Accessible.Button
                    onClicked: {
                        if (root.viewModel.isLoadingPhoto)
                            root.viewModel.cancelPhotoLoad()
                        else
                            root.viewModel.shouldShowPhotoPicker = true
                    }

                    FocusFrame {
                        control: badge
                        spread: 4
                    }
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 36 + 8
                            height: 36 + 8
                            radius: width / 2
                            color: "white"
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: 36
                            height: 36
                            radius: 18
                            color: Assets.violet4663FF
                            opacity: badge.pressed ? 0.7 : 1
                        }
                        TemplateImage {
                            objectName: "badgeIcon"
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            source: root.viewModel.isLoadingPhoto ? Assets.property1Cross
                                    : root.viewModel.hasSelectedImageData ? Assets.property1Edit
                                                                          : Assets.property1Plus
                            color: "white"
                        }
                    }
                }
            }

            Column {
                id: rows
                x: -12
                width: parent.width + 24
                topPadding: 12
                spacing: 12

                Repeater {
                    model: root.mainFields
                    delegate: rowDelegate
                }

                ToggleDetailsButton {
                    objectName: "detailsToggle"
                    width: rows.width
                    verticalPadding: 12
                    isExpanded: root.viewModel.shouldShowFullList
                    expandedText: "Hide details"
                    collapsedText: "More details"
                    onIsExpandedEdited: value => root.viewModel.shouldShowFullList = value
                }

                Repeater {
                    model: root.viewModel.shouldShowFullList ? root.extraFields : []
                    delegate: extraRowDelegate
                }
            }
        }
    }

    Component {
        id: rowDelegate
        FormFieldRow {
            required property FormFieldSettings modelData
            required property int index
            width: rows.width
            settings: modelData
            target: root.viewModel
            focused: root.focusedField
            submits: !root.viewModel.shouldShowFullList && index === root.mainFields.length - 1
            onFocusedEdited: value => root.focusedField = value
            onSubmitted: if (mainButton.enabled) mainButton.clicked()
        }
    }

    // The address rows fade in as "More details" shows them.
    Component {
        id: extraRowDelegate
        FormFieldRow {
            required property FormFieldSettings modelData
            required property int index
            width: rows.width
            settings: modelData
            target: root.viewModel
            focused: root.focusedField
            submits: index === root.extraFields.length - 1
            onFocusedEdited: value => root.focusedField = value
            onSubmitted: if (mainButton.enabled) mainButton.clicked()
            NumberAnimation on opacity { from: 0; to: 1; duration: 250 }
        }
    }

    ListTopShadow {
        anchors.top: scroll.top
        anchors.left: scroll.left
        anchors.right: scroll.right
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
            text: root.viewModel.isCreating ? qsTr("Continue") : qsTr("Save")
            // A picked photo still loading or being cropped is part of what is saved.
            busy: root.viewModel.isLoadingPhoto || root.viewModel.isCropping
            onClicked: {
                root.focusedField = null
                root.viewModel.save()
            }
        }
    }

    // Escape ends the wait for a picked photo, whatever field has the keyboard.
    Shortcut {
        objectName: "cancelPhotoShortcut"
        sequence: "Escape"
        enabled: root.viewModel.isLoadingPhoto && root.visible
        onActivated: root.viewModel.cancelPhotoLoad()
    }

    FileChooserDialog {
        id: photoPicker
        objectName: "photoPicker"
        title: qsTr("Choose a logo")
        purpose: "logo"
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff *.svg)")]
        onFileChosen: file => {
            root.viewModel.shouldShowPhotoPicker = false
            root.viewModel.pickerItem = file
        }
        onDismissed: root.viewModel.shouldShowPhotoPicker = false
    }
    Connections {
        target: root.viewModel
        function onShouldShowPhotoPickerChanged() {
            if (root.viewModel.shouldShowPhotoPicker)
                photoPicker.start(FileLocations.picturesFolder(), root)
            else
                photoPicker.dismissDialog()
        }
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
