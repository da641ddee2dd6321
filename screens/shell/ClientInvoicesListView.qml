pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Store
import Quorvel.Shell

// A client's documents, opened from the reports: every invoice of the client, split into
// all, paid and unpaid, each row with its paid control. Rows open nothing.
FocusScope {
    id: root
    objectName: "ClientInvoicesListView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        Coordinator.pop()
    }

    required property ClientInvoicesListViewModel viewModel
    // The view model goes with the path item; the page may outlive it for a moment.
    readonly property ClientInvoiceFilterModel shown: root.viewModel ? root.viewModel.currentInvoices : null

    implicitWidth: 390
    implicitHeight: 844

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        spacing: 0

        Item {
            width: parent.width
            height: 48 + 24

            CircleButton {
                objectName: "backButton"
                icon.source: Assets.property1Arrow
                icon.color: "black"
                Accessible.name: qsTr("Back")
                onClicked: root.goBack()
            }
            HeaderTitle {
                objectName: "title"
                anchors.horizontalCenter: parent.horizontalCenter
                y: (48 - height) / 2
                text: root.viewModel ? root.viewModel.title : ""
            }
        }

        Item {
            width: parent.width
            height: 48 + 4

            SegmentedControl {
                objectName: "segments"
                width: parent.width
                controlHeight: 48
                segments: root.viewModel ? root.viewModel.segments : []
                selection: root.viewModel ? root.viewModel.segments[root.viewModel.invoiceSelection] : undefined
                onSelectionEdited: value => root.viewModel.invoiceSelection = root.viewModel.segments.indexOf(value)
            }
        }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        ListView {
            id: list
            objectName: "invoiceList"
            WheelScroll.enabled: true
            anchors.fill: parent
            visible: root.shown !== null && root.shown.rowsShown > 0
            clip: true
            topMargin: 24
            // Each drawn row carries the 8 below it, so that entries drawing no row leave
            // no gap; the last row's 8 is part of the 16 at the end.
            bottomMargin: 16 - 8
            spacing: 0
            boundsBehavior: Flickable.StopAtBounds
            model: root.shown

            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 350; easing.type: Easing.InOutQuad }
            }
            displaced: Transition {
                NumberAnimation { property: "y"; duration: 350; easing.type: Easing.InOutQuad }
            }

            delegate: Item {
                id: entry
                required property int index
                required property InvoiceEntity entity
                required property string currencyCode
                required property bool hasRow

                width: list.width
                height: entry.hasRow ? cell.implicitHeight + 8 : 0
                visible: entry.hasRow

                InvoiceViewCell {
                    id: cell
                    objectName: "invoiceRow_" + entry.index
                    width: parent.width
                    title: entry.hasRow ? entry.entity.client.clientName : ""
                    dueDate: entry.entity.dueDate
                    currency: entry.currencyCode
                    totalPrice: entry.entity.total
                    isInvoice: entry.entity.isInvoice
                    isPaid: entry.entity.isPaid
                    onIsPaidEdited: value => root.viewModel.updatePaidStatus(value, entry.entity.id)
                }
            }
        }

        ListTopShadow {
            anchors.top: parent.top
            width: parent.width
            visible: list.visible
        }

        // No row in the selected segment (no invoice, or none that draws a row).
        Column {
            objectName: "emptyState"
            anchors.centerIn: parent
            width: parent.width
            visible: root.shown === null || root.shown.rowsShown === 0
            spacing: 16

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56

                Rectangle {
                    anchors.fill: parent
                    radius: 28
                    color: Assets.grayF5F5F5
                }
                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize.width: 48
                    sourceSize.height: 48
                    source: Assets.property1Invoices
                }
            }
            Column {
                width: parent.width
                spacing: 4

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Invoices")
                    font.family: Styling.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 26
                    color: "black"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Start by creating an invoice. Look\nprofessional to your clients.")
                    font.family: Styling.fontFamily
                    font.pixelSize: 16
                    color: Assets.black767676
                }
            }
        }
    }
}
