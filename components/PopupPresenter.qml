pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// A short confirmation over a screen ("Invoice sent!"): while the owner's flag is true, a
// frosted card with a vector animation above the message lies over the window. It closes
// by itself when the animation has played once, or earlier on any tap, Escape, Return or the
// desktop Back, and then asks the owner to clear its flag through isPresentedEdited(false).
// The animation is the file `animationName` among the application's animations. Each
// showing makes a new card (`current`), so it plays its showing animation; once the card
// starts to fade, the screen takes the next click.
OverlayBase {
    id: root

    property bool isPresented: false
    property string message: ""
    property string animationName: ""
    property PopupView current: null

    signal isPresentedEdited(bool value)

    // The card asks to be closed once it has faded; only the current card of a current
    // showing is heard, so a late timer of an earlier showing never closes a later one.
    function finish(card: PopupView) {
        if (card !== null && card === root.current && root.isPresented)
            root.isPresentedEdited(false)
    }

    shown: root.isPresented
    onShownEdited: value => root.isPresentedEdited(value)
    escapeDismisses: false
    onEscapePressed: {
        if (root.current)
            root.current.dismiss()
    }
    onEnterPressed: {
        if (root.current)
            root.current.dismiss()
    }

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
        onItemAdded: (index, item) => root.current = item as PopupView
        onItemRemoved: (index, item) => {
            if (root.current === item)
                root.current = null
        }
        delegate: PopupView {
            id: view
            message: root.message
            animationName: root.animationName
            // However it was sent away, the overlay is going from the start of the fade.
            onIsVisibleChanged: {
                if (!view.isVisible && view === root.current)
                    root.isGoing = true
            }
            onTap: root.finish(view)
        }
    }
}
