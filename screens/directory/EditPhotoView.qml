import QtQuick
import Quorvel.Directory
import Quorvel.Components
import Quorvel.Services

// The logo editor: the picked picture on grey, the back and crop buttons above it and
// "Continue" below. The crop cover opens over the whole screen.
FocusScope {
    id: root
    objectName: "EditPhotoView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.editorBack()
    }

    required property BusinessProfileViewModel viewModel

    Rectangle {
        anchors.fill: parent
        color: Assets.grayF5F5F5
    }

    Rectangle {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 12 + 48 + 4
        color: "white"

        CircleButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: 12
            icon.source: Assets.property1Arrow
            icon.color: "black"
            Accessible.name: qsTr("Back")
            onClicked: root.goBack()
        }
        CircleButton {
            objectName: "cropButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 12
            icon.source: Assets.property1Crop
            icon.color: "black"
            Accessible.name: qsTr("Crop")
            onClicked: root.viewModel.shouldShowCropView = true
        }
    }

    LogoImageView {
        objectName: "picture"
        anchors.top: header.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        fill: false
        imageData: root.viewModel.selectedImageData
    }

    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48 + 16 + 8
        color: "white"

        MainButton {
            objectName: "continueButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            text: qsTr("Continue")
            onClicked: root.viewModel.editorContinue()
        }
    }

    // The cropper asks to close from inside its own handlers, so the cover follows the flag
    // once those have returned.
    Timer {
        id: coverFollower
        interval: 0
        onTriggered: cover.active = root.viewModel.shouldShowCropView
    }
    Connections {
        target: root.viewModel
        function onShouldShowCropViewChanged() { coverFollower.restart() }
    }
    Component.onCompleted: cover.active = root.viewModel.shouldShowCropView

    Loader {
        id: cover
        objectName: "cropCover"
        anchors.fill: parent
        z: 10
        active: false
        sourceComponent: ImageCropper {
            objectName: "imageCropper"
        }
    }
    Binding {
        target: cover.item
        property: "imageData"
        value: root.viewModel.selectedImageData
        when: cover.item !== null
    }
    // The model encodes the crop on a worker and closes the cover when the PNG is ready.
    Binding {
        target: cover.item
        property: "busy"
        value: root.viewModel.isCropping
        when: cover.item !== null
    }
    Connections {
        target: cover.item
        ignoreUnknownSignals: true
        function onCropRequested(request) { root.viewModel.cropImage(request) }
        function onDismissRequested() { root.viewModel.shouldShowCropView = false }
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
