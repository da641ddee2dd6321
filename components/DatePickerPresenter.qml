import QtQuick
import Quorvel.Components

// The date card over a screen: while the owner's flag is true, a dimmed backdrop and a
// white card with a wheel date picker lie over the parent. Turning the wheels asks for each
// new date through selectedDateEdited(); a tap on the backdrop fades the card out and,
// 0.2 s later, asks the owner to clear its flag through isPresentedEdited(false).
OverlayLayer {
    id: root

    property date selectedDate: new Date()

    signal selectedDateEdited(date value)

    host: host
    overlay: popupComponent

    Component {
        id: popupComponent
        DatePickerPopup {}
    }

    Loader {
        id: host
        anchors.fill: parent
        onLoaded: {
            const popup = host.item as DatePickerPopup
            if (!popup)
                return
            popup.selectedDate = Qt.binding(() => root.selectedDate)
            popup.selectedDateEdited.connect(value => root.selectedDateEdited(value))
            popup.tap.connect(() => root.finish(popup))
        }
    }
}
