pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Directory
import Quorvel.Services
import Quorvel.Store

// The items-and-services list: a segment each for items and services, the lines of the
// segment shown (or what to do when there are none), and the button that adds a line of
// that segment. Everything it shows and does is its view model's.
FocusScope {
    id: root
    objectName: "ItemsServicesListView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.back()
    }

    required property ItemsServicesListViewModel viewModel

    readonly property bool showsItems: root.viewModel.offerSelection === 0
    readonly property ItemServiceListModel shownList: root.viewModel.shownList

    // The page's white ground, under everything else on it.
    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Column {
        id: top
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        // The header: the back button over the centred title.
        Item {
            width: parent.width
            height: 48 + 4

            CircleButton {
                objectName: "backButton"
                icon.source: Assets.property1Arrow
                icon.color: "black"
                Accessible.name: qsTr("Back")
                onClicked: root.goBack()
            }
            HeaderTitle {
                objectName: "screenTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: (48 - height) / 2
                text: qsTr("Items&services")
            }
        }

        Item {
            width: parent.width
            height: 24 + 48 + 4

            SegmentedControl {
                objectName: "segments"
                y: 24
                width: parent.width
                controlHeight: 48
                segments: root.viewModel.segmentTitles
                selection: root.viewModel.segmentTitles[root.viewModel.offerSelection]
                onSelectionEdited: value => root.viewModel.offerSelection = root.viewModel.segmentTitles.indexOf(value)
            }
        }
    }

    Item {
        id: content
        anchors.top: top.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        // Nothing in the segment: its icon, its name and a word on what the list is for.
        Column {
            objectName: "emptyState"
            visible: root.shownList.count === 0
            anchors.centerIn: parent
            width: parent.width
            spacing: 8

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56
                radius: 28
                color: Assets.grayF5F5F5

                TemplateImage {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    source: root.showsItems ? Assets.property1Item : Assets.property1Service2
                    color: "black"
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.showsItems ? qsTr("Items") : qsTr("Services")
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
            }
            Text {
                objectName: "emptyHint"
                width: parent.width
                text: root.showsItems ? qsTr("Add item details once and create\ninvoices in just a few clicks.")
                                      : qsTr("Add service details once and create\ninvoices in just a few clicks.")
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: Assets.black767676
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        ListView {
            id: list
            objectName: "lines"
            WheelScroll.enabled: true
            visible: root.shownList.count > 0
            anchors.fill: parent
            clip: true
            model: root.shownList
            spacing: 12
            topMargin: 24
            bottomMargin: 70
            boundsBehavior: Flickable.StopAtBounds
            // Rows are made for the lines they show, never taken from a pool: the one view
            // shows the two segments' lists in turn, and a row pooled under one list comes
            // back under the other still holding its old line (Qt does not give it the new
            // row's), drawn where another line's row should be.

            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: 250 }
            }
            displaced: Transition {
                NumberAnimation { property: "y"; duration: 250; easing.type: Easing.InOutQuad }
            }

            delegate: ListRow {
                id: row
                required property ItemServiceEntity entity
                required property bool isSelected
                required property int index

                objectName: "line_" + index
                width: ListView.view.width
                height: 72
                // Only a row drawn whole takes a click: not while its entrance or removal
                // fades, so a click goes to the row drawn under it.
                enabled: row.opacity === 1
                Accessible.name: cell.nameText
                onClicked: root.viewModel.selectRow(row.entity)

                ItemServiceViewCell {
                    id: cell
                    anchors.fill: parent
                    itemService: row.entity
                    isSelectedCell: row.isSelected
                    offerSelection: root.showsItems ? "items" : "services"
                    viewType: root.viewModel.isChoosing ? "choiseItemsOrServices" : "editItemsOrServices"
                    deleteAction: function () { root.viewModel.deleteLine(row.entity) }
                    opacity: row.pressed ? 0.7 : 1
                }
            }
        }

        ListTopShadow {
            visible: list.visible
            anchors.top: parent.top
            width: parent.width
        }
    }

    // The bottom bar: the button that adds a line of the segment shown.
    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48 + 16
        color: "white"

        MainButton {
            objectName: "addButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.showsItems ? qsTr("Add new item") : qsTr("Add new service")
            onClicked: root.viewModel.addNew()
        }
    }

    OverlayAlert {
        objectName: "failureAlert"
        shown: root.viewModel.shouldShowAlert
        onShownEdited: value => root.viewModel.shouldShowAlert = value
        alert: root.viewModel.alert
        buttons: [
            AlertButton { name: "alertCancel"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }
}
