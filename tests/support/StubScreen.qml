import QtQuick
import QtQuick.Controls
import Quorvel.Navigation

// Stands in for a real screen in tests that drive the navigation alone: the id it was
// pushed as, the arguments it was pushed with, and the back action of a screen.
Page {
    objectName: "StubScreen:" + title
    property var arguments: ({})

    function goBack() {
        Coordinator.pop()
    }
}
