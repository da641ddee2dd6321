import QtQuick
import Quorvel.Components

// While a long operation runs: a light blue tint over the parent and a frosted card with
// a spinner. It takes no taps of its own and stays until the owner clears its flag.
OverlayLayer {
    id: root

    host: host
    overlay: viewComponent

    Component {
        id: viewComponent
        LoadingView {}
    }

    Loader {
        id: host
        anchors.fill: parent
    }
}
