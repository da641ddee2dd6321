pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components

// The bare hit area of a custom tab-bar item: the screen's content item, unchanged by the
// press state; taps count inside the capsule over the item's bounds only.
T.AbstractButton {
    id: root

    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: Item {}
    containmentMask: hitArea

    CapsuleMask {
        id: hitArea
        objectName: "hitArea"
        anchors.fill: parent
    }
}
