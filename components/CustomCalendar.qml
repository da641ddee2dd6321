pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A month calendar for choosing a period of whole days (the reports period). It shows the
// owner's `range` ({lower, upper} dates, or null for none) as marked days; a tap asks for
// the period that follows from it through rangeEdited(): the first tap makes a one-day
// period, a second tap on another day the period between the two, a further tap outside
// starts over on that day, and a tap inside a longer period clears it.
Item {
    id: root

    property var range: null

    signal rangeEdited(var value)

    // The month on show; it starts at the period's first day, or at today.
    property int shownYear: new Date().getFullYear()
    property int shownMonth: new Date().getMonth()

    function showMonthOf(date: date) {
        if (isNaN(date.getTime()))
            return
        root.shownYear = date.getFullYear()
        root.shownMonth = date.getMonth()
    }

    function moveMonth(step: int) {
        const first = new Date(root.shownYear, root.shownMonth + step, 1)
        root.showMonthOf(first)
    }

    function tapDay(year: int, month: int, day: int) {
        root.rangeEdited(CustomCalendarSelection.rangeAfterTap(year, month, day, root.range))
    }

    readonly property var locale: Qt.locale("en_US")

    implicitWidth: 374
    implicitHeight: 350
    Accessible.name: qsTr("Select dates")

    Component.onCompleted: {
        if (root.range && root.range.lower)
            root.showMonthOf(root.range.lower)
    }

    // The white card, 6 points inside the calendar's leading and trailing edges; the month
    // is cut to its rounded corners.
    RoundedCorners {
        id: card
        objectName: "card"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: 16
        color: "white"
        clipsContent: true

        Column {
            anchors.fill: parent
            anchors.topMargin: 12

            Item {
                width: parent.width
                height: 44

                Text {
                    objectName: "monthTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.locale.standaloneMonthName(root.shownMonth, Locale.LongFormat) + " " + root.shownYear
                    font.family: Styling.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 17
                    color: "black"
                }
                T.AbstractButton {
                    id: previous
                    objectName: "previousMonth"
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Previous month")
                    anchors.right: next.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    onClicked: root.moveMonth(-1)
                    contentItem: TemplateImage {
                        source: Assets.pushIcon
                        color: Assets.violet4663FF
                        rotation: 180
                    }
                }
                T.AbstractButton {
                    id: next
                    objectName: "nextMonth"
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Next month")
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    onClicked: root.moveMonth(1)
                    contentItem: TemplateImage {
                        source: Assets.pushIcon
                        color: Assets.violet4663FF
                    }
                }
            }

            Controls.DayOfWeekRow {
                width: parent.width
                locale: root.locale // qmllint disable type
                delegate: Text {
                    required property string shortName
                    text: shortName.toUpperCase()
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Styling.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 13
                    color: Assets.greyC5C5C6
                }
            }

            Controls.MonthGrid {
                id: grid
                objectName: "monthGrid"
                width: parent.width
                height: root.height - 12 - 44 - 30
                month: root.shownMonth
                year: root.shownYear
                locale: root.locale // qmllint disable type

                delegate: Item {
                    id: cell
                    required property int day
                    required property int month
                    required property int year
                    required property bool today

                    readonly property bool inMonth: cell.month === grid.month
                    readonly property bool isMarked: CustomCalendarSelection.isMarked(cell.year, cell.month + 1, cell.day, root.range)

                    objectName: cell.inMonth ? "day_" + cell.day : ""

                    Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height, 40)
                        height: width
                        radius: width / 2
                        visible: cell.inMonth && cell.isMarked
                        color: Assets.violet4663FF
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: cell.inMonth
                        text: cell.day
                        font.family: Styling.fontFamily
                        font.weight: cell.isMarked || cell.today ? Font.DemiBold : Font.Normal
                        font.pixelSize: 20
                        color: cell.isMarked ? "white" : (cell.today ? Assets.violet4663FF : "black")
                    }
                    TapHandler {
                        enabled: cell.inMonth
                        onTapped: root.tapDay(cell.year, cell.month + 1, cell.day)
                    }
                }
            }
        }
    }
}
