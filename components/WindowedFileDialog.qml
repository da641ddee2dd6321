import QtQuick
import Qt.labs.platform as Platform

// Qt Labs Platform's file dialog, in a window of its own: the platform's dialog where there
// is one, Qt Widgets' file dialog otherwise (the application is a QApplication), at a
// desktop size whatever the size of the window that opens it. It never asks before
// replacing a file: the owner of the chosen file asks, once.
Platform.FileDialog {
    options: Platform.FileDialog.DontConfirmOverwrite
}
