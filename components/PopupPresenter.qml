import QtQuick
import Quorvel.Components

// A short confirmation over a screen ("Invoice sent!"): while the owner's flag is true, a
// frosted card with a vector animation above the message lies over the parent. It closes
// by itself when the animation has played once, or earlier on any tap, and then asks the
// owner to clear its flag through isPresentedEdited(false). The animation is the file
// `animationName` among the application's animations.
OverlayLayer {
    id: root

    property string message: ""
    property string animationName: ""

    host: host
    overlay: popupComponent

    Component {
        id: popupComponent
        PopupView {}
    }

    Loader {
        id: host
        anchors.fill: parent
        onLoaded: {
            const popup = host.item as PopupView
            if (!popup)
                return
            popup.message = Qt.binding(() => root.message)
            popup.animationName = Qt.binding(() => root.animationName)
            popup.tap.connect(() => root.finish(popup))
        }
    }
}
