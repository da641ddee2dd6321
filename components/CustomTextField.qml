pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A titled form field: the border is violet with focus and red for a required field left
// empty once the form shows errors.
//
// The form holds the state (`focused` against `equals`, `text`, `callError`); the field asks
// for changes through focusedEdited(), textEdited() and callErrorEdited(), and any edit asks
// to clear the error. Return and Escape clear the focused field; in the last field
// (`submits`) Return emits submitted() instead.
Item {
    id: root

    property var focused: null
    property var equals
    property string title: ""
    property string placeholder: ""
    property bool isRequired: false
    // Hints for the keyboard: Qt.ImhEmailCharactersOnly, Qt.ImhDialableCharactersOnly,
    // Qt.ImhFormattedNumbersOnly, or Qt.ImhNone for plain text.
    property int keyboardType: Qt.ImhNone
    property string text: ""
    property bool callError: false
    property bool submits: false

    signal focusedEdited(var value)
    signal textEdited(string value)
    signal callErrorEdited(bool value)
    signal submitted()

    readonly property bool hasFocus: root.focused !== null && root.focused !== undefined
                                     && root.focused === root.equals
    readonly property bool showsError: root.isRequired && root.callError && root.text.length === 0
    readonly property color borderColor: root.hasFocus || input.activeFocus ? Assets.violet4663FF
                                                     : (root.callError && root.isRequired ? Assets.redDF0101
                                                                                          : "transparent")
    readonly property alias input: input

    implicitWidth: 343
    implicitHeight: column.implicitHeight
    // Taking focus (Tab or a click) scrolls the form to show the whole field.
    FocusReveal.enabled: true

    onTextChanged: {
        // The input shows the owner's text, whatever was typed into it last.
        if (input.text !== root.text)
            input.text = root.text
        if (root.callError)
            root.callErrorEdited(false)
    }
    // The keyboard focus follows the form's focused field once every field of the form has
    // seen the change, so that a field losing the focus does not answer for the old state.
    onHasFocusChanged: focusFollower.restart()
    Component.onCompleted: focusFollower.restart()

    function returnPressed() {
        if (root.submits)
            root.submitted()
        else
            root.focusedEdited(null)
    }

    Timer {
        id: focusFollower
        interval: 0
        onTriggered: {
            if (root.hasFocus && !input.activeFocus)
                input.forceActiveFocus()
            else if (!root.hasFocus && input.activeFocus)
                input.focus = false
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 2

        Row {
            spacing: 2
            leftPadding: 16

            Text {
                objectName: "title"
                text: qsTr(root.title)
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.black767676
            }
            Text {
                objectName: "asterisk"
                visible: root.isRequired
                text: qsTr("*")
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.violet4663FF
            }
        }

        Item {
            width: column.width
            height: 48

            Rectangle {
                objectName: "capsule"
                anchors.fill: parent
                radius: height / 2
                color: Assets.grayF5F5F5
                border.width: 1
                border.color: root.borderColor
            }

            TextInput {
                id: input
                objectName: "input"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16 + 24
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: "black"
                selectionColor: Qt.rgba(0, 0, 0, 0.2)
                selectedTextColor: "black"
                cursorDelegate: Rectangle {
                    width: 2
                    color: "black"
                    visible: input.cursorVisible
                }
                clip: true
                selectByMouse: true
                inputMethodHints: root.keyboardType | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: {
                    root.textEdited(input.text)
                    // An edit the owner did not take (or took changed) gives way to the
                    // owner's text, the cursor kept where it was as far as it can be.
                    if (input.text !== root.text) {
                        const cursor = input.cursorPosition
                        input.text = root.text
                        input.cursorPosition = Math.min(cursor, input.text.length)
                    }
                }
                onActiveFocusChanged: {
                    if (input.activeFocus) {
                        // Taken by Tab or by the form, typing goes on at the end; a press
                        // on the field has put the cursor where it landed.
                        if (!press.active)
                            input.cursorPosition = input.text.length
                        if (!root.hasFocus)
                            root.focusedEdited(root.equals)
                    } else {
                        input.showStart()
                        if (root.hasFocus)
                            root.focusedEdited(null)
                    }
                }
                // Unfocused, a text longer than the field shows its start.
                function showStart() {
                    if (!input.activeFocus)
                        input.cursorPosition = 0
                }
                onTextChanged: input.showStart()
                PointHandler {
                    id: press
                }
                activeFocusOnTab: true
                Keys.onReturnPressed: root.returnPressed()
                Keys.onEnterPressed: root.returnPressed()
                Keys.onEscapePressed: root.focusedEdited(null)

                Text {
                    objectName: "placeholder"
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: input.text.length === 0
                    text: root.placeholder
                    textFormat: Text.PlainText
                    font: input.font
                    color: Assets.greyC5C5C6
                    elide: Text.ElideRight
                }
            }

            T.AbstractButton {
                id: clearButton
                objectName: "clearButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Clear text")
                enabled: opacity > 0
                opacity: root.hasFocus && root.text.length > 0 ? 1 : 0
                onClicked: root.textEdited("")

                Behavior on opacity {
                    NumberAnimation { duration: 100 }
                }

                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: Assets.violet4663FF
                    }
                    TemplateImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        source: Assets.property1Cross
                        color: "white"
                    }
                }
            }
        }

        Text {
            objectName: "errorLine"
            // Fades in and out; it takes its line while it shows at all.
            visible: root.showsError || opacity > 0
            leftPadding: 16
            text: qsTr("Please fill out this field.")
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: Assets.redDF0101
            opacity: root.showsError ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: 100; easing.type: Easing.Linear }
            }
        }
    }
}
