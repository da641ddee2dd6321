pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Services
import Quorvel.Documents

// The editor of an invoice or estimate: number, dates, currency and free text, the sender
// and the client, the lines, and the pull-up panel with discount, tax, subtotal, total and
// the create button. All state lives in the view model.
Controls.Page {
    id: root
    objectName: "CreateInvoiceView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        Coordinator.pop()
    }

    required property CreateInvoiceViewModel viewModel
    // The text field holding the keyboard: "invoiceNumber", "freeField", "discount", "tax".
    property var focusedField: null
    readonly property alias currencySheet: currencySheet

    readonly property string viewType: root.viewModel.viewType
    readonly property bool isEstimateText: root.viewType === "editEstimate"
                                           || root.viewType === "createEstimate"
    readonly property var titles: ({
        editInvoice: "Edit Invoice",
        editEstimate: "Edit Estimate",
        convertEstimateToInvoice: "Convert Estimate",
        createInvoice: "New Invoice",
        createEstimate: "New Estimate"
    })

    background: Rectangle { color: "white" }
    font.family: Styling.fontFamily

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        // Header.
        Item {
            id: header
            width: parent.width
            height: 48 + 12
            z: 1

            CircleButton {
                objectName: "backButton"
                y: 12
                icon.source: Assets.property1Arrow
                icon.color: "black"
                Accessible.name: qsTr("Back")
                onClicked: root.goBack()
            }
            HeaderTitle {
                objectName: "screenTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12 + (48 - height) / 2
                text: qsTr(root.titles[root.viewType] || "")
            }
        }

        Flickable {
            id: form
            objectName: "form"
            WheelScroll.enabled: true
            // A field that takes active focus shows above the panel.
            FocusReveal.bottomInset: root.viewModel.bottomHeight
            anchors.top: header.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: width
            contentHeight: formColumn.height + 24 + root.viewModel.bottomHeight + 8
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: formColumn
                y: 24
                width: form.width
                spacing: 0

                SectionTitle {
                    text: qsTr(root.isEstimateText ? "Estimate info" : "Invoice info")
                }
                Item { width: 1; height: 16 }
                Column {
                    width: parent.width
                    spacing: 12

                    CustomTextField {
                        objectName: "invoiceNumberField"
                        width: parent.width
                        focused: root.focusedField
                        equals: "invoiceNumber"
                        title: root.isEstimateText ? "Estimate number" : "Invoice number"
                        keyboardType: Qt.ImhDigitsOnly
                        text: root.viewModel.invoiceNumber
                        onTextEdited: value => root.viewModel.invoiceNumber = value
                        onFocusedEdited: value => root.focusedField = value
                    }
                    Row {
                        width: parent.width
                        spacing: 12

                        DisclosureButton {
                            objectName: "invoiceDateRow"
                            width: root.viewModel.isInvoice ? (parent.width - 12) / 2 : parent.width
                            title: root.isEstimateText ? "Estimate date" : "Invoice date"
                            text: Styling.displayDate(root.viewModel.invoiceDate)
                            onClicked: {
                                root.viewModel.showInvoiceDatePicker = true
                                invoiceDatePicker.present()
                            }
                        }
                        DisclosureButton {
                            objectName: "dueDateRow"
                            visible: root.viewModel.isInvoice
                            width: (parent.width - 12) / 2
                            title: "Due date"
                            text: Styling.displayDate(root.viewModel.dueDate)
                            onClicked: {
                                root.viewModel.showDueDatePicker = true
                                dueDatePicker.present()
                            }
                        }
                    }
                    DisclosureButton {
                        objectName: "currencyRow"
                        width: parent.width
                        title: "Currency"
                        text: root.viewModel.currency
                        onClicked: root.viewModel.sholdShowCurrencyPicker = true
                    }
                    CustomTextField {
                        objectName: "freeFieldField"
                        width: parent.width
                        focused: root.focusedField
                        equals: "freeField"
                        title: "Additional details"
                        text: root.viewModel.freeField
                        onTextEdited: value => root.viewModel.freeField = value
                        onFocusedEdited: value => root.focusedField = value
                    }
                }

                Item { width: 1; height: 32 }
                SectionTitle { text: qsTr("Contact details") }
                Column {
                    width: parent.width
                    spacing: 12

                    DisclosureButton {
                        objectName: "fromRow"
                        width: parent.width
                        title: "From"
                        isRequired: true
                        text: qsTr("Business profile")
                        onClicked: Coordinator.push("BusinessProfileView", { stateView: "editing" })
                    }
                    DisclosureButton {
                        objectName: "billToRow"
                        width: parent.width
                        title: "Bill to"
                        isRequired: true
                        text: root.viewModel.client && root.viewModel.client.clientName.length > 0
                              ? root.viewModel.client.clientName : qsTr("Client")
                        onClicked: root.viewModel.openClientsList()
                    }
                }

                Item { width: 1; height: 32 }
                Text {
                    objectName: "itemInfoTitle"
                    width: parent.width
                    text: "Item info<font color=\"" + Assets.violet4663FF + "\">*</font>"
                    textFormat: Text.StyledText
                    font.family: Styling.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 26
                    color: "black"
                }
                Item { width: 1; height: 16 }
                Column {
                    id: lines
                    width: parent.width
                    spacing: 12

                    move: Transition { NumberAnimation { properties: "y"; duration: 200 } }

                    Repeater {
                        model: root.viewModel.itemServices
                        EditorLineCell {
                            required property int index
                            objectName: "line_" + index
                            width: lines.width
                            onEditRequested: Coordinator.push("AddNewItemServiceView",
                                                              { itemService: itemService })
                            onDeleteRequested: root.viewModel.removeLine(index)
                        }
                    }
                    AddButton {
                        objectName: "addItemButton"
                        width: parent.width
                        text: qsTr("Add item&service")
                        onClicked: root.viewModel.openItemsServicesList()
                    }
                }
            }
        }

        // The pull-up panel: handle, discount and tax with the subtotal, then the total and
        // the create button.
        Column {
            id: bottomPanel
            objectName: "bottomPanel"
            x: -16
            width: parent.width + 32
            anchors.bottom: parent.bottom
            spacing: 0
            z: 2

            onHeightChanged: root.viewModel.bottomHeight = height
            Component.onCompleted: root.viewModel.bottomHeight = height

            Item {
                id: handleStrip
                objectName: "handleStrip"
                width: parent.width
                height: 24
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Discount and tax")
                // The keyboard opens and closes the panel as a tap does.
                activeFocusOnTab: true
                Keys.onSpacePressed: event => handleStrip.toggleByKey(event)
                Keys.onReturnPressed: event => handleStrip.toggleByKey(event)
                Keys.onEnterPressed: event => handleStrip.toggleByKey(event)
                function toggleByKey(event: KeyEvent) {
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        root.viewModel.isPresenterDiskont = !root.viewModel.isPresenterDiskont
                }

                RoundedCorners {
                    x: -1
                    y: -1
                    width: parent.width + 2
                    height: parent.height + 1
                    radius: 26
                    corners: topLeft + topRight
                    color: Assets.grayF5F5F5
                }
                RoundedCorners {
                    anchors.fill: parent
                    radius: 25
                    corners: topLeft + topRight
                    color: "white"
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 6
                    width: 36
                    height: 5
                    radius: 2.5
                    color: Assets.greyC5C5C6

                    FocusFrame {
                        control: handleStrip
                        spread: 5
                    }
                }
                MouseArea {
                    id: stripArea
                    anchors.fill: parent
                    preventStealing: true
                    // The drag is measured in the window, since the strip itself moves
                    // while the panel opens or closes under the pointer.
                    property real startY: 0
                    property bool dragging: false
                    function windowY(mouse) { return mapToItem(null, mouse.x, mouse.y).y }
                    onPressed: mouse => { startY = windowY(mouse); dragging = false }
                    onPositionChanged: mouse => {
                        const moved = windowY(mouse) - startY
                        if (!dragging && Math.abs(moved) >= 10)
                            dragging = true
                        // Pulling up opens the panel, pulling down closes it, from wherever
                        // on the strip the drag began.
                        if (dragging)
                            root.viewModel.isPresenterDiskont = moved < 0
                    }
                    onClicked: {
                        if (!dragging)
                            root.viewModel.isPresenterDiskont = !root.viewModel.isPresenterDiskont
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: panelContent.height * root.panelShare
                color: "white"
                clip: true

                Column {
                    id: panelContent
                    objectName: "discountPanel"
                    x: 16
                    y: (1 - root.panelShare) * 40
                    width: parent.width - 32
                    opacity: root.panelShare
                    visible: root.panelShare > 0
                    spacing: 0

                    Row {
                        width: parent.width
                        spacing: 12

                        CustomTextField {
                            objectName: "discountField"
                            width: (parent.width - 12) / 2
                            focused: root.focusedField
                            equals: "discount"
                            title: "Discount (%)"
                            keyboardType: Qt.ImhFormattedNumbersOnly
                            text: root.viewModel.discount
                            onTextEdited: value => root.viewModel.discount = value
                            onFocusedEdited: value => root.focusedField = value
                        }
                        CustomTextField {
                            objectName: "taxField"
                            width: (parent.width - 12) / 2
                            focused: root.focusedField
                            equals: "tax"
                            submits: true
                            onSubmitted: if (createButton.enabled) createButton.clicked()
                            title: "Tax (%)"
                            keyboardType: Qt.ImhFormattedNumbersOnly
                            text: root.viewModel.tax
                            onTextEdited: value => root.viewModel.tax = value
                            onFocusedEdited: value => root.focusedField = value
                        }
                    }
                    Item { width: 1; height: 16 }
                    AmountRow {
                        label: qsTr("Subtotal")
                        amount: root.viewModel.subtotalText
                        amountName: "subtotalAmount"
                        semiBold: false
                    }
                    Item { width: 1; height: 8 }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Assets.black767676
                        opacity: 0.3
                    }
                    Item { width: 1; height: 16 }
                }
            }

            Rectangle {
                width: parent.width
                height: totals.height
                color: "white"

                Column {
                    id: totals
                    x: 16
                    width: parent.width - 32
                    spacing: 24

                    AmountRow {
                        label: qsTr("Total")
                        amount: root.viewModel.totalText
                        amountName: "totalAmount"
                        semiBold: true
                    }
                    Column {
                        width: parent.width
                        MainButton {
                            id: createButton
                            objectName: "createButton"
                            width: parent.width
                            text: qsTr(root.isEstimateText ? "Create Estimate" : "Create Invoice")
                            onClicked: {
                                root.focusedField = null
                                root.viewModel.validateAndContinue()
                            }
                        }
                        Item { width: 1; height: 8 }
                    }
                }
            }
        }

        ErrorView {
            id: banner
            objectName: "errorBanner"
            width: parent.width
            anchors.bottom: parent.bottom
            z: 3
            text: root.viewModel.errorText
            opacity: root.viewModel.shouldShowErrorView ? 1 : 0
            transform: Translate {
                y: root.viewModel.shouldShowErrorView ? -(Math.max(root.viewModel.bottomHeight, 0) + 16) : 200
                Behavior on y { NumberAnimation { duration: 700; easing.type: Easing.OutQuad } }
            }
            Behavior on opacity { NumberAnimation { duration: 700; easing.type: Easing.OutQuad } }
        }
    }

    // How far the discount panel is out: 0 closed, 1 open (eased in and out).
    property real panelShare: root.viewModel.isPresenterDiskont ? 1 : 0
    Behavior on panelShare { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    component SectionTitle: Text {
        width: parent ? parent.width : 0
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 26
        color: "black"
        elide: Text.ElideRight
    }

    component AmountRow: Item {
        id: amountRow
        property string label
        property string amount
        property string amountName
        property bool semiBold: false
        width: parent ? parent.width : 0
        height: Math.max(labelText.implicitHeight, amountText.implicitHeight)

        Text {
            id: labelText
            text: amountRow.label
            font.family: Styling.fontFamily
            font.weight: amountRow.semiBold ? Font.DemiBold : Font.Normal
            font.pixelSize: amountRow.semiBold ? 20 : 16
            color: "black"
        }
        Text {
            id: amountText
            objectName: amountRow.amountName
            anchors.right: parent.right
            width: Math.min(implicitWidth, amountRow.width - labelText.implicitWidth - 16)
            horizontalAlignment: Text.AlignRight
            text: amountRow.amount
            font.family: Styling.fontFamily
            font.weight: amountRow.semiBold ? Font.DemiBold : Font.Normal
            font.pixelSize: amountRow.semiBold ? 20 : 16
            color: "black"
            elide: Text.ElideMiddle
        }
    }

    // The currency sheet.
    OverlaySheet {
        id: currencySheet
        objectName: "currencySheet"
        shown: root.viewModel.sholdShowCurrencyPicker
        onShownEdited: value => root.viewModel.sholdShowCurrencyPicker = value
        shade: Qt.rgba(0, 0, 0, 0.5)
        topGap: 48

        CurrencyPickerView {
            anchors.fill: parent
            currency: root.viewModel.currency
            onCurrencyEdited: value => root.viewModel.currency = value
            onDismissRequested: root.viewModel.sholdShowCurrencyPicker = false
        }
    }

    DatePickerPresenter {
        id: invoiceDatePicker
        objectName: "invoiceDatePicker"
        isPresented: root.viewModel.showInvoiceDatePicker
        selectedDate: root.viewModel.invoiceDate
        onSelectedDateEdited: value => root.viewModel.invoiceDate = value
        onIsPresentedEdited: value => root.viewModel.showInvoiceDatePicker = value
    }
    DatePickerPresenter {
        id: dueDatePicker
        objectName: "dueDatePicker"
        isPresented: root.viewModel.showDueDatePicker
        selectedDate: root.viewModel.dueDate
        onSelectedDateEdited: value => root.viewModel.dueDate = value
        onIsPresentedEdited: value => root.viewModel.showDueDatePicker = value
    }
}
