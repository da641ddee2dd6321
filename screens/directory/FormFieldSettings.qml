import QtQuick
import Quorvel.Directory

// One text row of a form: its caption, placeholder, whether it is required, its keyboard,
// the view model property holding its text, the property of its required-field flag (none
// for a row that never shows the error) and the focus value standing for it.
QtObject {
    property string title: ""
    property string placeholder: ""
    property bool isRequired: false
    property int keyboardType: Qt.ImhNone
    property string textKey: ""
    property string errorKey: ""
    property var equals
}
