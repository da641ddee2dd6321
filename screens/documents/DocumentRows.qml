pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Navigation
import Quorvel.Store

// The rows of a document list, newest first, under a white fade at the top edge. A tap on
// a row opens the document's preview; on an invoice row the paid capsule asks for a change
// through paidEdited().
Item {
    id: root

    required property DocumentRowsModel rows
    // Whether the rows' paid capsules may change anything (the invoice list).
    property bool editsPaid: false

    signal paidEdited(InvoiceEntity entity, bool isPaid)

    readonly property alias listView: list
    // The rows drawn: the list's documents that can be drawn as a row.
    readonly property int count: list.count

    ListView {
        id: list
        objectName: "documentList"
        WheelScroll.enabled: true
        anchors.fill: parent
        model: root.rows
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 24
        // Keeps the last row clear of the button bar.
        bottomMargin: 70
        // A document put at the head shows at the top when the list was there.
        onCountChanged: {
            if (list.contentY <= -list.topMargin + 1)
                list.positionViewAtBeginning()
        }
        reuseItems: true

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 250; easing.type: Easing.InOutQuad }
        }

        delegate: ListRow {
            id: row

            required property InvoiceEntity entity
            required property string currencyCode
            required property int index

            objectName: "documentRow_" + row.index
            width: ListView.view.width
            implicitHeight: implicitContentHeight
            // Only a row drawn whole takes a click: not while its entrance fades, nor while
            // it waits in the pool (in place, undrawn), so a click goes to the row drawn under
            // it. It comes back from the pool drawn whole, for the document it is given.
            property bool pooled: false
            enabled: !row.pooled && row.opacity === 1
            ListView.onPooled: row.pooled = true
            ListView.onReused: {
                row.opacity = 1
                row.pooled = false
            }
            Accessible.name: (row.entity && row.entity.client ? row.entity.client.clientName : "")
                             + ", " + row.currencyCode
            onClicked: Coordinator.push("PreviewView", { invoice: row.entity })

            contentItem: InvoiceViewCell {
                title: row.entity && row.entity.client ? row.entity.client.clientName : ""
                dueDate: row.entity ? row.entity.dueDate : new Date()
                currency: row.currencyCode
                totalPrice: row.entity ? row.entity.total : 0
                isInvoice: row.entity ? row.entity.isInvoice : true
                isPaid: row.entity ? row.entity.isPaid : false
                scale: row.pressed ? 0.99 : 1
                onIsPaidEdited: (value) => {
                    if (root.editsPaid)
                        root.paidEdited(row.entity, value)
                }
            }
        }
    }

    ListTopShadow {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
