import QtQuick
import QtTest
import Quorvel.Components
import Quorvel.Services

TestCase {
    id: testCase
    name: "Buttons"
    width: 400
    height: 880
    when: windowShown
    visible: true

    function save(item, fileName) {
        const image = grabImage(item)
        image.save(testSupport.artifactsDir + "/" + fileName + ".png")
    }

    Rectangle {
        id: sheet
        width: 375
        height: column.height + 32
        color: "white"

        Column {
            id: column
            x: 16
            y: 16
            width: 343
            spacing: 12

            MainButton { id: mainButton; width: parent.width; text: "Save" }
            AddButton { id: addButton; width: parent.width; text: "Add item&service" }
            Row {
                spacing: 16
                CircleButton { id: backButton; icon.source: Assets.property1Arrow; icon.color: "black" }
                CircleButton { id: deleteButton; icon.source: Assets.property1Trash; icon.color: Assets.redDF0101; title: "Delete" }
                CircleButton { id: cropButton; icon.source: Assets.property1Crop; icon.color: "black"; title: "Crop" }
            }
            DisclosureButton { id: plainDisclosure; width: parent.width; title: "Currency"; text: "USD" }
            DisclosureButton {
                id: requiredDisclosure
                width: parent.width
                title: "Client"
                isRequired: true
                text: "A client name long enough to be cut off at the end of the row, really very long"
            }
            DiscountButton { id: discountDown; width: parent.width; text: "None" }
            DiscountButton { id: discountUp; width: parent.width; text: "Percentage"; isPopoverShown: true }
            RadioButton { id: radioOff; width: parent.width; text: "EUR" }
            RadioButton { id: radioOn; width: parent.width; text: "USD"; isSelected: true }
            SettingsCell { id: settingsCell; width: parent.width; icon.source: Assets.property1Profile; text: "Business profile" }
            ToggleDetailsButton {
                id: toggle
                width: parent.width
                expandedText: "Hide details"
                collapsedText: "Add more details"
                onIsExpandedEdited: value => toggle.isExpanded = value
            }
            TabBarButtonStyle {
                id: tabButton
                contentItem: Text { text: "Invoices" }
            }
        }
    }

    function test_heights() {
        compare(mainButton.height, 48)
        compare(addButton.height, 48)
        compare(settingsCell.height, 56)
        const longMain = createTemporaryObject(mainButtonComponent, column,
                                               { text: "A very long label that will never fit into the button at its size" })
        compare(longMain.height, 48)
        compare(plainDisclosure.height, requiredDisclosure.height)
    }

    // The screens' accent reaches the screen: the main capsule is drawn violet, its label
    // white on it.
    function test_mainButtonIsDrawnViolet() {
        const picture = grabImage(sheet)
        const top = mainButton.mapToItem(sheet, mainButton.width / 2, 3)
        compare(String(picture.pixel(Math.round(top.x), Math.round(top.y))), "#4663ff")
        const end = mainButton.mapToItem(sheet, mainButton.width - 30, mainButton.height / 2)
        compare(String(picture.pixel(Math.round(end.x), Math.round(end.y))), "#4663ff")
    }

    Component {
        id: mainButtonComponent
        MainButton { width: 200 }
    }

    function test_pressStates_data() {
        return [
            { tag: "MainButton", button: mainButton, scaled: mainButton },
            { tag: "AddButton", button: addButton, scaled: addButton },
            { tag: "SettingsCell", button: settingsCell, scaled: settingsCell },
            { tag: "RadioButton", button: radioOn, scaled: radioOn },
            { tag: "DisclosureButton", button: plainDisclosure, scaled: findChild(plainDisclosure, "fieldRow") },
            { tag: "DiscountButton", button: discountDown, scaled: findChild(discountDown, "fieldRow") },
            { tag: "CircleButton", button: deleteButton, scaled: findChild(deleteButton, "circle") },
        ]
    }

    function test_pressStates(data) {
        compare(data.scaled.scale, 1)
        mousePress(data.button)
        verify(data.button.pressed)
        compare(data.scaled.scale, 0.98)
        mouseRelease(data.button)
        compare(data.scaled.scale, 1)
    }

    function test_mainButtonDimsItsLabel() {
        mousePress(mainButton)
        compare(mainButton.contentItem.opacity, 0.5)
        mouseRelease(mainButton)
        compare(mainButton.contentItem.opacity, 1)
    }

    function test_circleButtonCaption() {
        verify(!findChild(backButton, "caption").visible)
        compare(backButton.height, 48)
        const caption = findChild(deleteButton, "caption")
        verify(caption.visible)
        compare(caption.text, "Delete")
        compare(caption.color, Assets.redDF0101)
        const circle = findChild(deleteButton, "circle")
        compare(caption.y, circle.y + 48 + 4)
        mousePress(deleteButton)
        compare(findChild(deleteButton, "icon").opacity, 0.5)
        compare(caption.opacity, 1)
        compare(caption.scale, 1)
        mouseRelease(deleteButton)
    }

    function test_disclosureAsterisk() {
        verify(!findChild(plainDisclosure, "asterisk").visible)
        const asterisk = findChild(requiredDisclosure, "asterisk")
        verify(asterisk.visible)
        compare(asterisk.color, Assets.violet4663FF)
    }

    function test_discountArrowTurns() {
        compare(findChild(discountDown, "arrow").transform[0].angle, 0)
        compare(findChild(discountUp, "arrow").transform[0].angle, 180)
        verify(discountUp.sourceRow !== null)
    }

    function test_radioDot() {
        const dot = findChild(radioOff, "dot")
        compare(dot.width, 0)
        tryCompare(findChild(radioOn, "dot"), "width", 12)
        save(sheet, "buttons")
        radioOff.isSelected = true
        tryCompare(dot, "width", 12)
        radioOff.isSelected = false
        tryCompare(dot, "width", 0)
    }

    function test_settingsCellPress() {
        mousePress(settingsCell)
        save(sheet, "buttons-settings-pressed")
        compare(findChild(settingsCell, "title").opacity, 0.5)
        compare(findChild(settingsCell, "chevron").opacity, 0.5)
        compare(findChild(settingsCell, "rowIcon").opacity, 1)
        mouseRelease(settingsCell)
        compare(findChild(settingsCell, "title").opacity, 1)
    }

    function test_toggleTwiceReturns() {
        const button = findChild(toggle, "toggle")
        compare(button.text, "Add more details")
        mouseClick(button)
        verify(toggle.isExpanded)
        compare(button.text, "Hide details")
        mouseClick(button)
        verify(!toggle.isExpanded)
        compare(button.text, "Add more details")
    }

    function test_tabButtonUnchangedWhenPressed() {
        mousePress(tabButton)
        compare(tabButton.scale, 1)
        compare(tabButton.contentItem.opacity, 1)
        mouseRelease(tabButton)
    }

    function test_accessibleNames_data() {
        return [
            { tag: "back arrow", button: "back", name: "Back" },
            { tag: "trash with a caption", button: "delete", name: "Delete" },
            { tag: "crop with a caption", button: "crop", name: "Crop" },
        ]
    }

    function test_accessibleNames(data) {
        const button = { back: backButton, delete: deleteButton, crop: cropButton }[data.button]
        compare(button.Accessible.name, data.name)
        compare(button.Accessible.role, Accessible.Button)
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    // Where a tap lands decides whether it counts: on the capsule only.
    function test_tapsCountOnTheCapsuleOnly_data() {
        return [
            { tag: "disclosure, capsule middle", button: "disclosure", where: "middle", counts: true },
            { tag: "disclosure, title line", button: "disclosure", where: "title", counts: false },
            { tag: "disclosure, outside the rounded end", button: "disclosure", where: "corner", counts: false },
            { tag: "discount, capsule middle", button: "discount", where: "middle", counts: true },
            { tag: "discount, title line", button: "discount", where: "title", counts: false },
            { tag: "discount, outside the rounded end", button: "discount", where: "corner", counts: false },
            { tag: "tab, middle", button: "tab", where: "middle", counts: true },
            { tag: "tab, outside the rounded end", button: "tab", where: "corner", counts: false },
        ]
    }

    function test_tapsCountOnTheCapsuleOnly(data) {
        const button = { disclosure: plainDisclosure, discount: discountDown, tab: tabButton }[data.button]
        const row = data.button === "tab" ? button : findChild(button, "fieldRow")
        const origin = row.mapToItem(button, 0, 0)
        let point
        if (data.where === "middle")
            point = Qt.point(origin.x + row.width / 2, origin.y + row.height / 2)
        else if (data.where === "title")
            point = Qt.point(40, 4)
        else
            point = Qt.point(origin.x + 1.5, origin.y + 1.5)
        clicks.target = button
        clicks.clear()
        mouseClick(button, point.x, point.y)
        compare(clicks.count, data.counts ? 1 : 0)
    }
}
