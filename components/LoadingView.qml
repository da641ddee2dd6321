pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// The loading overlay itself. Made only by LoadingPresenter.
Item {
    id: root

    property bool isVisible: false

    anchors.fill: parent
    Component.onCompleted: root.isVisible = true

    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        color: Assets.blueDAE0FF
        opacity: 0.3
    }
    Item {
        id: group
        objectName: "card"
        anchors.centerIn: parent
        width: 120
        height: 120
        scale: root.isVisible ? 1 : 0.6
        opacity: root.isVisible ? 1 : 0

        Behavior on scale {
            NumberAnimation { duration: 450; easing.type: Easing.OutBack; easing.overshoot: 1.6 }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }

        CardShadow {
            anchors.fill: parent
            radius: 24
            shadowOpacity: 0.12
        }
        // The ultra-thin material: a light, mostly clear frost.
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Qt.rgba(1, 1, 1, 0.6)
        }
        ActivityIndicator {
            objectName: "spinner"
            anchors.centerIn: parent
            color: Assets.violet4663FF
        }
    }
}
