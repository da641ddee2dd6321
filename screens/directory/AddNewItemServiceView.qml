pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Directory
import Quorvel.Services

// The item-or-service form: the name, the price per unit and its currency, the quantity,
// the discount by type and the tax, and the main button that stores the line. When
// editing, the header also offers to delete the line. The view model holds every value
// and decides; this screen only shows them and forwards the controls.
FocusScope {
    id: root
    objectName: "AddNewItemServiceView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.backAction()
    }

    required property AddNewItemServiceViewModel viewModel
    // Which text field has the keyboard: "name", "price", "quantity", "discount", "tax" or
    // none.
    property var focusedField: null

    readonly property string discountTitle: root.viewModel.discountType === "Percentage"
                                            ? qsTr("Discount (%)")
                                            : qsTr("Discount (%1)").arg(root.viewModel.currency)

    // The page's white ground, under everything else on it.
    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    // The header: back, the title, and delete while editing.
    Item {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 48 + 4

        CircleButton {
            objectName: "backButton"
            icon.source: Assets.property1Arrow
            icon.color: "black"
            Accessible.name: qsTr("Back")
            onClicked: root.goBack()
        }
        HeaderTitle {
            objectName: "screenTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (48 - height) / 2
            text: qsTr(root.viewModel.title)
        }
        CircleButton {
            objectName: "deleteButton"
            visible: root.viewModel.isEditing
            anchors.right: parent.right
            icon.source: Assets.property1Trash
            icon.color: Assets.redDF0101
            Accessible.name: qsTr("Delete")
            onClicked: root.viewModel.isShowDeleteAlert = true
        }
    }

    Flickable {
        id: form
        objectName: "form"
        WheelScroll.enabled: true
        anchors.top: header.bottom
        anchors.bottom: mainButton.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        contentWidth: width
        contentHeight: fields.height + 24 + 8
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: root.focusedField = null

        Column {
            id: fields
            x: 4
            y: 24
            width: form.width - 8
            spacing: 12

            Text {
                objectName: "subtitle1"
                bottomPadding: 4
                text: qsTr(root.viewModel.subtitle1)
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
            }
            CustomTextField {
                objectName: "nameField"
                width: parent.width
                focused: root.focusedField
                equals: "name"
                title: root.viewModel.nameFieldTitle
                isRequired: true
                text: root.viewModel.name
                callError: root.viewModel.nameError
                onFocusedEdited: value => root.focusedField = value
                onTextEdited: value => root.viewModel.name = value
                onCallErrorEdited: value => root.viewModel.nameError = value
            }
            Text {
                objectName: "subtitle2"
                bottomPadding: 4
                text: qsTr(root.viewModel.subtitle2)
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
            }
            CustomTextField {
                objectName: "priceField"
                width: parent.width
                focused: root.focusedField
                equals: "price"
                title: qsTr("Price per unit (%1)").arg(root.viewModel.currency)
                isRequired: true
                keyboardType: Qt.ImhFormattedNumbersOnly
                text: root.viewModel.price
                callError: root.viewModel.priceError
                onFocusedEdited: value => root.focusedField = value
                onTextEdited: value => root.viewModel.price = value
                onCallErrorEdited: value => root.viewModel.priceError = value
            }
            DisclosureButton {
                objectName: "currencyRow"
                width: parent.width
                title: qsTr("Currency")
                text: root.viewModel.currency
                onClicked: {
                    root.focusedField = null
                    root.viewModel.sholdShowCurrencyPicker = true
                }
            }
            CustomTextField {
                objectName: "quantityField"
                width: parent.width
                focused: root.focusedField
                equals: "quantity"
                title: qsTr("Quantity of unit")
                keyboardType: Qt.ImhFormattedNumbersOnly
                text: root.viewModel.quantity
                onFocusedEdited: value => root.focusedField = value
                onTextEdited: value => root.viewModel.quantity = value
            }
            DiscountButton {
                id: discountButton
                objectName: "discountTypeButton"
                width: parent.width
                text: qsTr(root.viewModel.discountType)
                isPopoverShown: root.viewModel.isDiscountPopShow
                onClicked: {
                    root.focusedField = null
                    root.viewModel.isDiscountPopShow = !root.viewModel.isDiscountPopShow
                }
            }
            CustomTextField {
                objectName: "discountField"
                visible: root.viewModel.discountType !== "None"
                width: parent.width
                focused: root.focusedField
                equals: "discount"
                title: root.discountTitle
                keyboardType: Qt.ImhFormattedNumbersOnly
                text: root.viewModel.discount
                onFocusedEdited: value => root.focusedField = value
                onTextEdited: value => root.viewModel.discount = value
            }
            CustomTextField {
                objectName: "taxField"
                width: parent.width
                focused: root.focusedField
                equals: "tax"
                submits: true
                onSubmitted: if (mainButton.enabled) mainButton.clicked()
                title: qsTr("Tax (%)")
                keyboardType: Qt.ImhFormattedNumbersOnly
                text: root.viewModel.tax
                onFocusedEdited: value => root.focusedField = value
                onTextEdited: value => root.viewModel.tax = value
            }
        }
    }

    MainButton {
        id: mainButton
        objectName: "mainButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 8
        text: qsTr(root.viewModel.buttonTitle)
        onClicked: {
            root.focusedField = null
            root.viewModel.submit()
        }
    }

    // One row of the discount-type menu: its text, and a tick on the current type (violet
    // for the two that carry a discount).
    component DiscountChoice: T.AbstractButton {
        id: choice
        required property string modelData
        readonly property bool isCurrent: choice.modelData === root.viewModel.discountType
        // The menu opens with active focus on the current type.
        checked: choice.isCurrent

        objectName: "discountChoice_" + choice.modelData
        height: 44
        Accessible.role: Accessible.MenuItem
        Accessible.name: qsTr(choice.modelData)
        Accessible.checked: choice.isCurrent
        onClicked: {
            root.viewModel.discountType = choice.modelData
            root.viewModel.isDiscountPopShow = false
        }

        background: Rectangle {
            color: choice.pressed ? Assets.grayF5F5F5 : "transparent"

            FocusFrame {
                control: choice
                radius: 10
            }
        }
        contentItem: Item {
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(choice.modelData)
                    font.family: Styling.fontFamily
                    font.pixelSize: 17
                    color: "black"
                }
                Image {
                    objectName: "tick"
                    visible: choice.isCurrent && choice.modelData === "None"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    sourceSize.width: 24
                    sourceSize.height: 24
                    source: Assets.property1Tick
                }
                TemplateImage {
                    objectName: "tintedTick"
                    visible: choice.isCurrent && choice.modelData !== "None"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    source: Assets.property1Tick
                    color: Assets.violet4663FF
                }
            }
        }
    }

    // The discount types, under the discount row's trailing edge.
    OverlayMenu {
        id: discountMenu
        objectName: "discountMenu"
        parent: discountButton.sourceRow
        shown: root.viewModel.isDiscountPopShow
        onShownEdited: value => root.viewModel.isDiscountPopShow = value
        x: parent ? parent.width - width : 0
        y: parent ? parent.height + 4 : 0
        width: 200
        padding: 0
        topPadding: 6
        bottomPadding: 6

        background: Rectangle {
            radius: 12
            color: "white"
            border.width: 1
            border.color: Assets.grayF5F5F5
            CardShadow {
                anchors.fill: parent
                radius: 12
                z: -1
            }
        }

        Repeater {
            model: root.viewModel.discountTypeChoices
            DiscountChoice {}
        }
    }

    // The currency sheet, nearly the height of the screen.
    OverlaySheet {
        objectName: "currencySheet"
        shown: root.viewModel.sholdShowCurrencyPicker
        onShownEdited: value => root.viewModel.sholdShowCurrencyPicker = value
        topGap: 40
        radius: 12
        roundsBottom: true

        CurrencyPickerView {
            objectName: "currencyPicker"
            anchors.fill: parent
            currency: root.viewModel.currency
            onCurrencyEdited: value => root.viewModel.currency = value
            onDismissRequested: root.viewModel.sholdShowCurrencyPicker = false
        }
    }

    OverlayAlert {
        objectName: "deleteAlert"
        shown: root.viewModel.isShowDeleteAlert
        onShownEdited: value => root.viewModel.isShowDeleteAlert = value
        title: qsTr(root.viewModel.deleteAlertTitle)
        message: qsTr(root.viewModel.deleteAlertMassage)
                 + (root.viewModel.deleteNote ? " " + root.viewModel.deleteNote : "")
        buttons: [
            AlertButton { name: "alertCancel"; role: AlertButton.Cancel; text: qsTr("Cancel") },
            AlertButton {
                name: "alertAction"
                role: AlertButton.Destructive
                text: qsTr("Delete")
                onTriggered: root.viewModel.confirmDelete()
            }
        ]
    }
    OverlayAlert {
        objectName: "leaveAlert"
        shown: root.viewModel.showLeaveWithoutSavingAlert
        onShownEdited: value => root.viewModel.showLeaveWithoutSavingAlert = value
        title: qsTr("Save before leaving?")
        message: qsTr(root.viewModel.alertLeavewithoutSavingMessage)
        buttons: [
            AlertButton {
                name: "alertCancel"
                role: AlertButton.Cancel
                text: qsTr("Leave")
                onTriggered: root.viewModel.leave()
            },
            // Return saves: it never throws away what was typed.
            AlertButton {
                name: "alertAction"
                role: AlertButton.Destructive
                isDefault: true
                text: qsTr("Save")
                onTriggered: root.viewModel.submit()
            }
        ]
    }
    OverlayAlert {
        objectName: "failureAlert"
        shown: root.viewModel.showErrorAlert
        onShownEdited: value => root.viewModel.showErrorAlert = value
        alert: root.viewModel.alert
        buttons: [
            AlertButton { name: "alertCancel"; role: AlertButton.Cancel; text: qsTr("Cancel") }
        ]
    }
}
