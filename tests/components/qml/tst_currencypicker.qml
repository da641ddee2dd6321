import QtQuick
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "CurrencyPickerView"
    width: 375
    height: 600
    when: windowShown
    visible: true

    // The owner: its currency, and whether its sheet is shown.
    property string currency: "EUR"
    property bool sheetShown: true

    Component {
        id: pickerComponent
        CurrencyPickerView {
            width: 375
            height: 600
            currency: testCase.currency
            onCurrencyEdited: value => testCase.currency = value
            onDismissRequested: testCase.sheetShown = false
        }
    }

    SignalSpy { id: edits; signalName: "currencyEdited" }

    function makePicker() {
        testCase.currency = "EUR"
        testCase.sheetShown = true
        const picker = createTemporaryObject(pickerComponent, testCase)
        edits.target = picker
        edits.clear()
        // The rows in view are laid out before the first frame.
        tryVerify(() => findChild(picker, "currency_EUR") !== null && findChild(picker, "currency_EUR").y > 0)
        return picker
    }

    function test_allThirtyInOrder() {
        const picker = makePicker()
        compare(picker.items.length, 30)
        compare(picker.items[0], "USD")
        compare(picker.items[29], "COP")
        verify(findChild(picker, "currency_EUR").isSelected)
        verify(!findChild(picker, "currency_USD").isSelected)
        // The chosen row's dot has grown in; the others show none.
        tryCompare(findChild(findChild(picker, "currency_EUR"), "dot"), "width", 12)
        compare(findChild(findChild(picker, "currency_USD"), "dot").width, 0)
        grabImage(picker).save(testSupport.artifactsDir + "/currency-picker.png")
    }

    function test_currentRowLeavesTheSheetOpen() {
        const picker = makePicker()
        mouseClick(findChild(picker, "currency_EUR"))
        compare(edits.count, 1)
        compare(testCase.currency, "EUR")
        verify(testCase.sheetShown)
    }

    function test_anotherRowPicksAndCloses() {
        const picker = makePicker()
        mouseClick(findChild(picker, "currency_USD"))
        compare(testCase.currency, "USD")
        verify(findChild(picker, "currency_USD").isSelected)
        verify(!findChild(picker, "currency_EUR").isSelected)
        verify(!testCase.sheetShown)
    }

    function test_closeButtonKeepsTheCurrency() {
        const picker = makePicker()
        compare(findChild(picker, "closeButton").Accessible.name, "Close")
        mouseClick(findChild(picker, "closeButton"))
        verify(!testCase.sheetShown)
        compare(edits.count, 0)
        compare(testCase.currency, "EUR")
    }

    function test_listScrollsToItsLastRow() {
        const picker = makePicker()
        const list = findChild(picker, "list")
        verify(list.contentHeight > list.height)
        // Scrolled as far as it goes.
        list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
        verify(list.atYEnd)
        tryVerify(() => findChild(picker, "currency_COP") !== null)
        const last = findChild(picker, "currency_COP")
        compare(list.height - last.mapToItem(list, 0, last.height).y, 50)
        mouseClick(last)
        compare(testCase.currency, "COP")
    }

    // Shown again after a scroll, the sheet starts over on its currency: the top of the
    // list with its margin for the first, the current one whole in view for another.
    function test_showsItsCurrencyEachTime_data() {
        return [
            { tag: "first", currency: "USD", top: 16 },
            { tag: "far down", currency: "COP", top: -1 },
        ]
    }
    function test_showsItsCurrencyEachTime(data) {
        const picker = makePicker()
        const list = findChild(picker, "list")
        list.contentY = list.originY + 300
        picker.visible = false
        testCase.currency = data.currency
        testCase.sheetShown = true
        picker.visible = true
        const row = findChild(picker, "currency_" + data.currency)
        verify(row !== null)
        const top = row.mapToItem(list, 0, 0).y
        if (data.top >= 0)
            compare(top, data.top)
        verify(top >= 0 && top + row.height <= list.height, "the row is not whole in view")
    }
}
