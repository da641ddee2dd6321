import QtQuick
import QtQuick.Controls
import QtTest
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Store
import "../../support/ScreenDriver.js" as Driver

// A first start in the real window: the three slides, the profile form, then the tab shell
// with each tab, the calendar over it, the sent popup and every settings row.
TestCase {
    id: test
    name: "TabShell"
    when: windowShown

    property var window: null
    readonly property string shots: screenTest.artifactsDir

    function topScreen() {
        return window.stack.currentItem
    }
    function shell() {
        const item = window.stack.find(function (page) { return page.objectName === "TabBarView" })
        verify(item !== null, "no tab shell on the stack")
        return item
    }
    // Waits until the stack has ended its push or pop and the top screen is the active one.
    function settle() {
        tryVerify(() => !window.stack.busy && topScreen() !== null
                  && topScreen().StackView.status === StackView.Active, 5000,
                  "the stack did not settle")
    }
    // Waits until the button of the shown tab has grown to its wide form.
    function settleTab(home, tag) {
        tryCompare(Driver.named(test, home, "tab:" + tag), "width", 138, 5000)
    }


    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/Quorvel/App/CoordinatorView.qml")
        verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window !== null)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    // The card, rounded on all four corners, keeps clear of the window's bottom edge, and the
    // picture above it is never covered by it, from the smallest phone to wide windows. The
    // picture fits the window, and where it is narrower than the window its sky goes on to
    // both edges: no band with hard edges at its sides.
    function onboardingFitsTheWindow(onboarding) {
        const card = Driver.named(test, onboarding, "card")
        const picture = Driver.named(test, onboarding, "slideImage")
        const sizes = [[320, 480], [375, 667], [900, 1000], [1280, 720], [768, 1024], [390, 844]]
        for (let i = 0; i < sizes.length; ++i) {
            const size = sizes[i][0] + "x" + sizes[i][1]
            window.width = sizes[i][0]
            window.height = sizes[i][1]
            tryVerify(() => onboarding.width === sizes[i][0] && onboarding.height === sizes[i][1])
            tryVerify(() => picture.status === Image.Ready && picture.paintedHeight > 0)
            compare(card.radius, 32)
            const cardBox = card.mapToItem(onboarding, 0, 0, card.width, card.height)
            verify(cardBox.y + cardBox.height < onboarding.height, "the card runs to the bottom edge")
            // Fitted and centred at the top: the picture as drawn.
            const shown = picture.mapToItem(onboarding, (picture.width - picture.paintedWidth) / 2, 0,
                                            picture.paintedWidth, picture.paintedHeight)
            verify(shown.x >= -0.5 && shown.x + shown.width <= onboarding.width + 0.5 && shown.y >= -0.5,
                   "the picture leaves the window at " + size + ": " + JSON.stringify(shown))
            verify(shown.y + shown.height <= cardBox.y + 0.5,
                   "the card covers the picture at " + size + ": " + (shown.y + shown.height) + " > " + cardBox.y)
            settle()
            // Beside the picture, the window's edges show the sky at the picture's edge.
            const image = grabImage(onboarding)
            for (const fraction of [0.05, 0.5, 0.9]) {
                const y = Math.round(shown.y + fraction * shown.height)
                const inside = [image.pixel(Math.ceil(shown.x) + 1, y), image.pixel(Math.floor(shown.x + shown.width) - 2, y)]
                const edges = [image.pixel(0, y), image.pixel(onboarding.width - 1, y)]
                for (let side = 0; side < 2; ++side) {
                    const a = inside[side]
                    const b = edges[side]
                    verify(Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b) < 0.03,
                           "a band edge at " + size + ", height " + fraction + ", "
                           + (side === 0 ? "left" : "right") + ": " + a + " beside " + b)
                }
            }
            // The Continue button pulses for as long as it is shown.
            Driver.grab(test, onboarding, shots, "tabshell_onboarding_" + size, true)
        }
    }

    function test_appStartsWithTheSlidesThenTheShell() {
        Driver.waitForTop(test, Coordinator, "OnboardingView")
        tryVerify(() => topScreen().objectName === "OnboardingView")
        settle()
        const onboarding = topScreen()
        onboardingFitsTheWindow(onboarding)
        const titles = ["Create Invoices\nin Seconds", "Manage Clients\nEffortlessly",
                        "Stay Organized\n& In Control"]
        for (let slide = 0; slide < 3; ++slide) {
            compare(onboarding.viewModel.tabSelection, slide)
            compare(Driver.named(test, onboarding, "slideTitle").text, titles[slide])
            // The shown slide's dot is the large violet one.
            for (let dot = 0; dot < 3; ++dot)
                tryCompare(Driver.named(test, onboarding, "dot_" + dot), "width", dot === slide ? 12 : 8)
            verify(Driver.named(test, onboarding, "pulse").running, "the button does not pulse")
            // The picture of a new slide dips and comes back in; the button pulses on.
            tryCompare(Driver.named(test, onboarding, "slideImage"), "opacity", 1, 5000)
            Driver.grab(test, onboarding, shots, "tabshell_onboarding_slide" + (slide + 1), true)
            compare(AppStorage.flag("isOnboardingCompleted"), false)
            Driver.clickText(test, onboarding, "Continue")
        }
        compare(onboarding.viewModel.tabSelection, 2)
        compare(AppStorage.flag("isOnboardingCompleted"), true)
        Driver.waitForTop(test, Coordinator, "BusinessProfileView")
        settle()
        compare(topScreen().arguments.stateView, "createing")
        Driver.grab(test, topScreen(), shots, "tabshell_profile_form_after_onboarding")

        // The profile form's save or skip opens the shell.
        AppStorage.setFlag("isCreatedBusinessProfile", true)
        Coordinator.push("TabBarView", {})
        Driver.waitForTop(test, Coordinator, "TabBarView")
        settle()
        compare(shell().viewModel.selectedIndex, 0)
    }

    function test_tabs_data() {
        return [
            { tag: "Estimates", index: 1, page: "EstimatesView" },
            { tag: "Reports", index: 2, page: "ReportsView" },
            { tag: "Settings", index: 3, page: "SettingsView" },
            { tag: "Invoices", index: 0, page: "InvoicesView" }
        ]
    }

    function test_tabs(data) {
        const home = shell()
        const before = home.pageAt(data.index)
        Driver.clickNamed(test, home, "tab:" + data.tag)
        compare(home.viewModel.selectedIndex, data.index)
        settleTab(home, data.tag)
        const page = home.pageAt(data.index)
        verify(page !== null, "the page was not made")
        verify(page.visible)
        // A page is made once and kept.
        if (before !== null)
            verify(page === before, "the page was made again")
        if (page.objectName.indexOf("StubScreen:") === 0)
            compare(page.title, data.page)
        else
            compare(page.objectName, data.page)
        for (let i = 0; i < 4; ++i) {
            const other = home.pageAt(i)
            if (i !== data.index && other !== null)
                verify(!other.parent.visible, "two pages shown")
        }
        // The selected button is the wide one, showing its title.
        const button = Driver.named(test, home, "tab:" + data.tag)
        compare(button.Accessible.name, data.tag)
        tryCompare(button, "width", 138)
        Driver.grab(test, home, shots, "tabshell_tab_" + data.page)
    }

    function test_tappingTheShownTabKeepsIt() {
        const home = shell()
        const page = home.pageAt(0)
        Driver.clickNamed(test, home, "tab:Invoices")
        compare(home.viewModel.selectedIndex, 0)
        verify(home.pageAt(0) === page)
    }

    function test_calendarOverTheShell() {
        const home = shell()
        Driver.clickNamed(test, home, "tab:Reports")
        settleTab(home, "Reports")
        const hiddenBefore = outlets.hiddenPeriods.length
        const period = CustomCalendarSelection.range(new Date(2026, 2, 1), new Date(2026, 2, 31))
        NotificationService.postNamed("showCalendar", period)
        compare(home.viewModel.showCalendar, true)
        const calendar = Driver.named(test, home, "calendar")
        tryCompare(Driver.named(test, home, "calendarOverlay"), "opacity", 1, 5000)
        // It takes presses once it is wholly open.
        tryCompare(Driver.named(test, home, "calendarOverlay"), "opened", true)
        compare(Driver.named(test, calendar, "monthTitle").text, "March 2026")
        Driver.grab(test, home, shots, "tabshell_calendar_shown")

        // A new period: a tap inside the month-long one clears it, then the 10th to the 20th.
        Driver.clickNamed(test, calendar, "day_10")
        compare(home.viewModel.dateRange, null)
        Driver.clickNamed(test, calendar, "day_10")
        Driver.clickNamed(test, calendar, "day_20")
        compare(home.viewModel.dateRange.lower.getDate(), 10)
        compare(home.viewModel.dateRange.upper.getDate(), 20)
        compare(outlets.hiddenPeriods.length, hiddenBefore)
        Driver.grab(test, home, shots, "tabshell_calendar_new_period")

        // A tap beside the calendar closes it and hands the period to the reports.
        mouseClick(Driver.named(test, home, "calendarDimming"), 10, 10)
        compare(home.viewModel.showCalendar, false)
        compare(outlets.hiddenPeriods.length, hiddenBefore + 1)
        const hidden = outlets.hiddenPeriods[hiddenBefore]
        compare(hidden.lower.getDate(), 10)
        compare(hidden.upper.getDate(), 20)
        compare(hidden.lower.getMonth(), 2)
        tryVerify(() => Driver.findNamed(home, "calendar") === null)
        Driver.grab(test, home, shots, "tabshell_calendar_closed")
    }

    // The plane-blue pixels in the sent card's 70 x 70 animation box, read from a picture of
    // the shell: the full plane and ring hold about 770.
    function planePixels(home, popup) {
        const box = Driver.named(test, popup, "animationBox")
        const picture = grabImage(home)
        const origin = box.mapToItem(home, 0, 0)
        let count = 0
        for (let y = Math.round(origin.y); y < Math.round(origin.y) + box.height; ++y) {
            for (let x = Math.round(origin.x); x < Math.round(origin.x) + box.width; ++x) {
                const pixel = picture.pixel(x, y)
                if (pixel.b > 0.8 && pixel.r < 0.5 && pixel.g < 0.6)
                    ++count
            }
        }
        return count
    }

    function test_sentPopup() {
        const home = shell()
        Driver.clickNamed(test, home, "tab:Invoices")
        NotificationService.postNamed("sentMailSuccessfully", true)
        compare(home.viewModel.showSentPopup, true)
        const message = Driver.named(test, home, "message")
        compare(message.text, "Invoice sent!")
        const popup = Driver.named(test, home, "sentPopup")
        const card = Driver.named(test, popup, "card")
        tryCompare(card, "scale", 1, 5000)
        tryCompare(card, "opacity", 1, 5000)
        // The card draws the plane while it plays (full size from 0.75 s in to the end at 1.5 s).
        // Pictures of the window may take longer on a loaded machine than the card stays up, so
        // this card waits for a tap instead of closing once played.
        const view = popup.current
        view.closesWhenPlayed = false
        tryVerify(() => view.playing)
        tryVerify(() => planePixels(home, popup) > 600, 5000, "the sent card draws no plane")
        Driver.grab(test, home, shots, "tabshell_sent_popup", true)
        // A tap closes it: the card goes at once.
        mouseClick(home, 20, 200)
        verify(!view.isVisible)
        tryCompare(home.viewModel, "showSentPopup", false, 5000)
        tryVerify(() => Driver.findNamed(home, "message") === null, 5000)
        // Gone, so that taps reach the tabs again.
        tryVerify(() => Driver.findNamed(home, "sentPopup") === null, 5000)
    }

    function test_settingsRows_data() {
        return [
            { tag: "profile", title: "Business profile", pushed: "BusinessProfileView", key: "stateView", value: "editing" },
            { tag: "clients", title: "Clients", pushed: "ClientsListView", key: "viewType", value: "editClient" },
            { tag: "services", title: "Items & services", pushed: "ItemsServicesListView", key: "viewType", value: "editItemsOrServices" },
            { tag: "rate", title: "Rate app", opened: "https://quorvel.example/app?action=write-review" },
            { tag: "share", title: "Share app", shared: "https://quorvel.example/app" },
            { tag: "contact", title: "Contact us", mailTo: "support@quorvel.example" },
            { tag: "terms", title: "Terms of use", opened: "https://quorvel.example/terms" },
            { tag: "privacy", title: "Privacy policy", opened: "https://quorvel.example/privacy" }
        ]
    }

    function test_settingsRows(data) {
        const home = shell()
        Driver.clickNamed(test, home, "tab:Settings")
        settleTab(home, "Settings")
        const settings = home.pageAt(3)
        if (data.tag === "profile") {
            compare(Driver.named(test, settings, "section:business").children[0].visible, false)
            compare(Driver.withText(test, settings, "General").visible, true)
            Driver.grab(test, home, shots, "tabshell_settings")
        }
        const opened = outlets.opened.length
        const shared = outlets.shared.length
        const row = Driver.named(test, settings, "row:" + data.tag)
        compare(row.text, data.title)
        Driver.click(test, row)
        if (data.pushed) {
            Driver.waitForTop(test, Coordinator, data.pushed)
            settle()
            compare(topScreen().arguments[data.key], data.value)
            Driver.grab(test, topScreen(), shots, "tabshell_settings_" + data.tag)
            Coordinator.popTo("TabBarView")
            Driver.waitForTop(test, Coordinator, "TabBarView")
            settle()
            compare(shell().viewModel.selectedIndex, 3)
            return
        }
        compare(Coordinator.pathIds[Coordinator.pathIds.length - 1], "TabBarView")
        if (data.opened) {
            compare(outlets.opened.length, opened + 1)
            compare(outlets.opened[opened], data.opened)
        }
        if (data.shared) {
            compare(outlets.shared.length, shared + 1)
            compare(outlets.shared[shared], data.shared)
        }
        if (data.mailTo) {
            tryVerify(() => { outlets.refresh(); return outlets.mailArguments.join(" ").indexOf(data.mailTo) >= 0 },
                      5000, "no mail to " + data.mailTo + ": " + outlets.mailArguments)
        }
    }

    function test_shareSaysTheLinkWasCopied() {
        const home = shell()
        Driver.clickNamed(test, home, "tab:Settings")
        settle()
        const settings = home.pageAt(3)
        const notice = findChild(settings, "shareNotice")
        verify(notice)
        // A notice left by an earlier share goes by itself first (its time cut short here).
        settings.shareNoticeMs = 50
        tryCompare(notice, "visible", false, 5000)
        // Its time, long here: the picture below may take a while under load, and the notice
        // must still stand when it is done.
        settings.shareNoticeMs = 60000
        const shared = outlets.shared.length
        Driver.click(test, Driver.named(test, settings, "row:share"))
        compare(outlets.shared.length, shared + 1)
        tryCompare(notice, "opacity", 1, 5000)
        compare(findChild(settings, "shareNoticeText").text, "Link copied to the clipboard")
        Driver.grab(test, home, shots, "tabshell_settings_share_notice")
        verify(notice.visible, "the notice went before its time")
        // It goes by itself and leaves the rows free.
        settings.shareNoticeMs = 50
        tryCompare(notice, "visible", false, 5000)
    }
}
