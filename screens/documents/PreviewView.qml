pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Navigation
import Quorvel.Services

// One saved invoice or estimate: the first page of its PDF, and under it the client, the
// date line, the total, an invoice's paid capsule, "Send invoice" and the actions (share,
// edit, convert an estimate, delete). Back returns to the tab shell.
FocusScope {
    id: root
    objectName: "PreviewView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        root.viewModel.goBack()
    }

    required property PreviewViewModel viewModel
    readonly property bool isInvoice: root.viewModel.isInvoice

    function choosePaid(paid: bool) {
        // Shown at once; the store's answer follows.
        root.viewModel.isPaid = paid
        root.viewModel.updatePaidStatus(paid)
    }

    implicitWidth: 390
    implicitHeight: 844

    Rectangle {
        anchors.fill: parent
        color: Assets.grayF5F5F5
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "previewHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: header.implicitHeight + 12
            color: "white"
            z: 1

            Item {
                id: header
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 4
                implicitHeight: back.implicitHeight

                CircleButton {
                    id: back
                    objectName: "backButton"
                    anchors.left: parent.left
                    icon.source: Assets.property1Arrow
                    icon.color: "black"
                    Accessible.name: qsTr("Back")
                    onClicked: root.goBack()
                }
                HeaderTitle {
                    objectName: "previewTitle"
                    anchors.centerIn: parent
                    sideRoom: Math.max(back.width, fullscreenLink.width) + 8
                    text: root.isInvoice ? qsTr("Invoice") : qsTr("Estimate")
                }
                LinkButton {
                    id: fullscreenLink
                    objectName: "fullscreenLink"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Preview")
                    onClicked: root.viewModel.openFullscreen()
                }
            }
        }

        Item {
            id: reader
            Layout.fillWidth: true
            Layout.fillHeight: true

            PDFPageView {
                id: thumbnail
                objectName: "thumbnail"
                x: 16
                y: 16
                width: reader.width - 32
                height: (reader.width - 32) * 1.414
                url: root.viewModel.pdfFilePath
                pageNumber: 0
            }
        }
    }

    // A soft shadow above the panel.
    Rectangle {
        anchors.left: panel.left
        anchors.right: panel.right
        anchors.bottom: panel.top
        anchors.bottomMargin: -16
        height: 24
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.08) }
        }
    }

    Item {
        id: panel
        objectName: "bottomPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: content.implicitHeight + 24 + 30

        RoundedCorners {
            anchors.fill: parent
            radius: 16
            corners: topLeft | topRight
            color: "white"
        }

        ColumnLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 24
            spacing: 12

            RowLayout {
                objectName: "infoRow"
                Layout.fillWidth: true
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2

                    Text {
                        objectName: "clientName"
                        Layout.fillWidth: true
                        text: root.viewModel.clientName
                        textFormat: Text.PlainText
                        font.family: Styling.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 16
                        color: "black"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "dateLine"
                        Layout.fillWidth: true
                        text: root.viewModel.dueDateText
                        font.family: Styling.fontFamily
                        font.pixelSize: 12
                        color: Assets.black767676
                        elide: Text.ElideRight
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.maximumWidth: content.width * 0.55
                    spacing: 4

                    Text {
                        objectName: "totalText"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: content.width * 0.55
                        text: root.viewModel.totalText
                        font.family: Styling.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 16
                        color: "black"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    Controls.AbstractButton {
                        id: paidCapsule
                        objectName: "paidCapsule"
                        visible: root.isInvoice
                        Layout.alignment: Qt.AlignHCenter
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 8
                        bottomPadding: 8
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: root.viewModel.isPaid ? qsTr("Paid") : qsTr("Unpaid")
                        Accessible.description: qsTr("Payment status")
                        onClicked: paidMenu.open()

                        FocusFrame {
                            control: paidCapsule
                        }

                        contentItem: Row {
                            spacing: 2

                            Text {
                                objectName: "paidText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.viewModel.isPaid ? qsTr("Paid") : qsTr("Unpaid")
                                font.family: Styling.fontFamily
                                font.pixelSize: 12
                                color: "black"
                            }
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                sourceSize.width: 24
                                sourceSize.height: 24
                                source: Assets.discountArrow
                            }
                        }

                        background: Rectangle {
                            objectName: "paidBackground"
                            radius: height / 2
                            color: root.viewModel.isPaid ? Assets.greenB4F5C4 : Assets.blueDAE0FF
                            Behavior on color {
                                ColorAnimation { duration: 350 }
                            }
                        }

                        OverlayMenu {
                            id: paidMenu
                            objectName: "paidMenu"
                            parent: paidCapsule
                            y: paidCapsule.height + 4
                            x: paidCapsule.width - width

                            InvoiceViewCellMenuItem {
                                objectName: "unpaidEntry"
                                text: qsTr("Unpaid")
                                isMarked: !root.viewModel.isPaid
                                tintsMark: false
                                onTriggered: root.choosePaid(false)
                            }
                            InvoiceViewCellMenuItem {
                                objectName: "paidEntry"
                                text: qsTr("Paid")
                                isMarked: root.viewModel.isPaid
                                tintsMark: true
                                onTriggered: root.choosePaid(true)
                            }
                        }
                    }
                }
            }

            MainButton {
                objectName: "sendButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: root.isInvoice ? qsTr("Send invoice") : qsTr("Send estimate")
                onClicked: root.viewModel.sendInvoice()
            }

            RowLayout {
                objectName: "actionRow"
                Layout.fillWidth: true
                spacing: 0

                CircleButton {
                    id: share
                    objectName: "shareButton"
                    title: qsTr("Share")
                    icon.source: Assets.property1Share
                    icon.color: "black"
                    Accessible.name: qsTr("Share")
                    onClicked: {
                        if (root.viewModel.canShare())
                            shareMenu.open()
                    }

                    OverlayMenu {
                        id: shareMenu
                        objectName: "shareMenu"
                        parent: share
                        y: -height - 8
                        width: 220

                        InvoiceViewCellMenuItem {
                            objectName: "saveCopyEntry"
                            text: qsTr("Save a copy…")
                            onTriggered: root.saveCopy()
                        }
                        InvoiceViewCellMenuItem {
                            objectName: "openViewerEntry"
                            text: qsTr("Open in PDF viewer")
                            onTriggered: root.viewModel.openInViewer()
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                CircleButton {
                    objectName: "editButton"
                    title: qsTr("Edit")
                    icon.source: Assets.property1Edit
                    icon.color: "black"
                    Accessible.name: qsTr("Edit")
                    onClicked: root.viewModel.openEdit()
                }
                Item { Layout.fillWidth: true }
                CircleButton {
                    objectName: "convertButton"
                    visible: !root.isInvoice
                    title: qsTr("Convert")
                    icon.source: Assets.property1Invoices
                    icon.color: "black"
                    Accessible.name: qsTr("Convert")
                    onClicked: root.viewModel.openConvert()
                }
                Item {
                    visible: !root.isInvoice
                    Layout.fillWidth: true
                }
                CircleButton {
                    objectName: "deleteButton"
                    title: qsTr("Delete")
                    icon.source: Assets.property1Trash
                    icon.color: Assets.redDF0101
                    Accessible.name: qsTr("Delete")
                    onClicked: root.viewModel.isShowDeleteAlert = true
                }
            }
        }
    }

    // Qt's own Quick file dialog lists folders through the folder list module; without it,
    // the copy goes to the documents folder under its own name.
    function saveCopy() {
        if (root.viewModel.fileDialogAvailable())
            saveDialog.start(FileLocations.documentsFolder(), root)
        else
            root.viewModel.saveCopyToDocuments()
    }
    FileChooserDialog {
        id: saveDialog
        objectName: "saveCopyDialog"
        saveMode: true
        title: qsTr("Save a copy")
        fileName: root.viewModel.copyFileName
        nameFilters: ["*.pdf"]
        onFileChosen: file => root.viewModel.saveCopy(file)
    }

    OverlayAlert {
        objectName: "previewAlert"
        shown: root.viewModel.shouldShowError
        onShownEdited: value => root.viewModel.shouldShowError = value
        alert: root.viewModel.alert
        buttons: [
            AlertButton { name: "alertOK"; role: AlertButton.Cancel; text: qsTr("OK") }
        ]
    }

    // Before a copy replaces a file (or a link) at the chosen name; Return cancels.
    OverlayAlert {
        objectName: "replaceConfirmation"
        shown: root.viewModel.isShowReplaceAlert
        onShownEdited: value => root.viewModel.isShowReplaceAlert = value
        title: qsTr("Replace “%1”?").arg(root.viewModel.replaceFileName)
        message: qsTr("A file with this name already exists in that folder. Replacing it overwrites what it holds.")
        buttons: [
            AlertButton {
                name: "alertCancel"
                role: AlertButton.Cancel
                emphasised: false
                text: qsTr("Cancel")
                onTriggered: root.viewModel.cancelReplace()
            },
            AlertButton {
                name: "alertReplace"
                role: AlertButton.Destructive
                emphasised: true
                text: qsTr("Replace")
                onTriggered: root.viewModel.confirmReplace()
            }
        ]
    }

    OverlayAlert {
        objectName: "deleteConfirmation"
        shown: root.viewModel.isShowDeleteAlert
        onShownEdited: value => root.viewModel.isShowDeleteAlert = value
        title: root.isInvoice ? qsTr("Delete invoice?") : qsTr("Delete estimate?")
        message: root.isInvoice
                 ? qsTr("This invoice will be removed from your documents. This cannot be undone.")
                 : qsTr("This estimate will be removed from your documents. This cannot be undone.")
        // Return cancels: the confirmation destroys something.
        buttons: [
            AlertButton {
                name: "alertCancel"
                role: AlertButton.Cancel
                emphasised: false
                text: qsTr("Cancel")
            },
            AlertButton {
                name: "alertConfirm"
                role: AlertButton.Destructive
                emphasised: true
                text: qsTr("Delete")
                onTriggered: root.viewModel.confirmDelete()
            }
        ]
    }
}
