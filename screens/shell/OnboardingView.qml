pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services
import Quorvel.Shell

// The first screen of a new installation: the slide's picture at the top and a white card,
// rounded on all four corners, at the bottom with the page dots, the heading, the text and
// "Continue". The picture fits the room above the card, so that a wide window shows the whole
// picture rather than letting the card cover its lower part; its sky spans the width.
FocusScope {
    id: root
    objectName: "OnboardingView"

    required property OnboardingViewModel viewModel

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    // The pictures' own sky, carried across the whole width behind them, so that a picture
    // narrower than the window has no edges at its sides.
    Rectangle {
        objectName: "sky"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: picture.top
        height: picture.paintedHeight
        gradient: Gradient {
            GradientStop { position: 0; color: Assets.blueDAE0FF }
            GradientStop { position: 1; color: "white" }
        }
    }

    Image {
        id: picture
        objectName: "slideImage"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(0, card.y)
        source: root.viewModel.image
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        sourceSize.width: width * 2
        smooth: true
        Behavior on source {
            SequentialAnimation {
                NumberAnimation { target: picture; property: "opacity"; to: 0.4; duration: 120 }
                PropertyAction {}
                NumberAnimation { target: picture; property: "opacity"; to: 1; duration: 200 }
            }
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.left: parent.left
        anchors.right: parent.right
        // A desktop window has no safe area at its bottom edge: the card keeps clear of the
        // edge by a little room of its own instead.
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        height: content.implicitHeight + 26 + 24
        radius: 32
        color: "white"

        Column {
            id: content
            anchors.top: parent.top
            anchors.topMargin: 26
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 0

            Item {
                width: parent.width
                height: 12 + 16

                Row {
                    id: dots
                    objectName: "pageDots"
                    anchors.centerIn: parent
                    spacing: 8

                    Repeater {
                        model: root.viewModel.count
                        delegate: Rectangle {
                            required property int index
                            readonly property bool isCurrent: index === root.viewModel.tabSelection
                            objectName: "dot_" + index
                            anchors.verticalCenter: parent.verticalCenter
                            width: isCurrent ? 12 : 8
                            height: width
                            radius: width / 2
                            color: isCurrent ? Assets.violet4663FF : Assets.black767676
                            opacity: isCurrent ? 1 : 0.4
                            Behavior on width { NumberAnimation { duration: 200 } }
                        }
                    }
                }
            }

            Text {
                objectName: "slideTitle"
                width: parent.width
                topPadding: 16
                text: root.viewModel.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
            }

            Text {
                objectName: "slideSubtitle"
                width: parent.width
                topPadding: 8
                text: root.viewModel.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Styling.fontFamily
                font.pixelSize: 16
                lineHeight: 1.1
                color: Assets.black767676
            }

            Item {
                width: parent.width
                height: 24 + continueButton.height

                MainButton {
                    id: continueButton
                    objectName: "continueButton"
                    y: 24
                    width: parent.width
                    text: qsTr("Continue")
                    onClicked: root.viewModel.continueAction()
                }
            }
        }
    }

    PulseButton {
        id: pulse
        objectName: "pulse"
        target: continueButton
    }
}
