pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// The bare hit area of a custom tab-bar item: the screen's content item, unchanged by the
// press state.
T.AbstractButton {
    id: root

    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: Item {}
}
