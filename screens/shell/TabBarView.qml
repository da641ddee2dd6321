pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Shell

// The home of the application: the header, one of the four tab pages, and the tab bar at
// the bottom. Over every tab: the "Invoice sent!" popup and the reports calendar. Each
// page is made the first time its tab is shown and then lives as long as the shell.
FocusScope {
    id: root
    objectName: "TabBarView"

    required property TabBarViewModel viewModel

    readonly property var tabs: [
        { page: "InvoicesView", title: qsTr("Invoices"), icon: Assets.property1Invoices, selectedIcon: Assets.property1InvoicesActive },
        { page: "EstimatesView", title: qsTr("Estimates"), icon: Assets.property1Estimates, selectedIcon: Assets.property1EstimatesActive },
        { page: "ReportsView", title: qsTr("Reports"), icon: Assets.property1Reports, selectedIcon: Assets.property1ReportsActive },
        { page: "SettingsView", title: qsTr("Settings"), icon: Assets.property1Settings, selectedIcon: Assets.property1SettingsActive }
    ]
    readonly property real tabBarHeight: Styling.hasNoBottomSafeArea ? 64 : 92
    // The page item of a tab, once it is made.
    function pageAt(index) {
        const loader = pages.itemAt(index) as Loader
        return loader ? loader.item : null
    }

    // {component, properties} of a hosted page; what it makes lives with this shell.
    function buildPage(page: string): var {
        return Coordinator.buildPage(page, root.viewModel)
    }

    Component.onCompleted: ShellFirstFrame.watch(root.Window.window)

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Column {
        id: layout
        anchors.fill: parent
        spacing: 0

        // The header, 12 below the top and 4 above the page.
        Item {
            id: header
            width: parent.width
            height: 12 + mainHeader.implicitHeight + 4

            MainHeader {
                id: mainHeader
                objectName: "mainHeader"
                y: 12
                width: parent.width
                height: implicitHeight
            }
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            width: parent.width
            height: layout.height - header.height - tabBar.height

            Repeater {
                id: pages
                model: root.tabs.length
                delegate: Loader {
                    id: pageLoader
                    required property int index
                    readonly property bool isCurrent: root.viewModel.selectedIndex === pageLoader.index
                    property bool isBuilt: false
                    objectName: "page:" + root.tabs[pageLoader.index].page
                    anchors.fill: parent
                    visible: pageLoader.isCurrent
                    // Made on the first showing, kept afterwards.
                    onIsCurrentChanged: pageLoader.build()
                    Component.onCompleted: pageLoader.build()
                    function build() {
                        if (!pageLoader.isCurrent || pageLoader.isBuilt)
                            return
                        pageLoader.isBuilt = true
                        const built = root.buildPage(root.tabs[pageLoader.index].page)
                        pageLoader.setSource(built.component, built.properties)
                    }
                }
            }
        }

        Item {
            id: tabBar
            objectName: "tabBar"
            width: parent.width
            height: root.tabBarHeight

            TabBarBackground {
                anchors.fill: parent
            }

            Row {
                id: buttons
                objectName: "tabButtons"
                anchors.top: parent.top
                anchors.topMargin: 8
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.rightMargin: 16
                // The flexible space shared between the buttons.
                readonly property real gap: Math.max(0, (width - buttonsWidth) / (root.tabs.length - 1))
                readonly property real buttonsWidth: {
                    let sum = 0
                    for (let i = 0; i < tabButtons.count; ++i) {
                        const button = tabButtons.itemAt(i)
                        if (button)
                            sum += button.width
                    }
                    return sum
                }
                spacing: gap

                Repeater {
                    id: tabButtons
                    model: root.tabs.length
                    delegate: TabBarButton {
                        required property int index
                        title: root.tabs[index].title
                        iconSource: root.tabs[index].icon
                        selectedIconSource: root.tabs[index].selectedIcon
                        isSelected: root.viewModel.selectedIndex === index
                        onClicked: root.viewModel.selectTab(index)
                    }
                }
            }
        }
    }

    // "Invoice sent!" after a document has been mailed; closing it may ask for a review.
    PopupPresenter {
        id: sentPopup
        objectName: "sentPopup"
        isPresented: root.viewModel.showSentPopup
        message: "Invoice sent!"
        animationName: "PlaneLottie"
        onIsPresentedEdited: value => root.viewModel.showSentPopup = value
    }

    // The reports period, chosen over every tab; a tap beside the calendar closes it.
    OverlayBase {
        id: calendarOverlay
        objectName: "calendarOverlay"
        shown: root.viewModel.showCalendar
        onShownEdited: value => root.viewModel.showCalendar = value
        // The dimming is drawn inside, over the whole window, and takes the taps beside
        // the calendar.
        shade: "transparent"
        dim: false
        motion: OverlayBase.Dissolve
        x: 0
        y: 0
        width: parent ? parent.width : root.width
        height: parent ? parent.height : root.height
        background: null
        // Return closes it, as Escape does.
        onEnterPressed: calendarOverlay.dismiss()

        // A new calendar for each showing, so that it opens on the month of the period.
        Repeater {
            model: calendarOverlay.visible ? 1 : 0
            delegate: FocusScope {
                id: layer
                objectName: "calendarLayer"
                focus: true
                width: calendarOverlay.availableWidth
                height: calendarOverlay.availableHeight

                Rectangle {
                    objectName: "calendarDimming"
                    anchors.fill: parent
                    color: Assets.black767676
                    opacity: 0.3
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Close the calendar")

                    MouseArea {
                        anchors.fill: parent
                        onClicked: calendarOverlay.dismiss()
                    }
                }
                CustomCalendar {
                    objectName: "calendar"
                    // The focus the overlay gives its content goes on to the days.
                    focus: true
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, layer.width)
                    range: root.viewModel.dateRange
                    onRangeEdited: value => root.viewModel.dateRange = value
                    // Taps on the card stay on the card.
                    MouseArea {
                        anchors.fill: parent
                        z: -1
                    }
                }
            }
        }
    }
}
