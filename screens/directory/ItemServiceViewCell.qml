pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Directory
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Store

// One catalogue line in the items-and-services list: its name, its discount and tax, its
// currency and stored total. While the list chooses lines for a document a tick marks the
// lines the document has; while it manages the catalogue the row carries an edit button
// (the line in the form) and a delete button (the list's deleteAction).
Rectangle {
    id: root

    property ItemServiceEntity itemService: null
    property bool isSelectedCell: false
    // Called by the delete button; nothing happens when none is given.
    property var deleteAction: null
    // "items" or "services": handed to the form on edit.
    property string offerSelection: "items"
    // "choiseItemsOrServices" or "editItemsOrServices".
    property string viewType: "editItemsOrServices"

    readonly property bool isManaging: root.viewType !== "choiseItemsOrServices"
    // Bumped whenever the line changes, so the texts are read again.
    property int revision: 0
    readonly property string nameText: {
        root.revision
        return ItemServiceViewCellFormat.nameText(root.itemService)
    }
    readonly property string discountTaxText: {
        root.revision
        return ItemServiceViewCellFormat.discountTaxText(root.itemService)
    }
    readonly property string currencyTotalText: {
        root.revision
        return ItemServiceViewCellFormat.currencyTotalText(root.itemService)
    }

    implicitWidth: 343
    implicitHeight: 72
    height: 72
    radius: 32
    color: Assets.grayF5F5F5

    Connections {
        target: root.itemService
        function onChanged() { ++root.revision }
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "nameLine"
            width: parent.width
            // Leading, also for a right-to-left name.
            horizontalAlignment: Text.AlignLeft
            text: root.nameText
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
                id: discountTax
                objectName: "discountTaxLine"
                width: Math.min(implicitWidth, parent.width - Math.min(total.implicitWidth, parent.width / 2))
                text: root.discountTaxText
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.black767676
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: total
                objectName: "totalLine"
                width: Math.min(implicitWidth, parent.width - discountTax.width)
                text: root.currencyTotalText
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

    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.isManaging ? buttons.width : (tick.visible ? tick.width : 0)
        height: 40

        Row {
            id: buttons
            visible: root.isManaging
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            IconButton {
                objectName: "editButton"
                icon.source: Assets.property1Edit
                Accessible.name: qsTr("Edit")
                onClicked: Coordinator.push("AddNewItemServiceView", {
                    itemService: root.itemService,
                    offerType: root.offerSelection
                })
            }
            IconButton {
                objectName: "deleteButton"
                icon.source: Assets.property1Trash
                Accessible.name: qsTr("Delete")
                onClicked: {
                    const action = root.deleteAction
                    if (typeof action === "function")
                        action()
                }
            }
        }

        TemplateImage {
            id: tick
            objectName: "tick"
            visible: !root.isManaging && root.isSelectedCell
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: Assets.property1Tick
            color: Assets.violet4663FF
            Accessible.name: qsTr("Selected")
        }
    }
}
