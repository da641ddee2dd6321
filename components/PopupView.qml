pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.lottieqt
import Quorvel.Components
import Quorvel.Services

// The message card itself. Made only by PopupPresenter.
Item {
    id: root

    property string message: ""
    property string animationName: ""
    property bool isVisible: false
    readonly property alias animation: animation

    // The dismissal has faded out.
    signal tap()

    // Starts the animation from its first frame once both it is loaded and the card shows.
    function startPlaying() {
        if (animation.status !== LottieAnimation.Ready || !root.isVisible || root.playing)
            return
        root.playing = true
        animation.gotoAndPlay(animation.startFrame)
        // The player gives its duration in seconds.
        playedOut.interval = Math.max(0, animation.getDuration(false)) * 1000 + 300
        playedOut.start()
    }
    property bool playing: false

    function dismiss() {
        root.isVisible = false
        tapDelay.restart()
    }

    anchors.fill: parent
    Component.onCompleted: {
        root.isVisible = true
        root.startPlaying()
    }

    // Escape and Return close it as a tap does.
    OverlayKeys {
        objectName: "popupKeys"
        active: root.isVisible
        onEscapePressed: root.dismiss()
        onEnterPressed: root.dismiss()
    }

    // Every tap, on the card or beside it, closes the popup; nothing below receives it.
    MouseArea {
        anchors.fill: parent
        onClicked: root.dismiss()
    }

    Item {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        width: content.width + 32
        height: content.height + 53
        scale: 0.6
        opacity: 0

        CardShadow {
            anchors.fill: parent
            radius: 24
            shadowOpacity: 0.12
        }
        // The ultra-thick material: an opaque light frost.
        Rectangle {
            objectName: "material"
            anchors.fill: parent
            radius: 24
            color: Qt.rgba(0.97, 0.97, 0.98, 1)
        }

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 8

            // The animation, scaled to fit 70 x 70 points.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 70
                height: 70

                LottieAnimation {
                    id: animation
                    objectName: "animation"
                    anchors.centerIn: parent
                    // The player sizes itself to the animation's own size on loading.
                    scale: width > 0 && height > 0 ? Math.min(70 / width, 70 / height) : 1
                    quality: LottieAnimation.HighQuality
                    // Played by startPlaying(), from the first frame, once the card shows.
                    autoPlay: false
                    loops: 1
                    source: root.animationName.length > 0
                            ? "qrc:/animations/" + root.animationName + ".json" : ""
                    onFinished: {
                        if (root.playing)
                            root.dismiss()
                    }
                    onStatusChanged: root.startPlaying()
                }
            }
            Text {
                objectName: "message"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 113)
                text: qsTr(root.message)
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    // The player does not always say that it finished when drawing fell behind; the popup
    // closes after the animation's duration all the same.
    Timer {
        id: playedOut
        onTriggered: {
            if (root.isVisible)
                root.dismiss()
        }
    }

    Timer {
        id: tapDelay
        interval: 200
        onTriggered: root.tap()
    }

    states: State {
        name: "visible"
        when: root.isVisible
        PropertyChanges { target: card; scale: 1; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "visible"
            NumberAnimation { target: card; property: "scale"; duration: 450; easing.type: Easing.OutBack; easing.overshoot: 1.6 }
            NumberAnimation { target: card; property: "opacity"; duration: 250; easing.type: Easing.OutCubic }
        },
        Transition {
            from: "visible"
            NumberAnimation { target: card; properties: "scale,opacity"; duration: 200; easing.type: Easing.InOutQuad }
        }
    ]
}
