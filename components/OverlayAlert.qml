pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// The alert of every screen: a card in the middle of the window with a title, a message and
// its buttons side by side, in the order given. A failure alert takes the view model's
// AlertModel (`alert`) and one "OK"; a confirmation lists its cancel button first. Any
// button closes it (the owner's flag cleared through shownEdited(false)) and then does its
// action; Escape only closes it; Return and keypad Enter press the default button. A press
// outside and the desktop Back do nothing: the alert waits for its answer.
OverlayBase {
    id: root

    property string title: ""
    property string message: ""
    // A view model's AlertModel gives both texts, looked up for translation.
    property var alert: null
    property list<AlertButton> buttons
    // The thin rules between the buttons.
    property bool separatesButtons: true

    readonly property string shownTitle: root.alert ? qsTr(root.alert.title) : root.title
    readonly property string shownMessage: root.alert ? qsTr(root.alert.subtitle) : root.message

    readonly property var shownButtons: {
        const list = []
        for (let i = 0; i < root.buttons.length; ++i) {
            if (root.buttons[i].shown)
                list.push(root.buttons[i])
        }
        return list
    }
    readonly property AlertButton defaultButton: {
        const list = root.shownButtons
        let cancel = null
        for (let i = 0; i < list.length; ++i) {
            if (list[i].isDefault)
                return list[i]
            if (cancel === null && list[i].role === AlertButton.Cancel)
                cancel = list[i]
        }
        return cancel ?? (list.length > 0 ? list[0] : null)
    }

    component ButtonSlot: Row {
        id: slot
        required property int at
        readonly property AlertButton button: slot.at < root.shownButtons.length ? root.shownButtons[slot.at] : null
        visible: slot.button !== null
        height: 44

        Rectangle {
            visible: root.separatesButtons && slot.at > 0
            width: 1
            height: parent.height
            color: Assets.greyC5C5C6
        }
        AlertAction {
            objectName: slot.button ? slot.button.name : ""
            width: (root.availableWidth - (root.separatesButtons ? root.shownButtons.length - 1 : 0))
                   / Math.max(1, root.shownButtons.length)
            height: parent.height
            text: slot.button ? slot.button.text : ""
            emphasised: slot.button ? slot.button.emphasised : false
            destructive: slot.button ? slot.button.role === AlertButton.Destructive : false
            Accessible.name: text
            onClicked: {
                if (slot.button)
                    root.press(slot.button)
            }
        }
    }

    function press(button: AlertButton) {
        root.dismiss()
        button.triggered()
    }

    anchors.centerIn: parent
    width: Math.min(270, (parent ? parent.width : 318) - 48)
    motion: OverlayBase.Fade
    backDismisses: false
    onEnterPressed: {
        if (root.defaultButton)
            root.press(root.defaultButton)
    }

    background: Rectangle {
        objectName: "alertCard"
        radius: 14
        color: Qt.rgba(0.96, 0.96, 0.97, 0.98)
    }

    Column {
        width: root.availableWidth

        Column {
            width: parent.width
            padding: 16
            spacing: 4

            Text {
                objectName: "alertTitle"
                width: parent.width - 32
                text: root.shownTitle
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 17
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "alertMessage"
                width: parent.width - 32
                visible: text.length > 0
                text: root.shownMessage
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.pixelSize: 13
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 12
                elide: Text.ElideRight
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Assets.greyC5C5C6
        }

        Row {
            width: parent.width
            height: 44

            // Up to three buttons, each in a place of its own, so none is remade while it
            // is pressed.
            ButtonSlot { at: 0 }
            ButtonSlot { at: 1 }
            ButtonSlot { at: 2 }
        }
    }
}
