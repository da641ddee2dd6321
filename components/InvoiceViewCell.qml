pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Services

// The row of one saved invoice or estimate in the document lists: whom it is for, when it
// is due (orange once the due day has passed), its total and, for an invoice, the "Paid" /
// "Unpaid" capsule whose menu switches the paid state. The list holds the paid flag: the
// menu only asks for a change through isPaidEdited(), and only when it is one.
Rectangle {
    id: root

    property string title: ""
    property date dueDate
    // The ISO code of the document's currency.
    property string currency: "USD"
    property real totalPrice: 0
    property bool isInvoice: true
    property bool isPaid: false

    signal isPaidEdited(bool value)

    readonly property color dueDateColor: InvoiceViewCellFormat.dueDateColor(root.dueDate)

    function choosePaid(paid: bool) {
        if (paid !== root.isPaid)
            root.isPaidEdited(paid)
    }

    implicitWidth: 343
    implicitHeight: row.implicitHeight + 32
    radius: 32
    color: Assets.grayF5F5F5

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: root.title
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: "black"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 2

                TemplateImage {
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    source: Assets.dueDateTimeIcon
                    color: root.dueDateColor
                }
                Text {
                    objectName: "dueLine"
                    Layout.fillWidth: true
                    text: InvoiceViewCellFormat.dueDateText(root.dueDate)
                    font.family: Styling.fontFamily
                    font.pixelSize: 12
                    color: root.dueDateColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            // However long the amount, the name keeps the other half of the row.
            Layout.maximumWidth: row.width / 2
            spacing: 4

            Text {
                objectName: "total"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: row.width / 2
                text: InvoiceViewCellFormat.totalText(root.currency, root.totalPrice)
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                // A long amount is drawn smaller, as the reports' totals are.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                elide: Text.ElideRight
                color: "black"
                maximumLineCount: 1
            }

            Controls.AbstractButton {
                id: status
                objectName: "status"
                visible: root.isInvoice
                // Named by the state it shows; a tap opens the menu that changes it.
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: root.isPaid ? qsTr("Paid") : qsTr("Unpaid")
                Accessible.description: qsTr("Payment status")
                Layout.alignment: Qt.AlignRight
                padding: 0
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: menu.open()

                contentItem: Row {
                    spacing: 2

                    Text {
                        objectName: "statusText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.isPaid ? qsTr("Paid") : qsTr("Unpaid")
                        font.family: Styling.fontFamily
                        font.pixelSize: 12
                        color: "black"
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        sourceSize.width: 24
                        sourceSize.height: 24
                        source: Assets.discountArrow
                    }
                }

                background: Rectangle {
                    objectName: "statusCapsule"
                    radius: height / 2
                    color: root.isPaid ? Assets.greenB4F5C4 : Assets.blueDAE0FF
                    Behavior on color {
                        ColorAnimation { duration: 350 }
                    }

                    FocusFrame {
                        control: status
                    }
                }

                OverlayMenu {
                    id: menu
                    objectName: "statusMenu"
                    parent: status
                    y: status.height + 4
                    x: status.width - width

                    InvoiceViewCellMenuItem {
                        objectName: "unpaidEntry"
                        text: qsTr("Unpaid")
                        isMarked: !root.isPaid
                        tintsMark: false
                        onTriggered: root.choosePaid(false)
                    }
                    InvoiceViewCellMenuItem {
                        objectName: "paidEntry"
                        text: qsTr("Paid")
                        isMarked: root.isPaid
                        tintsMark: true
                        onTriggered: root.choosePaid(true)
                    }
                }
            }
        }
    }
}
