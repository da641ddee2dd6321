pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// One client row of the reports: the client's name and invoice count on the left, the paid
// and unpaid sums on the right. Pressing it dims its texts and shrinks it a little; the
// action belongs to the owner.
ListRow {
    id: root

    // The row of the report: the client's name, the number of its invoices, the report's
    // ISO code and the two sums with two decimals.
    required property string name
    required property int invoiceCount
    required property string currency
    required property string paidTotalText
    required property string unpaidTotalText

    readonly property real textOpacity: root.pressed ? 0.5 : 1

    Accessible.name: root.name
    implicitWidth: 343
    implicitHeight: 72
    height: 72
    scale: root.pressed ? 0.98 : 1

    Rectangle {
        anchors.fill: parent
        radius: 32
        color: Assets.grayF5F5F5
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: sums.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "name"
            width: parent.width
            text: root.name
            font.family: Styling.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 16
            color: "black"
            opacity: root.textOpacity
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "count"
            width: parent.width
            text: qsTr("%lld invoices").replace("%lld", root.invoiceCount)
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: Assets.black767676
            opacity: root.textOpacity
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Column {
        id: sums
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            anchors.right: parent.right
            spacing: 8

            Rectangle {
                objectName: "paidDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: Assets.green69EB89
            }
            Text {
                objectName: "paidSum"
                text: qsTr("%1 %2").arg(root.currency).arg(root.paidTotalText)
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: "black"
                opacity: root.textOpacity
                maximumLineCount: 1
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8

            Rectangle {
                objectName: "unpaidDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: Assets.violet4663FF
            }
            Text {
                objectName: "unpaidSum"
                text: qsTr("%1 %2").arg(root.currency).arg(root.unpaidTotalText)
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: "black"
                opacity: root.textOpacity
                maximumLineCount: 1
            }
        }
    }
}
