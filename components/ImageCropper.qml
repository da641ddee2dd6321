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
// Tab and Shift+Tab go round "Cancel", "Reset" and "Done" without leaving the view; Space and
// Return press the button the keyboard moved to, and Return with none is "Done".
// The host holds this item (a Loader cannot hold a popup); the view itself is an OverlayBase
// over the whole window, up while the item shows, and it gives focus back to what opened
// it when it goes, also when the host destroys the item.
Item {
    id: root

    // The encoded picked image, of a format a logo may be (one not of the program's own
    // making is read by the picture reader meanwhile, under the spinner).
    property var imageData
    // Set by the host while it encodes the requested crop.
    property bool busy: false
    readonly property alias view: view
    readonly property alias overlay: overlay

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

    // A host that drops the item while the view is up (a Loader going inactive) still gets
    // focus back.
    Component.onDestruction: overlay.close()

    // A button of the toolbar: white text, dimmed while pressed, and the focus frame round the
    // text while the keyboard is on it. A click leaves focus where it was.
    component ToolbarButton: T.AbstractButton {
        id: button

        property bool bold: false
        property color textColor: "white"

        implicitWidth: implicitContentWidth + 16
        implicitHeight: 44
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: button.text

        // Round the text, which sits at the top left of the button.
        Item {
            x: button.leftPadding
            y: button.topPadding
            width: button.implicitContentWidth
            height: button.implicitContentHeight
            FocusFrame {
                control: button
                spread: 6
                radius: 8
            }
        }
        contentItem: Text {
            text: button.text
            font.family: Styling.fontFamily
            font.weight: button.bold ? Font.DemiBold : Font.Normal
            font.pixelSize: 17
            color: button.textColor
            opacity: button.pressed ? 0.5 : 1
        }
    }

    OverlayBase {
        id: overlay
        objectName: "cropOverlay"
        shown: root.visible
        // Escape is "Cancel", Return "Done" (once there is a picture to frame), also while a
        // button has active focus; Tab stays among the buttons (a popup is a tab fence).
        escapeDismisses: false
        onEscapePressed: root.requestDismiss()
        onEnterPressed: root.confirm()
        // Shown at once, and past the second click of a double-click on what opened it.
        motion: OverlayBase.Appear
        shade: "transparent"
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        background: Rectangle {
            color: "black"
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
            visible: !view.hasImage && !view.isLoading
            anchors.centerIn: view
            width: Math.min(implicitWidth, overlay.width - 64)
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

            ToolbarButton {
                id: cancel
                objectName: "cancelButton"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                onClicked: root.requestDismiss()
            }
            ToolbarButton {
                id: reset
                objectName: "resetButton"
                anchors.centerIn: parent
                visible: view.hasImage && (view.zoom !== 1 || view.offset !== Qt.point(0, 0))
                text: qsTr("Reset")
                onClicked: {
                    // Reset hides itself: the focus it held goes on to "Done".
                    if (reset.activeFocus)
                        confirmButton.forceActiveFocus(Qt.TabFocusReason)
                    view.resetFraming()
                }
            }
            ToolbarButton {
                id: confirmButton
                objectName: "doneButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                enabled: view.hasImage
                text: qsTr("Done")
                bold: true
                textColor: confirmButton.enabled ? "#FFD60A" : Assets.black767676
                onClicked: root.confirm()
            }
        }

        // The spinner of the forms' loading, over the whole view while the crop is encoded or the
        // picture is read; it takes the taps meant for the view.
        LoadingPresenter {
            objectName: "cropSpinner"
            isPresented: root.busy || view.isLoading
        }
    }
}
