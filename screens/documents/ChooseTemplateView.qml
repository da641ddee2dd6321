pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Documents

// The last step of a document: five template previews in a carousel with its page dots,
// the accent colours (invoices only) and "Save", which draws, files and stores the
// document and opens its preview. "Cancel" asks before leaving to the tab shell.
Controls.Page {
    id: root
    objectName: "ChooseTemplateView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        Coordinator.pop()
    }

    required property ChooseTemplateViewModel viewModel
    readonly property alias leaveAlert: leaveAlert
    readonly property alias failureAlert: failureAlert

    background: Rectangle { color: "white" }
    font.family: Styling.fontFamily

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        // Header: back, the title centred, "Cancel".
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            implicitHeight: 48

            CircleButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon.source: Assets.property1Arrow
                icon.color: "black"
                Accessible.name: qsTr("Back")
                onClicked: root.goBack()
            }
            HeaderTitle {
                objectName: "screenTitle"
                anchors.centerIn: parent
                sideRoom: Math.max(48, cancelLink.width) + 8
                text: qsTr(root.viewModel.title)
            }
            LinkButton {
                id: cancelLink
                objectName: "cancelLink"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                onClicked: root.viewModel.isShowDeleteAlert = true
            }
        }

        Text {
            objectName: "heading"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Choose template")
            font.family: Styling.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 26
            color: "black"
        }

        Item {
            Layout.fillHeight: root.viewModel.isInvoice
            Layout.fillWidth: true
        }

        Controls.SwipeView {
            id: carousel
            objectName: "carousel"
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 16
            Layout.preferredHeight: root.viewModel.isInvoice ? 340 + 12 : -1
            Layout.fillHeight: !root.viewModel.isInvoice
            clip: true
            currentIndex: root.viewModel.templateIndex
            onCurrentIndexChanged: root.viewModel.templateIndex = currentIndex
            // Tab reaches the templates; Left and Right turn to the one before or after.
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.PageTabList
            Accessible.name: qsTr("Template %1 of %2").arg(carousel.currentIndex + 1).arg(carousel.count)
            Keys.onLeftPressed: carousel.decrementCurrentIndex()
            Keys.onRightPressed: carousel.incrementCurrentIndex()

            Repeater {
                model: 5
                Item {
                    id: page
                    required property int index

                    Item {
                        id: frame
                        objectName: "preview_" + page.index
                        anchors.centerIn: parent
                        width: root.viewModel.isInvoice ? 240 : Math.min(page.width - 32, (page.height - 12) * 595 / 842)
                        height: root.viewModel.isInvoice ? 340 : width * 842 / 595

                        // The picture's soft shadow, 4.6 below it.
                        Repeater {
                            model: 4
                            Rectangle {
                                required property int index
                                anchors.fill: parent
                                anchors.margins: -index
                                anchors.topMargin: 4.6 - index
                                anchors.bottomMargin: -4.6 - index
                                radius: index + 2
                                color: "transparent"
                                border.width: 1.5
                                border.color: Qt.rgba(0.15, 0.19, 0.30, 0.15 * (4 - index) / 4)
                            }
                        }
                        Image {
                            objectName: "previewImage"
                            anchors.fill: parent
                            source: root.viewModel.customColor.length > 0
                                    ? root.viewModel.previewImage(page.index) : ""
                            fillMode: Image.Stretch
                            smooth: true
                            mipmap: true
                            asynchronous: false
                        }
                        FocusFrame {
                            control: carousel
                            includesInside: true
                            visible: shows && page.index === carousel.currentIndex
                            spread: 4
                            radius: 6
                        }
                    }
                }
            }
        }

        // Page indicator.
        Row {
            objectName: "pageIndicator"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 32
            spacing: 8

            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    readonly property bool current: index === root.viewModel.templateIndex
                    objectName: "dot_" + index
                    anchors.verticalCenter: parent.verticalCenter
                    width: current ? 12 : 8
                    height: width
                    radius: width / 2
                    color: current ? Assets.violet4663FF : Assets.black767676
                    opacity: current ? 1 : 0.4
                }
            }
        }

        // Accent colours, for invoices.
        Column {
            objectName: "colorsSection"
            visible: root.viewModel.isInvoice
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 0

            Text {
                text: qsTr("Colors")
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
            }
            Item {
                id: circles
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(root.width - 36, parent.width)
                height: 44 + 8 + 34

                // One stop of the Tab chain, as a radio group: Tab enters it on the colour
                // chosen, the arrows choose the one before or after (round from the last to
                // the first) and take active focus there, Tab leaves it. A click chooses too.
                Repeater {
                    id: swatches
                    model: root.viewModel.colors
                    Controls.AbstractButton {
                        id: circle
                        required property int index
                        required property var modelData
                        readonly property bool isSelected: modelData.name === root.viewModel.customColor
                        objectName: "color_" + modelData.name
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: qsTr(modelData.name)
                        Accessible.checked: circle.isSelected
                        x: index * (circles.width - 44) / 5
                        y: 8
                        width: 44
                        height: 44
                        focusPolicy: circle.isSelected ? Qt.StrongFocus : Qt.ClickFocus
                        onClicked: root.viewModel.customColor = modelData.name
                        Keys.onLeftPressed: circle.chooseBy(-1)
                        Keys.onUpPressed: circle.chooseBy(-1)
                        Keys.onRightPressed: circle.chooseBy(1)
                        Keys.onDownPressed: circle.chooseBy(1)

                        function chooseBy(step: int) {
                            const next = (circle.index + step + swatches.count) % swatches.count
                            const swatch = swatches.itemAt(next)
                            if (!swatch)
                                return
                            // Focus first: the colour left may leave the Tab chain only
                            // once it no longer has them.
                            swatch.forceActiveFocus(Qt.TabFocusReason)
                            root.viewModel.customColor = root.viewModel.colors[next].name
                        }
                        background: Rectangle {
                            radius: 22
                            color: circle.modelData.color
                        }
                        contentItem: Item {}
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: "transparent"
                            border.width: circle.isSelected ? 2 : 0
                            border.color: Assets.violet4663FF
                            Behavior on border.width { NumberAnimation { duration: 200 } }
                        }
                        FocusFrame {
                            control: circle
                            spread: 4
                        }
                    }
                }
            }
        }

        MainButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8 + 8
            text: qsTr("Save")
            // A save that waits for the picture reader (a stored logo from elsewhere) shows it.
            busy: root.viewModel.isSaving
            onClicked: root.viewModel.saveInvoice()
        }
    }

    OverlayAlert {
        id: leaveAlert
        objectName: "leaveAlert"
        shown: root.viewModel.isShowDeleteAlert
        onShownEdited: value => root.viewModel.isShowDeleteAlert = value
        title: qsTr("Are you sure you want to leave?")
        message: qsTr("You have unsaved changes. If you close this invoice, all data will be lost.")
        // Return saves: it never throws away what was typed.
        buttons: [
            AlertButton {
                name: "alertFirst"
                role: AlertButton.Cancel
                isDefault: true
                text: qsTr("Save")
                onTriggered: root.viewModel.saveInvoice()
            },
            AlertButton {
                name: "alertSecond"
                role: AlertButton.Destructive
                text: qsTr("Leave")
                onTriggered: Coordinator.popTo("TabBarView")
            }
        ]
    }

    OverlayAlert {
        id: failureAlert
        objectName: "failureAlert"
        shown: root.viewModel.shouldShowError
        onShownEdited: value => root.viewModel.shouldShowError = value
        alert: root.viewModel.alert
        buttons: [
            AlertButton { name: "alertFirst"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }
}
