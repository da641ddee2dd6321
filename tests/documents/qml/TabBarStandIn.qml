import QtQuick
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services

// Stands in for the tab shell in the screen tests: the header and the Invoices and
// Estimates pages, built through the page table as the shell builds them.
Item {
    id: shell
    objectName: "TabBarView"

    property int tab: 0
    readonly property Item invoicesPage: invoices.item
    readonly property Item estimatesPage: estimates.item

    function load(loader, id) {
        const built = Coordinator.buildPage(id, shell)
        loader.setSource(built.component, built.properties)
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MainHeader {
            Layout.fillWidth: true
        }
        Loader {
            id: invoices
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: shell.tab === 0
            Component.onCompleted: shell.load(invoices, "InvoicesView")
        }
        Loader {
            id: estimates
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: shell.tab === 1
            Component.onCompleted: shell.load(estimates, "EstimatesView")
        }
    }
}
