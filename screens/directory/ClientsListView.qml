pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import Quorvel.Components
import Quorvel.Services
import Quorvel.Store

// All stored clients: a tap chooses the client of a document (choosing) or opens the
// client form (managing); each row offers delete after a confirmation. "Add new client"
// opens the form.
FocusScope {
    id: root
    objectName: "ClientsListView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.back()
    }

    required property ClientsListViewModel viewModel

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 48 + 4

        CircleButton {
            objectName: "backButton"
            anchors.left: parent.left
            icon.source: Assets.property1Arrow
            icon.color: "black"
            Accessible.name: qsTr("Back")
            onClicked: root.goBack()
        }
        HeaderTitle {
            objectName: "heading"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (48 - height) / 2
            text: qsTr("Clients")
        }
    }

    Column {
        objectName: "emptyState"
        visible: root.viewModel.clients.count === 0
        anchors.centerIn: list
        width: list.width
        spacing: 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32 + 24
            height: 32 + 24
            radius: width / 2
            color: Assets.grayF5F5F5
            Image {
                anchors.centerIn: parent
                width: 32
                height: 32
                sourceSize.width: 64
                sourceSize.height: 64
                source: Assets.property1Client
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Clients")
            font.family: Styling.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 26
            color: "black"
        }
        Text {
            objectName: "emptyText"
            width: parent.width
            text: qsTr("Add client details once and create\ninvoices in just a few clicks.")
            font.family: Styling.fontFamily
            font.pixelSize: 16
            color: Assets.black767676
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: list
        objectName: "clientList"
        WheelScroll.enabled: true
        visible: root.viewModel.clients.count > 0
        anchors.top: header.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 12
        topMargin: 24
        bottomMargin: 70
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: root.viewModel.clients

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 200 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 200 }
        }

        delegate: ListRow {
            id: row
            required property ClientEntity client
            required property int index
            objectName: "clientRow:" + row.index
            width: ListView.view.width
            height: 72
            // Only a row drawn whole takes a click: not while its entrance or removal fades,
            // nor while it waits in the pool (in place, undrawn once faded out), so a click
            // goes to the row drawn under it. It comes back from the pool drawn whole, for the
            // client it is given.
            property bool pooled: false
            enabled: !row.pooled && row.opacity === 1
            ListView.onPooled: row.pooled = true
            ListView.onReused: {
                row.opacity = 1
                row.pooled = false
            }
            scale: row.pressed ? 0.98 : 1
            Accessible.name: row.client ? row.client.clientName : ""
            onClicked: root.viewModel.rowTapped(row.client)

            contentItem: ClientViewCell {
                client: row.client
                isSelectedCell: root.viewModel.isSelected(row.client)
                viewType: root.viewModel.isChoosing ? "choiseClient" : "editClient"
                onDeleteAction: root.viewModel.deleteRequested(row.client)
            }
        }
    }

    ListTopShadow {
        anchors.top: list.top
        anchors.left: list.left
        anchors.right: list.right
    }

    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48 + 16 + 8
        color: "white"

        MainButton {
            objectName: "addNewClientButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            text: qsTr("Add new client")
            onClicked: root.viewModel.addNewClient()
        }
    }

    OverlayAlert {
        objectName: "deleteAlert"
        shade: Qt.rgba(0, 0, 0, 0.35)
        shown: root.viewModel.isShowDeleteAlert
        onShownEdited: value => root.viewModel.isShowDeleteAlert = value
        title: qsTr("Delete Client")
        message: qsTr("Are you sure you want to delete this client? ") + root.viewModel.deleteNote
        buttons: [
            AlertButton { name: "alertCancel"; role: AlertButton.Cancel; text: qsTr("Cancel") },
            AlertButton {
                name: "alertAction"
                role: AlertButton.Destructive
                text: qsTr("Delete")
                onTriggered: root.viewModel.confirmDelete()
            }
        ]
    }
    OverlayAlert {
        objectName: "failureAlert"
        shade: Qt.rgba(0, 0, 0, 0.35)
        shown: root.viewModel.shouldShowAlert
        onShownEdited: value => root.viewModel.shouldShowAlert = value
        title: root.viewModel.alert.title
        message: root.viewModel.alert.subtitle
        buttons: [
            AlertButton { name: "alertOk"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }
}
