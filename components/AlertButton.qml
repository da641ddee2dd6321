import QtQml

// One button of an alert, as a screen gives it: its text, its role and what it does. The
// cancel button is drawn bold, a destructive one red; the alert lays them out side by side
// in the order given, and closes before `triggered()`.
QtObject {
    enum Role { Cancel, Default, Destructive }

    property string text: ""
    property int role: AlertButton.Default
    // Bold: the cancel button unless said otherwise.
    property bool emphasised: role === AlertButton.Cancel
    // Return and keypad Enter press it; without one, the cancel button, or the first.
    property bool isDefault: false
    // The object name of the button drawn for it, for tests and the accessibility tree.
    property string name: ""
    property bool shown: true

    signal triggered()
}
