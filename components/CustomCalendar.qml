pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// A month calendar for choosing a period of whole days (the reports period). It shows the
// owner's `range` ({lower, upper} dates, or null for none) as marked days; a tap asks for
// the period that follows from it through rangeEdited(): the first tap makes a one-day
// period, a second tap on another day the period between the two, a further tap outside
// starts over on that day, and a tap inside a longer period clears it.
FocusScope {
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

    // Made in full: the month on show and its current day are set.
    property bool completed: false
    Component.onCompleted: {
        if (root.range && root.range.lower)
            root.showMonthOf(root.range.lower)
        root.completed = true
        root.focusDays()
    }

    // The focus given to the calendar itself (by the overlay that opens it) goes on to the
    // days, at the period's first day or else today; with the focus frame when a key opened it.
    function focusDays() {
        const window = root.Window.window
        if (!root.completed || !root.activeFocus || !window || window.activeFocusItem !== root)
            return
        // The days are made at once, so the focus lands on the day itself, with its reason.
        grid.forceLayout()
        const day = grid.currentItem ?? grid
        day.forceActiveFocus(KeyboardFocus.lastInputWasKey() ? Qt.TabFocusReason : Qt.MouseFocusReason)
    }
    onActiveFocusChanged: root.focusDays()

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

            Text {
                objectName: "calendarTitle"
                width: parent.width
                height: 32
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Select dates")
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 20
                color: "black"
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
            }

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
                IconButton {
                    objectName: "previousMonth"
                    Accessible.name: qsTr("Previous month")
                    anchors.right: next.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    icon.source: Assets.pushIcon
                    icon.color: Assets.violet4663FF
                    icon.width: 36
                    icon.height: 36
                    iconRotation: 180
                    dimsWhenPressed: false
                    // Each click of a double- or triple-click steps a month.
                    property bool countsClicks: true
                    onClicked: root.moveMonth(-1)
                }
                IconButton {
                    id: next
                    objectName: "nextMonth"
                    Accessible.name: qsTr("Next month")
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    icon.source: Assets.pushIcon
                    icon.color: Assets.violet4663FF
                    icon.width: 36
                    icon.height: 36
                    dimsWhenPressed: false
                    // Each click of a double- or triple-click steps a month.
                    property bool countsClicks: true
                    onClicked: root.moveMonth(1)
                }
            }

            Controls.DayOfWeekRow {
                width: parent.width
                height: 24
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

            // The weeks of the shown month, from the week of its 1st to the week of its last
            // day: four to six rows, none of them all of another month. The month is one stop
            // of the Tab chain, at its current day: the arrows move that by a day or a week,
            // within the month.
            GridView {
                id: grid
                objectName: "monthGrid"
                width: parent.width
                height: root.height - 12 - 32 - 44 - 24
                cellWidth: grid.width / 7
                cellHeight: grid.height / grid.weeks
                interactive: false
                keyNavigationEnabled: true
                activeFocusOnTab: true
                model: grid.weeks * 7
                Accessible.role: Accessible.Table

                readonly property int month: root.shownMonth
                readonly property int year: root.shownYear
                // The days of the previous month before the 1st in its week.
                readonly property int lead: (new Date(grid.year, grid.month, 1).getDay() - root.locale.firstDayOfWeek + 7) % 7
                readonly property int days: new Date(grid.year, grid.month + 1, 0).getDate()
                readonly property int weeks: Math.ceil((grid.lead + grid.days) / 7)
                // The day of a cell.
                function dateAt(index: int): date {
                    return new Date(grid.year, grid.month, 1 - grid.lead + index)
                }

                function indexOfDay(day: int): int {
                    return grid.lead + Math.max(1, Math.min(day, grid.days)) - 1
                }
                // The day focus starts on in the month: the period's first day when the
                // period starts in it, else today when it is this month, else the 1st.
                function entryIndex(): int {
                    const lower = root.range && root.range.lower ? root.range.lower : null
                    if (lower && lower.getFullYear() === grid.year && lower.getMonth() === grid.month)
                        return grid.indexOfDay(lower.getDate())
                    const today = new Date()
                    if (today.getFullYear() === grid.year && today.getMonth() === grid.month)
                        return grid.indexOfDay(today.getDate())
                    return grid.indexOfDay(1)
                }
                function startOver() {
                    grid.currentIndex = grid.entryIndex()
                }
                // A move onto a day of the next or previous month stays on the nearest day
                // of this one.
                onCurrentIndexChanged: {
                    const inside = Math.max(grid.lead, Math.min(grid.currentIndex, grid.lead + grid.days - 1))
                    if (grid.count > 0 && grid.currentIndex !== inside)
                        grid.currentIndex = inside
                }
                // Started over on a change of any value the month's cells follow, so the
                // last start-over of a change of month sees them all recomputed.
                onCountChanged: grid.startOver()
                onMonthChanged: grid.startOver()
                onYearChanged: grid.startOver()
                onLeadChanged: grid.startOver()
                onDaysChanged: grid.startOver()
                Component.onCompleted: grid.startOver()

                // The arrows stay in the month at its edges, as in a list.
                Keys.priority: Keys.AfterItem
                Keys.onLeftPressed: event => event.accepted = true
                Keys.onRightPressed: event => event.accepted = true
                Keys.onUpPressed: event => event.accepted = true
                Keys.onDownPressed: event => event.accepted = true

                delegate: Item {
                    id: cell
                    required property int index
                    readonly property date date: grid.dateAt(cell.index)
                    readonly property int day: cell.date.getDate()
                    readonly property int month: cell.date.getMonth()
                    readonly property int year: cell.date.getFullYear()
                    readonly property bool today: cell.date.toDateString() === new Date().toDateString()

                    readonly property bool inMonth: cell.month === grid.month
                    readonly property bool isMarked: CustomCalendarSelection.isMarked(cell.year, cell.month + 1, cell.day, root.range)

                    objectName: cell.inMonth ? "day_" + cell.day : ""
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: cell.inMonth ? cell.date.toLocaleDateString(root.locale, Locale.LongFormat) : ""
                    Accessible.checked: cell.isMarked
                    // The current day has active focus while the month has it (the view gives
                    // them to it); Space or Return taps it.
                    Keys.onSpacePressed: event => cell.chooseByKey(event)
                    Keys.onReturnPressed: event => cell.chooseByKey(event)
                    Keys.onEnterPressed: event => cell.chooseByKey(event)
                    function chooseByKey(event: KeyEvent) {
                        event.accepted = true
                        if (!event.isAutoRepeat && cell.inMonth)
                            root.tapDay(cell.year, cell.month + 1, cell.day)
                    }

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
                    Item {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height, 40)
                        height: width

                        FocusFrame {
                            control: cell
                        }
                    }
                    TapHandler {
                        enabled: cell.inMonth
                        onTapped: {
                            grid.currentIndex = cell.index
                            root.tapDay(cell.year, cell.month + 1, cell.day)
                        }
                    }
                }
            }
        }
    }
}
