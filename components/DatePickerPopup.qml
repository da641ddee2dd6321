pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// The date overlay itself: backdrop and card with the month, day and year wheels. Made
// only by DatePickerPresenter, which gives it its focus (Escape and Return dismiss it, as a
// tap beside the card does; the wheels have already handed over the date).
FocusScope {
    id: root

    property date selectedDate: new Date()
    property bool isVisible: false

    signal selectedDateEdited(date value)
    // The dismissal has faded out.
    signal tap()

    function dismiss() {
        root.isVisible = false
        tapDelay.restart()
    }
    // Shown again while it fades: it springs back and is not dismissed.
    function comeBack() {
        tapDelay.stop()
        root.isVisible = true
    }

    Component.onCompleted: root.isVisible = true

    // The focus the overlay gives it goes on to a wheel; key presses the wheels leave go on to
    // the overlay (Escape, Return).
    focus: true

    Rectangle {
        id: backdrop
        objectName: "backdrop"
        anchors.fill: parent
        color: "black"
        opacity: 0

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }
    }

    Item {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        width: 297
        height: wheels.height + 16
        scale: 0.6
        opacity: 0

        CardShadow {
            anchors.fill: parent
            radius: 24
            shadowOpacity: 0.04
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: "white"
        }
        // Taps on the card do not reach the backdrop.
        MouseArea {
            anchors.fill: parent
        }
        DateWheels {
            id: wheels
            objectName: "wheels"
            focus: true
            anchors.centerIn: parent
            width: parent.width - 16
            selectedDate: root.selectedDate
            onSelectedDateEdited: value => root.selectedDateEdited(value)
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
        PropertyChanges { target: backdrop; opacity: 0.2 }
        PropertyChanges { target: card; scale: 1; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "visible"
            NumberAnimation { target: card; property: "scale"; duration: 450; easing.type: Easing.OutBack; easing.overshoot: 1.6 }
            NumberAnimation { targets: [card, backdrop]; property: "opacity"; duration: 250; easing.type: Easing.OutCubic }
        },
        Transition {
            from: "visible"
            NumberAnimation { targets: [card, backdrop]; properties: "scale,opacity"; duration: 200; easing.type: Easing.InOutQuad }
        }
    ]
}
