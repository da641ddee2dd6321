pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The logo crop view, shown full screen by the logo editor: the picked photo under a
// square frame, moved by dragging and enlarged by pinching or the mouse wheel. "Done" hands
// the framed part over through cropRequested() as a crop request for the host to encode
// off the GUI thread; while the host encodes (`busy`) the view shows the loading spinner
// and takes nothing more, and the host closes it once the PNG is ready. "Cancel" only asks
// to close. A file that is no image shows why, and offers only "Cancel".
Rectangle {
    id: root

    // The encoded picked image, in any format Qt reads.
    property var imageData
    // Set by the host while it encodes the requested crop.
    property bool busy: false
    readonly property alias view: view

    signal cropRequested(var request)
    signal dismissRequested()

    function confirm() {
        if (!root.busy && view.hasImage)
            root.cropRequested(view.cropRequest())
    }
    function requestDismiss() {
        if (!root.busy)
            root.dismissRequested()
    }

    color: "black"

    // Escape is "Cancel", Return "Done" (once there is a picture to frame).
    OverlayKeys {
        objectName: "cropKeys"
        active: true
        onEscapePressed: root.requestDismiss()
        onEnterPressed: root.confirm()
    }

    CropImageView {
        id: view
        objectName: "cropView"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: toolbar.top
        imageData: root.imageData

        DragHandler {
            id: drag
            target: null
            property vector2d last: Qt.vector2d(0, 0)
            onActiveChanged: drag.last = Qt.vector2d(0, 0)
            onTranslationChanged: {
                view.panBy(drag.translation.x - drag.last.x, drag.translation.y - drag.last.y)
                drag.last = drag.translation
            }
        }
        PinchHandler {
            id: pinch
            target: null
            property real last: 1
            onActiveChanged: pinch.last = 1
            onScaleChanged: {
                if (pinch.last > 0)
                    view.zoomBy(pinch.scale / pinch.last, pinch.centroid.position)
                pinch.last = pinch.scale
            }
        }
        WheelHandler {
            onWheel: event => view.zoomBy(Math.pow(2, event.angleDelta.y / 480), point.position)
        }
    }

    Text {
        objectName: "errorText"
        visible: !view.hasImage
        anchors.centerIn: view
        width: Math.min(implicitWidth, root.width - 64)
        text: view.errorText + "\n" + qsTr("Cancel and choose another image.")
        font.family: Styling.fontFamily
        font.pixelSize: 16
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Item {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64

        T.AbstractButton {
            id: cancel
            implicitWidth: implicitContentWidth + 16
            implicitHeight: 44
            objectName: "cancelButton"
            // The keys stay with the view: Escape is "Cancel", Return "Done".
            focusPolicy: Qt.NoFocus
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Cancel")
            onClicked: root.requestDismiss()
            contentItem: Text {
                text: cancel.text
                font.family: Styling.fontFamily
                font.pixelSize: 17
                color: "white"
                opacity: cancel.pressed ? 0.5 : 1
            }
        }
        T.AbstractButton {
            id: reset
            implicitWidth: implicitContentWidth + 16
            implicitHeight: 44
            objectName: "resetButton"
            focusPolicy: Qt.NoFocus
            anchors.centerIn: parent
            visible: view.hasImage && (view.zoom !== 1 || view.offset !== Qt.point(0, 0))
            text: qsTr("Reset")
            onClicked: view.resetFraming()
            contentItem: Text {
                text: reset.text
                font.family: Styling.fontFamily
                font.pixelSize: 17
                color: "white"
                opacity: reset.pressed ? 0.5 : 1
            }
        }
        T.AbstractButton {
            id: confirmButton
            implicitWidth: implicitContentWidth + 16
            implicitHeight: 44
            objectName: "doneButton"
            focusPolicy: Qt.NoFocus
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            enabled: view.hasImage
            text: qsTr("Done")
            onClicked: root.confirm()
            contentItem: Text {
                text: confirmButton.text
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 17
                color: confirmButton.enabled ? "#FFD60A" : Assets.black767676
                opacity: confirmButton.pressed ? 0.5 : 1
            }
        }
    }

    // The spinner of the forms' loading, over the whole view while the crop is encoded; it
    // takes the taps meant for the view.
    LoadingPresenter {
        objectName: "cropSpinner"
        isPresented: root.busy
    }
}
