pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// The date card over a screen: while the owner's flag is true, a dimmed backdrop and a
// white card with a wheel date picker lie over the whole window. Turning the wheels asks
// for each new date through selectedDateEdited(); a tap on the backdrop, Escape, Return or
// the desktop Back fades the card out and, 0.2 s later, asks the owner to clear its flag
// through isPresentedEdited(false). Nothing behind it takes a click or turns with the
// wheel; once the card starts to fade, nothing in it does, and the screen takes the next
// click (a tap on the date meanwhile brings the card back, see present()). Each showing
// makes a new card (`current`), so it plays its showing animation; the owner clearing the
// flag removes it with a short fade and shrink.
OverlayBase {
    id: root

    property bool isPresented: false
    property date selectedDate: new Date()

    signal selectedDateEdited(date value)
    signal isPresentedEdited(bool value)

    property DatePickerPopup current: null

    function dismissCard() {
        if (root.current && root.current.isVisible)
            root.current.dismiss()
    }
    // Opened again before its popup had gone (the owner raised the flag as it faded out): the
    // card it still holds springs back in, as a new one would.
    onAboutToShow: {
        if (root.current && !root.current.isVisible)
            root.current.comeBack()
    }
    // What opens the card calls this as it raises the flag: while the card fades (the flag is
    // still up), it comes back instead of going, with active focus.
    function present() {
        if (!root.isPresented || !root.current || root.current.isVisible || !root.opened)
            return
        root.current.comeBack()
        root.isGoing = false
        root.restoredFocusItem = null
        root.takeFocus()
        root.contentItem.forceActiveFocus()
    }

    shown: root.isPresented
    // The card asks for the flag itself, once it has faded.
    onShownEdited: value => root.isPresentedEdited(value)
    escapeDismisses: false
    onEscapePressed: root.dismissCard()
    onEnterPressed: root.dismissCard()

    // The backdrop is the card's own, drawn over the whole window.
    shade: "transparent"
    dim: false
    motion: OverlayBase.Shrink
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    background: null

    Repeater {
        id: cards
        model: root.visible ? 1 : 0
        onItemAdded: (index, item) => root.current = item as DatePickerPopup
        onItemRemoved: (index, item) => {
            if (root.current === item)
                root.current = null
        }
        delegate: DatePickerPopup {
            id: card
            width: root.availableWidth
            height: root.availableHeight
            selectedDate: root.selectedDate
            onSelectedDateEdited: value => root.selectedDateEdited(value)
            // However it was sent away, the overlay is going from the start of the fade.
            onIsVisibleChanged: {
                if (!card.isVisible && card === root.current)
                    root.isGoing = true
            }
            onTap: {
                if (card === root.current && root.isPresented)
                    root.isPresentedEdited(false)
            }
        }
    }
}
