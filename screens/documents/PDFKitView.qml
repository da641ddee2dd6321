pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Pdf
import Quorvel.Services

// A PDF file shown page after page in one continuous column at 0.6 of its size, on the grey
// screen background; with withScroll the user can scroll and zoom. The file is opened once,
// when the view is made. A file that cannot be opened shows what is wrong.
Item {
    id: root

    property url url
    property bool withScroll: true
    readonly property int pageCount: document.pageCount
    readonly property bool isOpened: document.status === PdfDocument.Ready
    // Neither open nor on its way: missing, empty or no PDF at all.
    readonly property bool hasFailed: !root.isOpened && document.status !== PdfDocument.Loading
                                      && document.status !== PdfDocument.Null
    readonly property real pageScale: 0.6

    Rectangle {
        anchors.fill: parent
        color: Assets.grayF5F5F5
    }

    PdfDocument {
        id: document
        // Opened once: a later change of url is not followed.
        Component.onCompleted: document.source = root.url
        // Opening moves the view to the first page at full size; the pages show at 0.6.
        onStatusChanged: {
            if (document.status === PdfDocument.Ready)
                Qt.callLater(function () { pages.renderScale = root.pageScale })
        }
    }

    PdfMultiPageView {
        id: pages
        objectName: "pdfPages"
        anchors.fill: parent
        visible: root.isOpened
        enabled: root.withScroll
        document: document
        renderScale: root.pageScale
    }

    Text {
        objectName: "pdfProblem"
        anchors.centerIn: parent
        width: parent.width - 64
        visible: root.hasFailed
        text: qsTr("PDF not found")
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 16
        color: Assets.black767676
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
