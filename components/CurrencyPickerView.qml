pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// The sheet content in which a currency is picked: one radio row per ISO code. A tap asks
// for that currency through currencyEdited(); the picker closes (dismissRequested()) as
// soon as the owner's currency changes, so tapping the current one leaves it open. The
// cross closes it without a change. The owner presents it and chooses the sheet's height.
Item {
    id: root

    property string currency: "USD"
    property var items: Currencies.all

    signal currencyEdited(string value)
    signal dismissRequested()

    property bool isShown: false

    implicitWidth: 375
    implicitHeight: 600

    onCurrencyChanged: {
        if (root.isShown)
            root.dismissRequested()
    }
    Component.onCompleted: {
        root.isShown = true
        root.startOver()
    }

    // Each showing starts on the current currency, in view, with active focus on it once the
    // sheet has them.
    function startOver() {
        list.forceLayout()
        list.currentIndex = Math.max(0, root.items.indexOf(root.currency))
        list.contentY = list.originY - list.topMargin
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        if (list.currentItem)
            list.currentItem.focus = true
    }
    onVisibleChanged: {
        if (root.visible)
            root.startOver()
    }
    // The overlay that holds it (its content item names it): each of its openings starts
    // over, before the overlay gives the focus, also one that comes while the sheet still
    // goes and the picker never left the view.
    readonly property var overlay: {
        for (let at = root.parent; at; at = at.parent) {
            if (at.overlay !== undefined)
                return at.overlay
        }
        return null
    }
    Connections {
        target: root.overlay
        ignoreUnknownSignals: true
        function onAboutToShow() { root.startOver() }
    }

    // The sheet's drag indicator.
    Rectangle {
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36
        height: 5
        radius: 2.5
        color: Assets.greyC5C5C6
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        spacing: 0

        Item {
            width: parent.width
            height: 40

            Text {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                text: qsTr("Currency")
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 20
                color: "black"
            }
            IconButton {
                objectName: "closeButton"
                Accessible.name: qsTr("Close")
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon.source: Assets.property1Cross
                dimsWhenPressed: false
                onClicked: root.dismissRequested()
            }
        }

        Item {
            width: parent.width
            height: parent.height - 40

            // One stop of the Tab chain, as the cross is another: focus comes to the
            // current currency, and Up and Down move from row to row.
            ListView {
                id: list
                objectName: "list"
                WheelScroll.enabled: true
                anchors.fill: parent
                clip: true
                focus: true
                keyNavigationEnabled: true
                // The current row is brought into view when the sheet shows and as focus
                // move, not as the list is first laid out.
                highlightFollowsCurrentItem: false
                topMargin: 16
                bottomMargin: 50
                spacing: 12
                boundsBehavior: Flickable.StopAtBounds
                model: root.items
                currentIndex: Math.max(0, root.items.indexOf(root.currency))

                delegate: RadioButton {
                    required property string modelData
                    required property int index
                    objectName: "currency_" + modelData
                    width: list.width
                    text: modelData
                    isSelected: modelData === root.currency
                    onClicked: root.currencyEdited(modelData)
                }
            }
            ListTopShadow {
                anchors.top: parent.top
                width: parent.width
            }
        }
    }
}
