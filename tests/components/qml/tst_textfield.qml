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

    function init() {
        testCase.focusedField = null
        testCase.callError = false
        testCase.clientName = ""
        testCase.email = "ann@example.com"
        testCase.note = ""
        tryVerify(() => !nameField.input.activeFocus && !emailField.input.activeFocus)
    }

    function test_a_grab() {
        testCase.callError = true
        testCase.focusedField = "note"
        tryVerify(() => noteField.input.activeFocus)
        wait(250) // the error line has faded in
        grabImage(form).save(testSupport.artifactsDir + "/text-fields.png")
    }

    function test_errorRules() {
        testCase.callError = true
        testCase.focusedField = "note"
        // Required and empty, another field focused: red ring and the error line.
        compare(nameField.ringColor, Assets.redDF0101)
        verify(findChild(nameField, "errorLine").visible)
        // Required with text: red ring, no error line.
        compare(emailField.ringColor, Assets.redDF0101)
        verify(!findChild(emailField, "errorLine").visible)
        // Not required: no red ring, no asterisk, no error line.
        compare(noteField.ringColor, Assets.violet4663FF)
        verify(!findChild(noteField, "asterisk").visible)
        verify(!findChild(noteField, "errorLine").visible)
        testCase.focusedField = null
        compare(noteField.ringColor, Qt.color("transparent"))
    }

    function test_focusedRequiredEmptyField() {
        testCase.callError = true
        testCase.focusedField = "name"
        tryVerify(() => nameField.input.activeFocus)
        compare(nameField.ringColor, Assets.violet4663FF)
        verify(findChild(nameField, "errorLine").visible)
    }

    function test_typingClearsTheSharedErrorFlag() {
        testCase.callError = true
        testCase.focusedField = "email"
        tryVerify(() => emailField.input.activeFocus)
        keyClick(Qt.Key_X)
        compare(testCase.email, "ann@example.comx")
        verify(!testCase.callError)
        verify(!findChild(nameField, "errorLine").visible)
        compare(nameField.ringColor, Qt.color("transparent"))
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

    function test_clearButton() {
        const clear = findChild(emailField, "clearButton")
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
        verify(nameField.height < 80)
    }
}
