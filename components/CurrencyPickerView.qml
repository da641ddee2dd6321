pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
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
    Component.onCompleted: root.isShown = true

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
            Controls.AbstractButton {
                id: closeButton
                objectName: "closeButton"
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Close")
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                onClicked: root.dismissRequested()

                FocusRing {
                    control: closeButton
                }
                contentItem: Item {
                    TemplateImage {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        source: Assets.property1Cross
                        color: "black"
                    }
                }
                background: Item {}
            }
        }

        Item {
            width: parent.width
            height: parent.height - 40

            Flickable {
                id: list
                objectName: "list"
                WheelScroll.enabled: true
                anchors.fill: parent
                clip: true
                contentHeight: rows.height + 66
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: rows
                    y: 16
                    width: list.width
                    spacing: 12

                    Repeater {
                        model: root.items
                        RadioButton {
                            required property string modelData
                            objectName: "currency_" + modelData
                            width: rows.width
                            text: modelData
                            isSelected: modelData === root.currency
                            onClicked: root.currencyEdited(modelData)
                        }
                    }
                }
            }
            ListTopShadow {
                anchors.top: parent.top
                width: parent.width
            }
        }
    }
}
