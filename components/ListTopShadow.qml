pragma ComponentBehavior: Bound
import QtQuick

// A white strip fading to clear, laid under a header so that a scrolling list fades out
// beneath it. 14 high unless shadowHeight says otherwise.
Rectangle {
    id: root

    // The height in points; a negative value stands for the default.
    property real shadowHeight: -1

    implicitWidth: 100
    implicitHeight: root.shadowHeight < 0 ? 14 : root.shadowHeight
    height: implicitHeight
    gradient: Gradient {
        GradientStop { position: 0.1; color: "white" }
        GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
    }
}
