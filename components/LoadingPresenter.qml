pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// While a long operation runs: a light blue tint over the window and a frosted card with
// a spinner. It takes no input of its own, keys included, and stays until the owner clears
// its flag; each showing makes a new card (`current`) that grows in.
OverlayBase {
    id: root

    property bool isPresented: false
    property LoadingView current: null

    shown: root.isPresented
    escapeDismisses: false
    backDismisses: false

    shade: "transparent"
    dim: false
    motion: OverlayBase.Shrink
    // Shown at once: it comes from the program, not from a click whose burst it must outlast.
    enter: null
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    background: null

    // A new card for each showing, gone once the popup has.
    property int cardCount: 0
    onAboutToShow: {
        root.cardCount = 0
        root.cardCount = 1
    }
    onClosed: root.cardCount = 0

    Repeater {
        model: root.cardCount
        onItemAdded: (index, item) => root.current = item as LoadingView
        onItemRemoved: (index, item) => {
            if (root.current === item)
                root.current = null
        }
        delegate: LoadingView {}
    }
}
