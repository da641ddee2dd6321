pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Qt.labs.folderlistmodel
import Quorvel.Components
import Quorvel.Services

// The program's own file chooser, a sheet over the whole window so that it reads at any
// window size (Escape and the desktop Back cancel it, Return takes the file): the folder's path with a way up, its folders and the files the filter
// lets through (name, then size and date on a line of their own), and at the bottom the
// name to save under or the filter in use. "Save" writes under the typed name in the
// folder shown; "Open" takes the file tapped. A chooser given a `purpose` starts, the next
// time, in the folder it was left in.
OverlaySheet {
    id: root

    // Saving (a name field and "Save") or opening (a file to tap and "Open").
    property bool saveMode: false
    property string title: ""
    // The folder shown; set it before open().
    property url folder: FileLocations.documentsFolder()
    // The name offered when saving.
    property string fileName: ""
    // The globs of the files listed, e.g. ["*.png", "*.jpg"], and how the filter reads.
    property var nameFilters: []
    property string filterText: ""
    // Under this name the folder left is remembered; none remembers nothing.
    property string purpose: ""

    property url selectedFile: ""
    readonly property string typedName: nameField.text.trim()
    readonly property bool canAccept: root.saveMode ? root.typedName.length > 0
                                                    : String(root.selectedFile).length > 0

    // Saving: the file in the folder shown under the typed name; opening: the file tapped.
    signal fileChosen(url file)
    signal dismissed()

    function start(folder: url) {
        root.folder = root.purpose.length > 0 ? FileLocations.lastFolder(root.purpose, folder)
                                              : folder
        root.selectedFile = ""
        nameField.text = root.fileName
        root.open()
    }
    function openFolder(folder: url) {
        root.folder = folder
        root.selectedFile = ""
        list.positionViewAtBeginning()
    }
    // Going, a second Return (the name field's and the sheet's) takes nothing more.
    function accept() {
        if (!root.canAccept || root.isGoing)
            return
        const file = root.saveMode ? FileLocations.fileIn(root.folder, root.typedName)
                                   : root.selectedFile
        root.close()
        root.fileChosen(file)
    }
    function cancel() {
        if (root.isGoing)
            return
        root.close()
        root.dismissed()
    }

    topGap: 0
    radius: 0
    color: Assets.grayF5F5F5
    shade: "transparent"
    closesOnPressOutside: false
    escapeDismisses: false
    onEscapePressed: root.cancel()
    onEnterPressed: root.accept()
    onClosed: {
        if (root.purpose.length > 0)
            FileLocations.rememberFolder(root.purpose, root.folder)
    }
    onOpened: {
        if (root.saveMode) {
            nameField.forceActiveFocus()
            // The name without ".pdf" chosen, ready to be typed over.
            const dot = nameField.text.lastIndexOf(".")
            nameField.select(0, dot > 0 ? dot : nameField.text.length)
        } else {
            list.forceActiveFocus()
        }
    }

    // A text action of the bars (Cancel, Save or Open, Up): a flat button with the focus ring
    // round it while the keyboard is on it.
    component BarButton: Controls.Button {
        id: barButton
        flat: true
        font.family: Styling.fontFamily

        FocusRing {
            control: barButton
            radius: 8
        }
    }

    Item {
        anchors.fill: parent

        // The bar: Cancel, the title, the main action.
        Rectangle {
            id: bar
            width: parent.width
            height: 52
            color: "white"

            BarButton {
                id: cancelButton
                objectName: "chooserCancel"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                font.pixelSize: 17
                onClicked: root.cancel()
            }
            Text {
                objectName: "chooserTitle"
                anchors.left: cancelButton.right
                anchors.right: acceptButton.left
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                textFormat: Text.PlainText
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 17
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                color: "black"
            }
            BarButton {
                id: acceptButton
                objectName: "chooserAccept"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                enabled: root.canAccept
                text: root.saveMode ? qsTr("Save") : qsTr("Open")
                font.weight: Font.DemiBold
                font.pixelSize: 17
                onClicked: root.accept()
            }
        }

        // Where we are, and the way up.
        Rectangle {
            id: pathRow
            anchors.top: bar.bottom
            width: parent.width
            height: 44
            color: Assets.grayF5F5F5

            BarButton {
                id: upButton
                objectName: "chooserUp"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2039 " + qsTr("Up")
                font.pixelSize: 15
                enabled: String(FileLocations.parentFolder(root.folder)) !== String(root.folder)
                Accessible.name: qsTr("Up")
                onClicked: root.openFolder(FileLocations.parentFolder(root.folder))
            }
            Text {
                objectName: "chooserPath"
                anchors.left: upButton.right
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: FileLocations.displayPath(root.folder)
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.family: Styling.fontFamily
                font.pixelSize: 15
                color: Assets.black767676
            }
        }

        ListView {
            id: list
            objectName: "chooserList"
            anchors.top: pathRow.bottom
            anchors.bottom: footer.top
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            model: FolderListModel {
                folder: root.folder
                nameFilters: root.nameFilters
                caseSensitive: false
                showDirsFirst: true
                showDotAndDotDot: false
                showHidden: false
                sortCaseSensitive: false
            }

            delegate: Rectangle {
                id: entry
                required property int index
                required property string fileName
                required property url fileUrl
                required property bool fileIsDir
                required property var fileSize
                required property date fileModified
                readonly property bool chosen: !entry.fileIsDir
                                              && String(root.selectedFile) === String(entry.fileUrl)
                objectName: "entry:" + entry.fileName
                width: ListView.view.width
                height: 56
                color: entry.chosen ? Qt.rgba(0.0, 0.48, 1.0, 0.12) : "white"
                // The keyboard reaches each entry: Space taps it, Return opens a folder or
                // takes the file, as a double tap does.
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.fileName
                Accessible.selected: entry.chosen
                Keys.onSpacePressed: event => {
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        entry.tap()
                }
                Keys.onReturnPressed: event => entry.returnPressed(event)
                Keys.onEnterPressed: event => entry.returnPressed(event)
                function tap() {
                    if (entry.fileIsDir)
                        root.openFolder(entry.fileUrl)
                    else if (root.saveMode)
                        nameField.text = entry.fileName
                    else
                        root.selectedFile = entry.fileUrl
                }
                function returnPressed(event: KeyEvent) {
                    event.accepted = true
                    if (event.isAutoRepeat)
                        return
                    entry.tap()
                    if (!entry.fileIsDir && !root.saveMode)
                        root.accept()
                }

                FocusRing {
                    control: entry
                    radius: 0
                }

                Rectangle {
                    id: glyph
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: entry.fileIsDir ? 22 : 28
                    radius: 4
                    color: entry.fileIsDir ? Qt.rgba(0.35, 0.62, 0.95, 1) : "white"
                    border.width: entry.fileIsDir ? 0 : 1.5
                    border.color: Assets.greyC5C5C6
                }
                Column {
                    anchors.left: glyph.right
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        width: parent.width
                        text: entry.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.family: Styling.fontFamily
                        font.pixelSize: 16
                        color: "black"
                    }
                    Text {
                        width: parent.width
                        visible: !entry.fileIsDir
                        text: Qt.locale().formattedDataSize(Number(entry.fileSize), 1,
                                                            Locale.DataSizeSIFormat)
                              + "  \u00b7  "
                              + entry.fileModified.toLocaleDateString(Qt.locale(), Locale.ShortFormat)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Styling.fontFamily
                        font.pixelSize: 13
                        color: Assets.black767676
                    }
                }
                Text {
                    id: chevron
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.fileIsDir ? "\u203a" : ""
                    font.pixelSize: 22
                    color: Assets.greyC5C5C6
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 56
                    anchors.right: parent.right
                    height: 1
                    color: Assets.grayF5F5F5
                }
                TapHandler {
                    onTapped: entry.tap()
                    onDoubleTapped: {
                        if (!entry.fileIsDir && !root.saveMode) {
                            root.selectedFile = entry.fileUrl
                            root.accept()
                        }
                    }
                }
            }

            Text {
                objectName: "chooserEmpty"
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("This folder is empty.")
                font.family: Styling.fontFamily
                font.pixelSize: 15
                color: Assets.black767676
            }
        }

        // Saving: the name to save under. Opening: the filter in use.
        Rectangle {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: footerColumn.implicitHeight + 24
            color: "white"

            Column {
                id: footerColumn
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 6

                Text {
                    text: root.saveMode ? qsTr("Save as") : qsTr("Showing")
                    font.family: Styling.fontFamily
                    font.pixelSize: 13
                    color: Assets.black767676
                }
                Controls.TextField {
                    id: nameField
                    objectName: "chooserName"
                    visible: root.saveMode
                    width: parent.width
                    font.family: Styling.fontFamily
                    font.pixelSize: 16
                    selectByMouse: true
                    Accessible.name: qsTr("File name")
                    onAccepted: root.accept()
                }
                Text {
                    objectName: "chooserFilter"
                    visible: !root.saveMode
                    width: parent.width
                    text: root.filterText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Styling.fontFamily
                    font.pixelSize: 15
                    color: "black"
                }
            }
        }
    }
}
