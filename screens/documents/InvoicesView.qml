pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Navigation
import Quorvel.Services

// The Invoices page of the tab shell: the segment (all, paid, unpaid), the invoices of it
// or an invitation to create the first one, and "Create Invoice".
FocusScope {
    id: root
    objectName: "InvoicesView"

    required property InvoicesViewModel viewModel

    function openCreateInvoice() {
        Coordinator.push("CreateInvoiceView", { viewType: "createInvoice" })
    }

    implicitWidth: 390
    implicitHeight: 700

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        SegmentedControl {
            objectName: "invoiceSegments"
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 4
            controlHeight: 48
            segments: root.viewModel.segments
            selection: root.viewModel.invoiceSelection
            onSelectionEdited: (value) => root.viewModel.invoiceSelection = value
        }

        // The rows, or the empty state when there is no row to draw (also when every
        // document of the segment is one that has no row).
        DocumentRows {
            id: rows
            objectName: "invoiceRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: rows.count > 0
            rows: root.viewModel.rows
            editsPaid: true
            onPaidEdited: (entity, isPaid) => root.viewModel.updatePaidStatus(isPaid, entity.id)
        }

        DocumentEmptyState {
            objectName: "invoicesEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: bar.height
            visible: rows.count === 0 && !root.viewModel.isLoading
            icon: Assets.property1Invoices
            title: qsTr("Invoices")
            message: qsTr("Start by creating an invoice. Look\nprofessional to your clients.")
        }
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: create.implicitHeight + 16
        color: "white"

        MainButton {
            id: create
            objectName: "createInvoiceButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Create Invoice")
            onClicked: root.openCreateInvoice()
        }
    }

    OverlayAlert {
        objectName: "invoicesAlert"
        shown: root.viewModel.shouldShowAlert
        onShownEdited: value => root.viewModel.shouldShowAlert = value
        alert: root.viewModel.alert
        buttons: [
            AlertButton { name: "alertOK"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }
}
