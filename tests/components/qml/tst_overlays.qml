import QtQuick
import QtTest
import Qt.labs.lottieqt
import Quorvel.Components
import Quorvel.Services

TestCase {
    id: testCase
    name: "Overlays"
    width: 375
    height: 667
    when: windowShown
    visible: true

    function save(item, fileName) {
        grabImage(item).save(testSupport.artifactsDir + "/" + fileName + ".png")
    }

    // A screen that owns the three flags, as the screens do.
    Item {
        id: screen
        anchors.fill: parent

        property bool showPicker: false
        property date chosen: new Date(2025, 2, 5, 9, 15)
        property bool showPopup: false
        property string animationName: "PlaneLottie"
        property bool loading: false
        property int contentTaps: 0

        Rectangle {
            anchors.fill: parent
            color: "white"
            Column {
                x: 16
                y: 60
                spacing: 12
                MainHeader { width: 343 }
                InvoiceViewCell { width: 343; title: "Northwind Traders"; dueDate: new Date(); currency: "USD"; totalPrice: 120 }
                InvoiceViewCell { width: 343; title: "Contoso"; dueDate: new Date(); currency: "EUR"; totalPrice: 80; isPaid: true }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: screen.contentTaps++
            }
            // A field of the screen that had active focus before an overlay came up.
            TextInput {
                id: screenField
                x: 16
                y: 16
                width: 200
                height: 24
            }
        }

        DatePickerPresenter {
            id: datePresenter
            isPresented: screen.showPicker
            selectedDate: screen.chosen
            onIsPresentedEdited: value => screen.showPicker = value
            onSelectedDateEdited: value => screen.chosen = value
        }
        PopupPresenter {
            id: popupPresenter
            isPresented: screen.showPopup
            message: "Invoice sent!"
            animationName: screen.animationName
            onIsPresentedEdited: value => screen.showPopup = value
        }
        LoadingPresenter {
            id: loadingPresenter
            isPresented: screen.loading
        }
    }

    // A control whose menu has an entry that brings up a sheet with its own answer, as the
    // preview's Share, "Save a copy…" and the chooser's OK do.
    CircleButton {
        id: chainOpener
        x: 300
        y: 400
        title: "Share"
        onClicked: chainMenu.open()

        OverlayMenu {
            id: chainMenu
            y: -height - 8
            width: 220
            InvoiceViewCellMenuItem {
                objectName: "chainSaveEntry"
                text: "Save a copy…"
                onTriggered: chainSheet.open()
            }
            InvoiceViewCellMenuItem {
                text: "Open in PDF viewer"
            }
        }
    }
    OverlaySheet {
        id: chainSheet
        MainButton {
            objectName: "chainOk"
            width: 200
            text: "OK"
            onClicked: chainSheet.dismiss()
        }
    }

    SignalSpy { id: dateFlagWrites; target: datePresenter; signalName: "isPresentedEdited" }
    SignalSpy { id: popupFlagWrites; target: popupPresenter; signalName: "isPresentedEdited" }

    function init() {
        screen.showPicker = false
        screen.showPopup = false
        screen.loading = false
        screen.animationName = "PlaneLottie"
        screen.chosen = new Date(2025, 2, 5, 9, 15)
        tryCompare(datePresenter, "current", null)
        tryCompare(popupPresenter, "current", null)
        tryCompare(loadingPresenter, "current", null)
        screen.contentTaps = 0
        dateFlagWrites.clear()
        popupFlagWrites.clear()
    }

    function test_datePickerFlagCycle() {
        screen.showPicker = true
        const popup = datePresenter.current
        verify(popup)
        const card = findChild(popup, "card")
        tryCompare(card, "scale", 1)
        tryCompare(findChild(popup, "backdrop"), "opacity", 0.2)
        save(testCase, "date-picker-overlay")
        // The overlay takes presses once it is wholly open.
        tryCompare(datePresenter, "opened", true)

        // A tap on the card leaves it open (a dismissal hides the card at once).
        mouseClick(card)
        verify(popup.isVisible)
        verify(screen.showPicker)

        // A tap on the backdrop fades it out; the flag clears once the fade has run.
        let cardOpacityAtClear = -1
        const recordFade = function () { cardOpacityAtClear = card.opacity }
        datePresenter.isPresentedEdited.connect(recordFade)
        mouseClick(screen, 10, 10)
        verify(!popup.isVisible)
        verify(screen.showPicker)
        tryCompare(screen, "showPicker", false, 5000)
        datePresenter.isPresentedEdited.disconnect(recordFade)
        verify(cardOpacityAtClear >= 0 && cardOpacityAtClear < 0.5,
               "the flag cleared before the card faded (opacity " + cardOpacityAtClear + ")")
        compare(dateFlagWrites.count, 1)
        tryCompare(datePresenter, "current", null)
        compare(screen.contentTaps, 0)
    }

    function test_datePickerClosedFromOutside() {
        screen.showPicker = true
        const card = findChild(datePresenter.current, "card")
        tryVerify(function () { return card.opacity > 0 }, 5000, "the card did not start to show")
        screen.showPicker = false
        // Once the overlay is gone, none of its timers is left to write the flag.
        tryCompare(datePresenter, "current", null, 5000)
        compare(dateFlagWrites.count, 0)
    }

    function test_datePickerWheels() {
        screen.showPicker = true
        const popup = datePresenter.current
        tryCompare(findChild(popup, "wheels"), "ready", true)
        compare(findChild(popup, "monthWheel").currentIndex, 2)
        compare(findChild(popup, "dayWheel").currentIndex, 4)
        findChild(popup, "dayWheel").currentIndex = 9
        compare(screen.chosen, new Date(2025, 2, 10, 9, 15))
        findChild(popup, "dayWheel").currentIndex = 30
        findChild(popup, "monthWheel").currentIndex = 3
        // 31 April is the last day of April; the time of day stays.
        compare(screen.chosen, new Date(2025, 3, 30, 9, 15))
        compare(findChild(popup, "dayWheel").currentIndex, 29)
        compare(findChild(popup, "yearWheel").currentIndex, 2025 - DatePickerWheel.firstYear)
    }

    function test_popupClosesWhenTheAnimationEnds() {
        screen.showPopup = true
        const popup = popupPresenter.current
        verify(popup)
        tryCompare(popup.animation, "status", LottieAnimation.Ready, 5000)
        const card = findChild(popup, "card")
        tryCompare(card, "scale", 1, 5000)
        tryCompare(card, "opacity", 1, 5000)
        save(testCase, "message-popup")
        // Shown in full (0.45 s into the 1.5 s animation), it is still open and playing; then
        // it closes by itself.
        verify(popup.playing)
        verify(popup.isVisible, "closed before the animation had played")
        verify(screen.showPopup)
        tryCompare(screen, "showPopup", false, 10000)
        compare(popupFlagWrites.count, 1)
    }

    // The card is opaque, and each showing plays the animation from its first frame.
    function test_popupPlaysFromTheStartOnAnOpaqueCard() {
        for (let showing = 0; showing < 2; ++showing) {
            screen.showPopup = true
            const popup = popupPresenter.current
            compare(findChild(popup, "material").color.a, 1)
            tryCompare(popup.animation, "status", LottieAnimation.Ready)
            verify(popup.playing)
            compare(popup.animation.autoPlay, false)
            // The tap, not the end of the animation, closes it: the card goes at once.
            mouseClick(screen, 20, 600)
            verify(!popup.isVisible)
            tryCompare(screen, "showPopup", false)
            tryCompare(popupPresenter, "current", null)
        }
    }

    // The plane-blue pixels (the plane's wing and the ring round it) in the card's 70 x 70
    // animation box, read from a picture of the window: the full plane and ring hold about 770.
    function planePixels(popup) {
        const box = findChild(popup, "animationBox")
        const picture = grabImage(testCase)
        const origin = box.mapToItem(testCase, 0, 0)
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

    // The card draws the plane as it plays, however the showing came about: the plane has grown
    // to its full size while the card is up.
    function test_popupDrawsThePlane_data() {
        return [
            { tag: "shown once", before: "" },
            { tag: "shown again after a tap closed it", before: "popup" },
            { tag: "shown after the date card", before: "date card" },
            { tag: "shown again while the earlier card fades", before: "fading popup" },
        ]
    }
    function test_popupDrawsThePlane(data) {
        // The plane is read from pictures of the window, which a loaded machine may take
        // longer to make than the card stays up: each card here waits for a tap instead of
        // closing once played (the closing by itself has a test of its own above).
        if (data.before === "popup" || data.before === "fading popup") {
            screen.showPopup = true
            popupPresenter.current.closesWhenPlayed = false
            tryVerify(() => popupPresenter.current.playing)
            tryVerify(() => planePixels(popupPresenter.current) > 0, 5000, "the earlier card draws nothing")
        }
        if (data.before === "popup") {
            mouseClick(screen, 20, 600)
            tryCompare(popupPresenter, "current", null)
        } else if (data.before === "date card") {
            screen.showPicker = true
            tryCompare(findChild(datePresenter.current, "card"), "scale", 1)
            tryCompare(datePresenter, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(datePresenter, "current", null)
        } else if (data.before === "fading popup") {
            // The earlier card is taken away while the new one is made, in the same turn.
            screen.showPopup = false
        }
        screen.showPopup = true
        const popup = popupPresenter.current
        popup.closesWhenPlayed = false
        tryVerify(() => popup.playing)
        tryCompare(findChild(popup, "card"), "scale", 1)
        // Full size from 0.75 s into the 1.5 s animation to its end.
        tryVerify(() => planePixels(popup) > 600, 5000, "the card draws no plane")
        verify(popup.isVisible)
        save(testCase, "message-popup-plane-" + data.tag.replace(/ /g, "-"))
    }

    // Escape and Return close the date card and the sent card; while one is up it has active
    // focus (typing reaches nothing under it), it counts among the overlays that are up, and
    // the field under it gets focus back when it goes.
    function test_keysCloseTheOverlay_data() {
        return [
            { tag: "date card, Escape", flag: "showPicker", presenter: datePresenter, key: Qt.Key_Escape },
            { tag: "date card, Return", flag: "showPicker", presenter: datePresenter, key: Qt.Key_Return },
            { tag: "sent card, Escape", flag: "showPopup", presenter: popupPresenter, key: Qt.Key_Escape },
        ]
    }
    function test_keysCloseTheOverlay(data) {
        screenField.text = ""
        screenField.forceActiveFocus()
        screen[data.flag] = true
        tryCompare(ModalOverlays, "count", 1)
        verify(!screenField.activeFocus)
        keyClick(Qt.Key_A)
        compare(screenField.text, "")
        keyClick(data.key)
        tryCompare(screen, data.flag, false)
        tryCompare(ModalOverlays, "count", 0)
        tryCompare(data.presenter, "current", null)
        verify(screenField.activeFocus)
        compare(screen.contentTaps, 0)
    }

    function test_popupClosesOnAnyTap_data() {
        return [ { tag: "beside the card", onCard: false }, { tag: "on the card", onCard: true } ]
    }

    function test_popupClosesOnAnyTap(data) {
        screen.showPopup = true
        const popup = popupPresenter.current
        if (data.onCard)
            mouseClick(findChild(popup, "card"))
        else
            mouseClick(screen, 20, 600)
        verify(!popup.isVisible)
        tryCompare(screen, "showPopup", false)
        compare(screen.contentTaps, 0)
    }

    function test_reshownPopupIsNotClosedByTheEarlierTimer() {
        screen.showPopup = true
        const first = popupPresenter.current
        mouseClick(screen, 20, 600) // the first popup's 0.2 s timer starts
        screen.showPopup = false
        screen.showPopup = true // shown again before that timer fires
        const second = popupPresenter.current
        verify(second !== first)
        // The first popup's timer, firing late, asks to close it: the second one stays.
        popupPresenter.finish(first)
        tryCompare(findChild(second, "card"), "scale", 1, 5000)
        verify(screen.showPopup)
        verify(popupPresenter.current === second)
        verify(second.isVisible)
        compare(popupFlagWrites.count, 0)
    }

    function test_popupMessageIsCutToTwoLines() {
        popupPresenter.message = "Your invoice has been handed to your mail program and is waiting there to be sent"
        screen.showPopup = true
        const message = findChild(popupPresenter.current, "message")
        verify(message.width <= 113)
        compare(message.lineCount, 2)
        verify(message.truncated)
        compare(message.text, "Your invoice has been handed to your mail program and is waiting there to be sent")
        popupPresenter.message = "Invoice sent!"
        compare(message.lineCount, 1)
    }

    function test_popupWithoutItsAnimationWaitsForATap() {
        screen.animationName = "NoSuchAnimation"
        screen.showPopup = true
        const popup = popupPresenter.current
        tryCompare(popup.animation, "status", LottieAnimation.Error, 5000)
        // Shown in full and never started playing, it has nothing to close it by itself.
        tryCompare(findChild(popup, "card"), "scale", 1, 5000)
        verify(!popup.playing)
        verify(popup.isVisible)
        verify(screen.showPopup)
        mouseClick(screen, 20, 20)
        verify(!popup.isVisible)
        tryCompare(screen, "showPopup", false)
    }

    function test_loading() {
        screen.loading = true
        let view = loadingPresenter.current
        verify(view)
        const tint = findChild(view, "tint")
        compare(tint.width, screen.width)
        compare(tint.height, screen.height)
        tryCompare(findChild(view, "card"), "scale", 1, 5000)
        tryCompare(findChild(view, "card"), "opacity", 1, 5000)
        save(testCase, "loading-overlay")
        mouseClick(screen, 30, 30)
        compare(screen.contentTaps, 0)

        screen.loading = false
        tryCompare(loadingPresenter, "current", null)
        screen.loading = true
        view = loadingPresenter.current
        // A new showing grows from 0.6 again.
        verify(findChild(view, "card").scale < 1)
        tryCompare(findChild(view, "card"), "scale", 1)
    }

    // Once an overlay starts to go, nothing in it takes input: the date card's wheels turn
    // no more after Escape or Return, and the next tap after the sent card or the spinner was
    // told to go reaches the screen under it.
    function test_goingOverlayTakesNothing_data() {
        return [
            { tag: "date card, Escape", overlay: "date", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "date card, Return", overlay: "date", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { tag: "date card, keypad Enter", overlay: "date", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier },
            { tag: "sent card, Escape", overlay: "sent", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "sent card, a tap", overlay: "sent", key: 0, modifiers: Qt.NoModifier },
            { tag: "spinner, its flag cleared", overlay: "loading", key: 0, modifiers: Qt.NoModifier },
        ]
    }
    function test_goingOverlayTakesNothing(data) {
        if (data.overlay === "date") {
            screen.showPicker = true
            tryVerify(() => datePresenter.opened)
            const card = datePresenter.current
            tryCompare(findChild(card, "card"), "opacity", 1, 5000)
            tryCompare(findChild(card, "wheels"), "ready", true)
            const day = findChild(card, "dayWheel")
            const before = screen.chosen
            keyClick(data.key, data.modifiers)
            // A row under the band, three times at once: while the card is up each would
            // pick the next day.
            for (let i = 0; i < 3; ++i)
                mouseClick(day, day.width / 2, day.height / 2 + day.height / 5)
            tryCompare(datePresenter, "current", null)
            compare(screen.chosen, before)
            compare(screen.showPicker, false)
            return
        }
        if (data.overlay === "sent") {
            screen.showPopup = true
            const popup = popupPresenter.current
            popup.closesWhenPlayed = false
            tryCompare(findChild(popup, "card"), "scale", 1, 5000)
            if (data.key !== 0)
                keyClick(data.key, data.modifiers)
            else
                mouseClick(screen, 20, 600)
            verify(!popup.isVisible)
            compare(screen.contentTaps, 0)
            mouseClick(screen, 20, 600)
            compare(screen.contentTaps, 1)
            tryCompare(screen, "showPopup", false)
            tryCompare(popupPresenter, "current", null)
            compare(popupFlagWrites.count, 1)
            return
        }
        screen.loading = true
        tryCompare(findChild(loadingPresenter.current, "card"), "opacity", 1, 5000)
        mouseClick(screen, 20, 600)
        compare(screen.contentTaps, 0)
        screen.loading = false
        mouseClick(screen, 20, 600)
        compare(screen.contentTaps, 1)
        tryCompare(loadingPresenter, "current", null)
    }

    // Used from the keyboard, a control whose menu's entry brought up a sheet has active focus
    // and its focus frame again once the sheet has gone, however it went.
    function test_focusBackThroughAMenuToItsControl_data() {
        return [
            { tag: "the sheet's button", key: Qt.Key_Return },
            { tag: "Escape", key: Qt.Key_Escape },
        ]
    }
    function test_focusBackThroughAMenuToItsControl(data) {
        chainOpener.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryVerify(() => chainMenu.opened && !chainMenu.isComing)
        compare(testCase.Window.window.activeFocusItem.objectName, "chainSaveEntry")
        keyClick(Qt.Key_Return)
        tryVerify(() => chainSheet.opened && !chainSheet.isComing && !chainMenu.visible)
        compare(testCase.Window.window.activeFocusItem.objectName, "chainOk")
        keyClick(data.key)
        tryVerify(() => !chainSheet.visible)
        compare(testCase.Window.window.activeFocusItem, chainOpener)
        verify(chainOpener.visualFocus || KeyboardFocus.item === chainOpener)
        compare(KeyboardFocus.item, chainOpener)
    }
}
