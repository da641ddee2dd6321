pragma ComponentBehavior: Bound
import QtQuick

// What the message popup and the loading spinner share: while the owner's flag
// `isPresented` is true, one instance of `overlay` lies over the whole parent, made by the
// presenter's own `host` root.host. Each showing makes a new instance, so it starts hidden
// and plays its showing animation. Clearing the flag removes the instance with a short fade
// and shrink. The instance asks to be closed through finish(item); only the current
// instance of a current showing is heard, so a late timer of an earlier showing never
// closes a later one. While it goes, nothing in it takes input.
Item {
    id: root

    property bool isPresented: false
    property Component overlay
    required property Loader host
    readonly property QtObject current: root.host ? root.host.item : null

    // The overlay asks the owner to clear its flag.
    signal isPresentedEdited(bool value)

    function finish(item: QtObject) {
        if (item !== null && item === root.host.item && root.isPresented && !removal.running)
            root.isPresentedEdited(false)
    }

    function present() {
        removal.stop()
        root.host.sourceComponent = null
        root.host.opacity = 1
        root.host.scale = 1
        root.host.sourceComponent = root.overlay
    }

    anchors.fill: parent
    z: 1
    visible: root.host.item !== null
    // Going, it takes nothing: the screen under it takes the next click.
    enabled: !removal.running

    onIsPresentedChanged: {
        if (root.isPresented)
            root.present()
        else if (root.host.item !== null)
            removal.restart()
    }
    Component.onCompleted: {
        if (root.isPresented)
            root.present()
    }

    SequentialAnimation {
        id: removal
        ParallelAnimation {
            NumberAnimation { target: root.host; property: "opacity"; to: 0; duration: 200; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root.host; property: "scale"; to: 0.8; duration: 200; easing.type: Easing.InOutQuad }
        }
        onFinished: root.host.sourceComponent = null
    }
}
