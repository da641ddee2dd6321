pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Shell

// The fourth page of the tab shell: the business rows (profile, clients, items and
// services) and the general rows (rate, share, contact, terms, privacy).
FocusScope {
    id: root
    objectName: "SettingsView"

    required property SettingsViewModel viewModel
    // How long the "Link copied" notice stays before it fades (tests cut it short).
    property int shareNoticeMs: 2000

    // The page's builder finds the navigation through the shell; a page made on its own
    // takes the window's.
    Component.onCompleted: {
        if (root.viewModel.coordinator === null)
            root.viewModel.coordinator = Coordinator
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        WheelScroll.enabled: true
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        contentWidth: width
        contentHeight: sections.implicitHeight + 24 + 72
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: sections
            y: 24
            width: scroll.width
            spacing: 29

            Repeater {
                model: root.viewModel.sections
                delegate: Column {
                    id: section
                    required property string header
                    required property string name
                    required property SettingsRowsModel rows
                    objectName: "section:" + section.name
                    width: sections.width
                    spacing: 14

                    Text {
                        objectName: "sectionHeader"
                        visible: section.header.length > 0
                        text: section.header
                        textFormat: Text.PlainText
                        font.family: Styling.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 26
                        color: "black"
                    }

                    Column {
                        width: parent.width
                        spacing: 12

                        Repeater {
                            model: section.rows
                            delegate: SettingsCell {
                                id: row
                                required property int type
                                required property string title
                                required property url iconSource
                                required property string name
                                objectName: "row:" + row.name
                                width: parent.width
                                text: row.title
                                icon.source: row.iconSource
                                Accessible.name: row.title
                                onClicked: root.viewModel.tapRow(row.type)
                            }
                        }
                    }
                }
            }
        }
    }

    ListTopShadow {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    // "Share app" puts the link on the clipboard; this short message says so and fades.
    Connections {
        target: root.viewModel
        function onLinkShared() {
            shareNotice.opacity = 1
            shareNoticeTimer.restart()
        }
    }
    Rectangle {
        id: shareNotice
        objectName: "shareNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: noticeText.implicitWidth + 40
        height: 44
        radius: 22
        color: Qt.rgba(0.1, 0.1, 0.12, 0.9)
        opacity: 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }

        Text {
            id: noticeText
            objectName: "shareNoticeText"
            anchors.centerIn: parent
            text: qsTr("Link copied to the clipboard")
            textFormat: Text.PlainText
            font.family: Styling.fontFamily
            font.weight: Font.Medium
            font.pixelSize: 15
            color: "white"
        }

        Timer {
            id: shareNoticeTimer
            interval: root.shareNoticeMs
            onTriggered: shareNotice.opacity = 0
        }
    }
}
