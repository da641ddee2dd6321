pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components

// A row of a list that opens or chooses what it shows (a client, an item or service, a
// document, a client of the reports): the whole row is one button, its look its content's,
// with the focus frame round its 32-point rounded shape while the keyboard is on it. The
// screen names it (Accessible.name).
T.AbstractButton {
    id: root

    padding: 0
    Accessible.role: Accessible.Button

    FocusFrame {
        control: root
        radius: 32
    }
}
