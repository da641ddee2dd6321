pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// One tab of the shell's bar: a 48-point grey capsule with the tab's icon that widens to a
// black 138-point capsule with the white icon and the title when the tab is selected.
TabBarButtonStyle {
    id: root

    required property string title
    required property url iconSource
    required property url selectedIconSource
    property bool isSelected: false

    readonly property real capsuleWidth: root.isSelected ? 138 : 48
    // The width on screen, sliding between the two; the bar makes room as it slides.
    property real shownWidth: root.capsuleWidth
    Behavior on shownWidth {
        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
    }

    objectName: "tab:" + root.title
    Accessible.name: root.title
    Accessible.role: Accessible.PageTab
    Accessible.checked: root.isSelected
    implicitWidth: root.shownWidth
    implicitHeight: 48

    contentItem: Rectangle {
        objectName: "capsule"
        width: root.shownWidth
        height: 48
        radius: 24
        color: root.isSelected ? "black" : Assets.grayF5F5F5
        clip: true

        Behavior on color {
            ColorAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }

        FocusFrame {
            control: root
        }

        Row {
            anchors.centerIn: parent
            spacing: root.isSelected ? 4 : 0

            Behavior on spacing {
                NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
            }

            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                z: 1

                TemplateImage {
                    objectName: "icon"
                    anchors.fill: parent
                    source: root.iconSource
                    color: root.isSelected ? "white" : "black"
                    opacity: root.isSelected ? 0 : 1
                    Behavior on opacity {
                        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
                    }
                }
                TemplateImage {
                    objectName: "selectedIcon"
                    anchors.fill: parent
                    source: root.selectedIconSource
                    color: root.isSelected ? "white" : "black"
                    opacity: root.isSelected ? 1 : 0
                    Behavior on opacity {
                        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
                    }
                }
            }

            TabBarMaskedText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                isVisible: root.isSelected
            }
        }
    }
}
