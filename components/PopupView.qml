pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.lottieqt
import Quorvel.Components
import Quorvel.Services

// The message card itself. Made only by PopupPresenter, which handles its keys (Escape,
// Return and the desktop Back dismiss it, as a tap does).
Item {
    id: root

    property string message: ""
    property string animationName: ""
    property bool isVisible: false
    readonly property alias animation: animation
    // Whether it closes by itself once the animation has played (a test that reads the
    // played-out card, however slowly, keeps it up until a tap).
    property bool closesWhenPlayed: true

    // The dismissal has faded out.
    signal tap()

    // The animation plays once from its first frame as the card shows; `playing` is true once
    // it has its file and plays.
    // The player is started before it is given its file. Each start() (play(), gotoAndPlay())
    // sends its drawing thread back to that frame but keeps the frames the thread has drawn
    // ahead: a loaded player has its first two frames drawn, shows them again and then waits
    // for a third that is never drawn, so the card stays empty (the plane comes in at frame
    // 14). Started with no file yet, that call finds nothing to send back, and the player
    // shows the frames drawn on loading. It is start(), not gotoAndPlay(startFrame): compiled
    // ahead of time, that call passes the number as text to the overload that looks for a
    // named marker, and plays nothing.
    function startPlaying() {
        if (!root.isVisible || root.animationName.length === 0 || animation.status !== LottieAnimation.Null)
            return
        animation.start()
        animation.source = "qrc:/animations/" + root.animationName + ".json"
    }
    property bool playing: false

    function animationLoaded() {
        if (animation.status === LottieAnimation.Ready && !root.playing) {
            root.playing = true
            // The player gives its duration in seconds.
            playedOut.interval = Math.max(0, animation.getDuration(false)) * 1000 + 300
            playedOut.start()
        } else if (animation.status === LottieAnimation.Error) {
            // Nothing to play: the card waits for a tap.
            animation.stop()
        }
    }

    function dismiss() {
        root.isVisible = false
        tapDelay.restart()
    }

    anchors.fill: parent
    onAnimationNameChanged: root.startPlaying()
    Component.onCompleted: {
        root.isVisible = true
        root.startPlaying()
    }

    // Every tap, on the card or beside it, closes the popup; nothing below receives it.
    // Once it fades, the taps go to the screen.
    MouseArea {
        anchors.fill: parent
        enabled: root.isVisible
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
                objectName: "animationBox"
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
                    // Given its file and started by startPlaying() once the card shows.
                    autoPlay: false
                    loops: 1
                    onFinished: {
                        if (root.playing && root.closesWhenPlayed)
                            root.dismiss()
                    }
                    onStatusChanged: root.animationLoaded()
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
            if (root.isVisible && root.closesWhenPlayed)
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
