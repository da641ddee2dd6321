pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services
import Quorvel.Store

// One line of the document in the editor: the catalogue line's name, its discount, tax and
// total, and the edit and delete buttons. Edit opens the line's form; delete asks the
// editor to drop the line from the document (the catalogue keeps it).
Rectangle {
    id: root

    required property ItemServiceEntity itemService

    signal editRequested()
    signal deleteRequested()

    readonly property string currencyCode: root.itemService && root.itemService.currency.length > 0
                                           ? root.itemService.currency : "USD"
    // Bumped whenever the line changes, so the discount and tax are read again.
    property int revision: 0
    // The discount and tax as the catalogue's rows show them.
    readonly property string ratesText: {
        root.revision
        return ItemServiceViewCellFormat.discountTaxText(root.itemService)
    }
    Connections {
        target: root.itemService
        function onChanged() { ++root.revision }
    }

    implicitWidth: 343
    implicitHeight: 72
    radius: 32
    color: Assets.grayF5F5F5

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "lineName"
            width: parent.width
            text: root.itemService && root.itemService.name.length > 0 ? root.itemService.name
                                                                      : qsTr("No name")
            textFormat: Text.PlainText
            font.family: Styling.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 16
            color: "black"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            width: parent.width
            spacing: 0

            Text {
                id: rates
                objectName: "lineRates"
                width: Math.min(implicitWidth, parent.width * 0.6)
                text: root.ratesText
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.black767676
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "lineTotal"
                width: Math.min(implicitWidth, parent.width - rates.width)
                text: root.currencyCode + " " + (root.itemService && root.itemService.total.length > 0
                                                 ? root.itemService.total : "0.0")
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 12
                color: "black"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        IconButton {
            objectName: "editLine"
            icon.source: Assets.property1Edit
            Accessible.name: qsTr("Edit")
            onClicked: root.editRequested()
        }
        IconButton {
            objectName: "deleteLine"
            icon.source: Assets.property1Trash
            Accessible.name: qsTr("Delete")
            onClicked: root.deleteRequested()
        }
    }
}
