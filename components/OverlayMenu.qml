pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// The menu of every screen (a document's Paid/Unpaid, the preview's Share, the item form's
// discount types): a white card of entries at the place the screen gives (x, y against its
// `parent`), with no shade. It is modal all the same: a press anywhere outside only closes
// it, and Escape and the desktop Back close it and nothing else; the screen under it stays
// as it was. Up and Down (and Tab) move between the entries, Return and keypad Enter choose
// the one with active focus. Choosing an entry closes the menu.
OverlayBase {
    id: root

    default property alias entries: column.data

    shade: "transparent"
    dim: false
    motion: OverlayBase.Appear
    closesOnPressOutside: true
    arrowsMove: true
    focusEntryOnOpen: true
    // Kept inside the window, as a menu is.
    margins: 0
    padding: 6

    onEnterPressed: {
        const window = root.contentItem.Window.window
        const current = window ? window.activeFocusItem : null
        if (current && root.holds(current) && typeof current.clicked === "function")
            current.clicked()
    }

    background: Item {
        implicitWidth: 200
        CardShadow {
            anchors.fill: parent
            radius: 14
            shadowOpacity: 0.12
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "white"
        }
    }

    // The entries that close the menu when chosen.
    property var closingEntries: []

    contentData: Column {
        id: column
        width: root.availableWidth
        onChildrenChanged: {
            for (let i = 0; i < column.children.length; ++i) {
                const entry = column.children[i]
                entry.width = Qt.binding(() => column.width)
                if (entry.triggered !== undefined && root.closingEntries.indexOf(entry) < 0) {
                    root.closingEntries.push(entry)
                    entry.triggered.connect(root.dismiss)
                }
            }
        }
    }
}
