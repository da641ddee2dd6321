import QtQuick
import QtQuick.Dialogs
import Quorvel.Components

// The system's file dialog: native through the platform theme or the desktop portal; where
// there is none, Qt Widgets' file dialog in a window of its own (WindowedFileDialog, in an
// application made a QApplication), and Qt's own Quick dialog in the window otherwise (the
// screen tests, which never asks). The windowed one never asks before replacing a file:
// whoever takes the chosen file asks, once. A dialog given a `purpose` starts, the next
// time, in the folder it was left in. While it is up it counts among the window's
// modal overlays, so the desktop Back cancels it rather than leaving the screen under it.
// When it closes, active focus goes back to the item of the opener that had it, with the
// focus frame when the last input was a key (as an overlay of the kit gives it back).
FileDialog {
    id: root

    // Saving (a name to type) or opening (an existing file to pick).
    property bool saveMode: false
    // Under this name the folder left is remembered; none remembers nothing.
    property string purpose: ""
    // The name offered when saving.
    property string fileName: ""

    // The file accepted: saving, the folder and the name typed; opening, the file picked.
    signal fileChosen(url file)
    signal dismissed()

    fileMode: root.saveMode ? FileDialog.SaveFile : FileDialog.OpenFile
    // Qt's own Quick dialog says "Open" in both modes.
    acceptLabel: root.saveMode ? qsTr("Save") : qsTr("Open")

    property Item returnFocusTo: null

    // `opener` is an item of the window the dialog belongs to. Opened a moment later, so
    // that a menu it was chosen from has given active focus back to its own opener.
    function start(folder: url, opener: Item) {
        root.startFolder = folder
        root.opener = opener
        opening.restart()
    }
    property url startFolder
    property Item opener: null
    Timer {
        id: opening
        interval: 0
        onTriggered: root.openFrom()
    }
    function openFrom() {
        const folder = root.startFolder
        const window = root.opener ? root.opener.Window.window : null
        // Only an item of the opener: not the menu it was chosen from, nor the dialog itself.
        const current = window ? window.activeFocusItem : null
        root.returnFocusTo = root.isOf(root.opener, current) ? current : null
        const start = root.purpose.length > 0 ? FileLocations.lastFolder(root.purpose, folder)
                                              : folder
        const windowed = root.windowedDialog()
        if (windowed) {
            windowed.parentWindow = window
            windowed.title = root.title
            windowed.fileMode = root.saveMode ? 2 : 0 // SaveFile : OpenFile
            windowed.nameFilters = root.nameFilters
            windowed.folder = start
            windowed.open()
            // Qt Widgets' dialog takes the name offered once it is up.
            windowed.currentFile = root.fileName.length > 0 ? FileLocations.fileIn(start, root.fileName)
                                                            : ""
        } else {
            root.parentWindow = window
            root.currentFolder = start
            if (root.fileName.length > 0)
                root.selectedFile = FileLocations.fileIn(root.currentFolder, root.fileName)
            root.open()
        }
        if (window)
            ModalOverlays.watchWindow(window)
        ModalOverlays.add(root)
    }
    // The dialog in a window of its own, made the first time it is needed; null where there
    // is none to be had.
    property var windowed: null
    function windowedDialog(): var {
        if (root.windowed === null && FileLocations.windowedDialogs()) {
            const component = Qt.createComponent("WindowedFileDialog.qml")
            if (component.status === Component.Ready) {
                root.windowed = component.createObject(root)
                root.windowed.accepted.connect(root.windowedAccepted)
                root.windowed.rejected.connect(root.windowedRejected)
                root.windowed.visibleChanged.connect(root.windowedVisibleChanged)
            } else {
                console.warn(component.errorString())
            }
        }
        return root.windowed
    }
    // Read when a dialog's visibility changes (a binding might not have followed yet).
    function isUp(): bool {
        return root.visible || (root.windowed !== null && root.windowed.visible)
    }
    function windowedAccepted() {
        root.chosen(root.windowed.file)
    }
    function windowedRejected() {
        root.left(root.windowed.folder)
    }
    function windowedVisibleChanged() {
        if (!root.isUp())
            ModalOverlays.remove(root)
    }
    // Closes whichever dialog is up, with no answer (neither fileChosen nor dismissed).
    function dismissDialog() {
        if (root.windowed !== null && root.windowed.visible)
            root.windowed.close()
        else
            root.close()
    }
    // The desktop Back, through ModalOverlays.
    function backPressed() {
        if (root.windowed !== null && root.windowed.visible)
            root.windowed.reject()
        else
            root.reject()
    }
    // Untyped: the compiled form of this walk (Qt 6.4) found no item of the opener.
    function isOf(outer, item): bool {
        if (outer === null)
            return false
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }
    // Qt's own Quick dialog may have given active focus back as it closed, with no reason.
    function giveFocusBack() {
        const back = root.returnFocusTo
        root.returnFocusTo = null
        KeyboardFocus.giveFocusBack(back)
    }

    onVisibleChanged: {
        if (!root.isUp())
            ModalOverlays.remove(root)
    }
    onAccepted: root.chosen(FileLocations.acceptedFile(root.selectedFile))
    onRejected: root.left(root.currentFolder)
    function chosen(file: url) {
        if (root.purpose.length > 0)
            FileLocations.rememberFolder(root.purpose, FileLocations.parentFolder(file))
        root.giveFocusBack()
        root.fileChosen(file)
    }
    function left(folder: url) {
        if (root.purpose.length > 0)
            FileLocations.rememberFolder(root.purpose, folder)
        root.giveFocusBack()
        root.dismissed()
    }
}

