pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Shell

// The Reports tab's page: the period and the currency, the paid / unpaid ring with the
// total and invoice count in its centre and a legend under it, and one row per client,
// which opens that client's documents. The figures are computed anew each time the page
// comes into view.
FocusScope {
    id: root
    objectName: "ReportsView"

    required property ReportsViewModel viewModel

    // In view while shown and not covered by a screen pushed over the tab shell.
    readonly property bool inView: root.visible
        && (Coordinator.depth === 0 || Coordinator.pathIds[Coordinator.depth - 1] === Coordinator.tabBarViewId)

    onInViewChanged: {
        if (root.inView)
            root.viewModel.reload()
    }
    Component.onCompleted: {
        if (root.inView)
            root.viewModel.reload()
    }

    implicitWidth: 390
    implicitHeight: 700

    ListView {
        id: list
        objectName: "reportsList"
        WheelScroll.enabled: true
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: root.viewModel.clientInvoiceReport
        // The period, the currency and the chart scroll above the rows, as the list's header:
        // Tab reaches them before the rows, in reading order. A header declared in this
        // file would be a bound component, which this Qt version's views cannot create.
        header: Qt.createComponent(Qt.resolvedUrl("ReportsHeader.qml"))
        onHeaderItemChanged: {
            const header = list.headerItem as ReportsHeader
            if (!header)
                return
            header.viewModel = root.viewModel
            header.width = Qt.binding(() => list.width)
        }
        bottomMargin: 8

        delegate: ClientReportCell {
            required property int index
            required property var client

            objectName: "clientRow_" + index
            width: list.width
            onClicked: Coordinator.push("ClientInvoicesListView", { client: client, currency: currency })
        }
    }

    ListTopShadow {
        objectName: "topShadow"
        anchors.top: parent.top
        width: parent.width
    }

    // The currency sheet, over the whole window.
    OverlaySheet {
        objectName: "currencySheet"
        shown: root.viewModel.shouldShowCurrencyPicker
        onShownEdited: value => root.viewModel.shouldShowCurrencyPicker = value
        shade: Qt.rgba(0, 0, 0, 0.5)
        topGap: 56

        CurrencyPickerView {
            objectName: "currencyPicker"
            anchors.fill: parent
            currency: root.viewModel.currency
            items: root.viewModel.currencies
            onCurrencyEdited: value => root.viewModel.currency = value
            onDismissRequested: root.viewModel.shouldShowCurrencyPicker = false
        }
    }
}
