pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Navigation
import Quorvel.Services

// The Estimates page of the tab shell: every estimate, or an invitation to create the
// first one, and "Create estimate".
FocusScope {
    id: root
    objectName: "EstimatesView"

    required property EstimatesViewModel viewModel

    function openCreateEstimate() {
        Coordinator.push("CreateInvoiceView", { viewType: "createEstimate" })
    }

    implicitWidth: 390
    implicitHeight: 700

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        // The rows, or the empty state when there is no row to draw.
        DocumentRows {
            id: rows
            objectName: "estimateRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: rows.count > 0
            rows: root.viewModel.rows
        }

        DocumentEmptyState {
            objectName: "estimatesEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: bar.height
            visible: rows.count === 0 && !root.viewModel.isLoading
            icon: Assets.property1Estimates
            title: qsTr("Estimates")
            message: qsTr("Create your first estimate to give clients\na clear pricing preview.")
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
            objectName: "createEstimateButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Create estimate")
            onClicked: root.openCreateEstimate()
        }
    }
}
