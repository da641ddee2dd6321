pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services
import Quorvel.Shell

// The top of the Reports page, over its client rows: the period and the currency, then the
// paid / unpaid ring with the total and invoice count in its centre and a legend under it.
Column {
    id: root
    objectName: "reportsHeader"

    // The page's view model, given by the list once it has made the header.
    property ReportsViewModel viewModel: null

    spacing: 0

    // The period and the currency.
    Column {
        width: parent.width
        topPadding: 24
        spacing: 2

        Text {
            leftPadding: 16
            rightPadding: 16
            text: qsTr("Time period")
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: Assets.black767676
        }
        Controls.AbstractButton {
            id: periodField
            objectName: "periodField"
            width: parent.width
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Time period")
            Accessible.description: (root.viewModel?.dateRangeText ?? "")
            onClicked: root.viewModel?.showCalendar()

            FocusFrame {
                control: periodField
            }

            background: Rectangle {
                radius: height / 2
                color: Assets.grayF5F5F5
            }
            contentItem: Text {
                objectName: "periodText"
                leftPadding: 16
                rightPadding: 16
                verticalAlignment: Text.AlignVCenter
                text: (root.viewModel?.dateRangeText ?? "")
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: "black"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            width: parent.width
            height: 22 + currencyButton.height

            DisclosureButton {
                id: currencyButton
                objectName: "currencyButton"
                y: 22
                width: parent.width
                title: "Currency"
                text: (root.viewModel?.currency ?? "")
                onClicked: {
                    if (root.viewModel)
                        root.viewModel.shouldShowCurrencyPicker = true
                }
            }
        }
    }

    // The ring with its centre label, and the legend.
    Column {
        width: parent.width
        topPadding: 24
        bottomPadding: 24
        spacing: 12

        Item {
            id: chart
            width: parent.width
            height: ring.height

            DonutChartView {
                id: ring
                objectName: "donutChart"
                width: Math.max(0, Math.min(chart.width - 94, 330))
                anchors.horizontalCenter: parent.horizontalCenter
                height: width
                values: (root.viewModel?.ringValues ?? [])
            }

            Column {
                id: centreLabel
                objectName: "centreLabel"
                // The inner edge of the ring, less a little air.
                readonly property real holeRadius: Math.max(0, ring.diameter / 2 - ring.lineWidth - 4)
                // The widest the two lines may be and still lie inside the hole: the
                // hole's chord at the label's top and bottom edges.
                readonly property real chord: 2 * Math.sqrt(Math.max(0, centreLabel.holeRadius * centreLabel.holeRadius
                                                                    - centreLabel.height * centreLabel.height / 4))

                anchors.centerIn: ring
                width: Math.min(0.6 * chart.width, centreLabel.chord)
                spacing: 4

                Text {
                    objectName: "totalText"
                    width: parent.width
                    height: 34
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: (root.viewModel?.formattedTotal ?? "")
                    font.family: Styling.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 26
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 13
                    color: "black"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "countText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: (root.viewModel?.invoiceCountText ?? "")
                    font.family: Styling.fontFamily
                    font.pixelSize: 16
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    color: Assets.black767676
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 12
            spacing: 30

            Repeater {
                model: [
                    { name: "paidLegend", dot: Assets.green69EB89, label: qsTr("Paid"),
                      amount: (root.viewModel?.formattedPaidTotal ?? "") },
                    { name: "unpaidLegend", dot: "#007aff", label: qsTr("Unpaid"),
                      amount: (root.viewModel?.formattedUnpaidTotal ?? "") }
                ]
                Column {
                    id: legend
                    required property var modelData
                    spacing: 6

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 2
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: legend.modelData.dot
                        }
                        Text {
                            text: legend.modelData.label
                            font.family: Styling.fontFamily
                            font.pixelSize: 12
                            color: "black"
                        }
                    }
                    Text {
                        objectName: legend.modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: legend.modelData.amount
                        font.pixelSize: 17
                        color: "black"
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
