pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Store

// One client row: the name and the e-mail address; while choosing, a tick on the chosen
// client; while managing, an edit button that opens the client form and a delete button
// that emits deleteAction().
Item {
    id: root

    required property ClientEntity client
    property bool isSelectedCell: false
    // The delete button asks for the row's deletion; nothing happens where nobody handles it.
    signal deleteAction()
    // "choiseClient" (choosing) or "editClient" (managing).
    property string viewType: "editClient"

    readonly property bool isManaging: root.viewType !== "choiseClient"
    // Read through the client's properties, so the row follows its edits.
    readonly property string firstLine: {
        root.client.clientName
        return ClientViewCellFormat.firstLine(root.client)
    }
    readonly property string secondLine: {
        root.client.email
        return ClientViewCellFormat.secondLine(root.client)
    }

    implicitWidth: 343
    implicitHeight: 72

    Rectangle {
        anchors.fill: parent
        radius: 32
        color: Assets.grayF5F5F5
    }

    Column {
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "nameText"
            width: parent.width
            text: root.firstLine
            textFormat: Text.PlainText
            font.family: Styling.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 16
            color: "black"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "emailText"
            width: parent.width
            text: root.secondLine
            textFormat: Text.PlainText
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: Assets.black767676
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        IconButton {
            objectName: "editButton"
            visible: root.isManaging
            icon.source: Assets.property1Edit
            Accessible.name: qsTr("Edit client")
            onClicked: Coordinator.push("AddNewClientView", { client: root.client })
        }
        IconButton {
            objectName: "deleteButton"
            visible: root.isManaging
            icon.source: Assets.property1Trash
            Accessible.name: qsTr("Delete client")
            onClicked: root.deleteAction()
        }
        TemplateImage {
            objectName: "tick"
            visible: !root.isManaging && root.isSelectedCell
            width: 24
            height: 24
            source: Assets.property1Tick
            color: Assets.violet4663FF
        }
    }
}
