import QtQuick
import QtTest
import Quorvel.Components
import Quorvel.Services

TestCase {
    id: testCase
    name: "CustomTextField"
    width: 375
    height: 560
    when: windowShown
    visible: true

    // The form: its focused field, its texts and its one error flag.
    property var focusedField: null
    property bool callError: false
    property string clientName: ""
    property string email: "ann@example.com"
    property string note: ""

    Rectangle {
        id: form
        width: 375
        height: column.height + 32
        color: "white"

        Column {
            id: column
            x: 16
            y: 16
            width: 343
            spacing: 12

            CustomTextField {
                id: nameField
                width: parent.width
                focused: testCase.focusedField
                equals: "name"
                title: "Client name"
                placeholder: "Enter the name"
                isRequired: true
                keyboardType: Qt.ImhNone
                text: testCase.clientName
                callError: testCase.callError
                onFocusedEdited: value => testCase.focusedField = value
                onTextEdited: value => testCase.clientName = value
                onCallErrorEdited: value => testCase.callError = value
            }
            CustomTextField {
                id: emailField
                width: parent.width
                focused: testCase.focusedField
                equals: "email"
                title: "E-mail"
                placeholder: "name@example.com"
                isRequired: true
                keyboardType: Qt.ImhEmailCharactersOnly
                text: testCase.email
                callError: testCase.callError
                onFocusedEdited: value => testCase.focusedField = value
                onTextEdited: value => testCase.email = value
                onCallErrorEdited: value => testCase.callError = value
            }
            CustomTextField {
                id: noteField
                width: parent.width
                focused: testCase.focusedField
                equals: "note"
                title: "Note"
                placeholder: "Optional"
                isRequired: false
                keyboardType: Qt.ImhNone
                text: testCase.note
                callError: testCase.callError
                onFocusedEdited: value => testCase.focusedField = value
                onTextEdited: value => testCase.note = value
                onCallErrorEdited: value => testCase.callError = value
            }
            ErrorView { width: parent.width; text: "Please add at least one item or service." }
            ErrorView {
                width: parent.width
                text: "The due date lies before the invoice date. Choose a due date on or after the invoice date, then save again."
            }
        }
    }

    // A field whose owner decides what becomes of each edit.
    property string ownedText: "abc"
    property string policy: "takes"
    CustomTextField {
        id: ownedField
        y: form.height + 16
        x: 16
        width: 343
        focused: testCase.focusedField
        equals: "owned"
        title: "Amount"
        placeholder: "0"
        isRequired: false
        keyboardType: Qt.ImhNone
        text: testCase.ownedText
        callError: false
        // The last field of its form: Return asks for the form's main button.
        submits: true
        onFocusedEdited: value => testCase.focusedField = value
        onTextEdited: value => {
            if (testCase.policy === "takes")
                testCase.ownedText = value
            else if (testCase.policy === "upper-cases")
                testCase.ownedText = value.toUpperCase()
            else if (testCase.policy === "keeps digits")
                testCase.ownedText = value.replace(/[^0-9]/g, "")
            // "refuses": the owner keeps its text
        }
    }

    SignalSpy { id: submissions; target: ownedField; signalName: "submitted" }
    // A header button, first in the window's order: Tab reaches it as it reaches every
    // control.
    Component {
        id: headerButton
        CircleButton { icon.source: Assets.property1Arrow }
    }

    function init() {
        testCase.focusedField = null
        testCase.callError = false
        testCase.clientName = ""
        testCase.email = "ann@example.com"
        testCase.note = ""
        testCase.ownedText = "abc"
        testCase.policy = "takes"
        tryVerify(() => !nameField.input.activeFocus && !emailField.input.activeFocus)
    }

    function test_errorRules() {
        testCase.callError = true
        testCase.focusedField = "note"
        // Required and empty, another field focused: red border and the error line.
        compare(nameField.borderColor, Assets.redDF0101)
        verify(findChild(nameField, "errorLine").visible)
        // Required with text: red border, no error line.
        compare(emailField.borderColor, Assets.redDF0101)
        verify(!findChild(emailField, "errorLine").visible)
        // Not required: no red border, no asterisk, no error line.
        compare(noteField.borderColor, Assets.violet4663FF)
        verify(!findChild(noteField, "asterisk").visible)
        verify(!findChild(noteField, "errorLine").visible)
        testCase.focusedField = null
        compare(noteField.borderColor, Qt.color("transparent"))
        // The picture: the name field's error line once it has faded in, the note focused.
        testCase.focusedField = "note"
        tryVerify(() => noteField.input.activeFocus)
        tryCompare(findChild(nameField, "errorLine"), "opacity", 1)
        grabImage(form).save(testSupport.artifactsDir + "/text-fields.png")
    }

    function test_focusedRequiredEmptyField() {
        testCase.callError = true
        testCase.focusedField = "name"
        tryVerify(() => nameField.input.activeFocus)
        compare(nameField.borderColor, Assets.violet4663FF)
        verify(findChild(nameField, "errorLine").visible)
    }

    function test_typingClearsTheSharedErrorFlag() {
        testCase.callError = true
        testCase.focusedField = "email"
        tryVerify(() => emailField.input.activeFocus)
        keyClick(Qt.Key_X)
        compare(testCase.email, "ann@example.comx")
        verify(!testCase.callError)
        // The error line fades out.
        tryVerify(() => !findChild(nameField, "errorLine").visible)
        compare(nameField.borderColor, Qt.color("transparent"))
    }

    function test_errorLineFades() {
        const line = findChild(nameField, "errorLine")
        testCase.callError = true
        verify(line.visible) // at once, fading in
        tryCompare(line, "opacity", 1)
        testCase.callError = false
        // Still on screen while it fades, then gone.
        verify(line.visible)
        verify(line.opacity > 0)
        tryVerify(() => !line.visible)
        compare(line.opacity, 0)
    }

    function test_ownerDecidesWhatTheFieldShows_data() {
        return [
            { tag: "owner takes the edit", policy: "takes", typed: "abcx1", shown: "abcx1" },
            { tag: "owner refuses the edit", policy: "refuses", typed: "abcx1", shown: "abc" },
            { tag: "owner changes the edit", policy: "upper-cases", typed: "abcx1", shown: "ABCX1" },
            { tag: "owner keeps part of it", policy: "keeps digits", typed: "abcx1", shown: "1" },
        ]
    }

    function test_ownerDecidesWhatTheFieldShows(data) {
        testCase.policy = data.policy
        testCase.focusedField = "owned"
        tryVerify(() => ownedField.input.activeFocus)
        ownedField.input.cursorPosition = ownedField.input.text.length
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_1)
        compare(ownedField.input.text, data.shown)
        compare(ownedField.text, data.shown)
        verify(ownedField.input.cursorPosition <= data.shown.length)
        // The owner's later changes still reach the field.
        testCase.ownedText = "42"
        compare(ownedField.input.text, "42")
    }

    function test_focusFollowsTheForm() {
        mouseClick(nameField.input)
        compare(testCase.focusedField, "name")
        mouseClick(emailField.input)
        compare(testCase.focusedField, "email")
        verify(emailField.input.activeFocus)
        testCase.focusedField = "note"
        tryVerify(() => noteField.input.activeFocus)
        // Return, the keyboard's Done, leaves no field focused.
        keyClick(Qt.Key_Return)
        compare(testCase.focusedField, null)
        verify(!noteField.input.activeFocus)
    }

    function test_tabMovesFromFieldToField_data() {
        return [
            { tag: "Tab from the first field", start: "name", key: Qt.Key_Tab, modifiers: Qt.NoModifier, next: "email" },
            { tag: "Tab from the second field", start: "email", key: Qt.Key_Tab, modifiers: Qt.NoModifier, next: "note" },
            { tag: "Tab past the banners", start: "note", key: Qt.Key_Tab, modifiers: Qt.NoModifier, next: "owned" },
            { tag: "Shift+Tab", start: "note", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, next: "email" },
            { tag: "Shift+Tab to the first field", start: "email", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, next: "name" },
            // Back from the first field: the header button before it.
            { tag: "Shift+Tab from the first field", start: "name", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, next: "button" },
        ]
    }
    function test_tabMovesFromFieldToField(data) {
        const fields = { name: nameField, email: emailField, note: noteField, owned: ownedField }
        const button = createTemporaryObject(headerButton, testCase, { x: 300, y: 0 })
        verify(button)
        testCase.focusedField = data.start
        tryVerify(() => fields[data.start].input.activeFocus)
        keyClick(data.key, data.modifiers)
        if (data.next === "button") {
            tryVerify(() => button.activeFocus)
            compare(testCase.focusedField, null)
            return
        }
        tryVerify(() => fields[data.next].input.activeFocus)
        compare(testCase.focusedField, data.next)
        verify(!button.activeFocus)
        // The field with active focus has the violet border; the one it left none.
        compare(String(findChild(fields[data.next], "capsule").border.color), String(Assets.violet4663FF))
        compare(findChild(fields[data.start], "capsule").border.color.a, 0)
    }

    function test_returnInTheLastFieldSubmits() {
        submissions.clear()
        testCase.focusedField = "name"
        tryVerify(() => nameField.input.activeFocus)
        keyClick(Qt.Key_Return)
        compare(submissions.count, 0)
        compare(testCase.focusedField, null)
        testCase.focusedField = "owned"
        tryVerify(() => ownedField.input.activeFocus)
        keyClick(Qt.Key_Return)
        compare(submissions.count, 1)
        keyClick(Qt.Key_Enter)
        compare(submissions.count, 2)
    }

    function test_clearButton() {
        const clear = findChild(emailField, "clearButton")
        compare(clear.Accessible.name, "Clear text")
        compare(clear.opacity, 0) // holds text but has no focus
        testCase.focusedField = "email"
        tryCompare(clear, "opacity", 1)
        testCase.callError = true
        mouseClick(clear)
        compare(testCase.email, "")
        verify(!testCase.callError)
        tryCompare(clear, "opacity", 0)
        compare(testCase.focusedField, "email")
    }

    function test_placeholderIsShownAsItStands() {
        const placeholder = findChild(nameField, "placeholder")
        verify(placeholder.visible)
        compare(placeholder.text, "Enter the name")
        compare(findChild(nameField, "title").text, "Client name")
    }

    function test_tenThousandCharacters() {
        const longText = "x".repeat(10000)
        testCase.clientName = longText
        compare(nameField.input.text.length, 10000)
        testCase.focusedField = "name"
        tryVerify(() => nameField.input.activeFocus)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Y)
        compare(testCase.clientName.length, 10001)
        // One line whatever its length, once an earlier error line has faded out.
        tryVerify(() => nameField.height < 80, 5000, "height " + nameField.height)
    }
}
