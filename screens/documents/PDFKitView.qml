pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Pdf
import Quorvel.Documents
import Quorvel.Components
import Quorvel.Services

// A PDF file shown page after page in one continuous column at 0.6 of its size, each page
// centred on the grey screen background; with withScroll the user can scroll, and zoom with
// Ctrl and the wheel. The file is opened once, when the view is made. A file that cannot be
// opened shows what is wrong.
Item {
    id: root

    property url url
    property bool withScroll: true
    // Set when the file is not there at all: a file that does not open says it cannot be read.
    property bool isFileMissing: false
    readonly property int pageCount: document.pageCount
    readonly property bool isOpened: document.status === PdfDocument.Ready
    // Neither open nor on its way: missing, empty or no PDF at all; no location at all is a
    // missing PDF too.
    readonly property bool hasFailed: !root.isOpened && (String(root.url).length === 0
                                      || (document.status !== PdfDocument.Loading
                                          && document.status !== PdfDocument.Null))
    readonly property real pageScale: 0.6

    Rectangle {
        anchors.fill: parent
        color: Assets.grayF5F5F5
    }

    PdfDocument {
        id: document
        // Opened once: a later change of url is not followed.
        Component.onCompleted: document.source = root.url
    }

    ListView {
        id: pages
        objectName: "pdfPages"
        WheelScroll.enabled: true

        // Pixels per PDF point.
        property real renderScale: root.pageScale
        readonly property real minScale: 0.3
        readonly property real maxScale: 4
        // The widest page as drawn; the column is never narrower than the view.
        readonly property real widestPage: (root.isOpened ? document.maxPageWidth : 0) * renderScale

        function zoom(factor) {
            pages.renderScale = Math.min(pages.maxScale,
                                         Math.max(pages.minScale, pages.renderScale * factor))
        }

        anchors.fill: parent
        visible: root.isOpened
        interactive: root.withScroll
        clip: true
        model: root.isOpened ? document.pageCount : 0
        spacing: 6
        topMargin: 6
        bottomMargin: 6
        contentWidth: Math.max(width, widestPage + 12)
        flickableDirection: contentWidth > width ? Flickable.HorizontalAndVerticalFlick
                                                 : Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar { visible: root.withScroll }
        Controls.ScrollBar.horizontal: Controls.ScrollBar {
            visible: root.withScroll && pages.contentWidth > pages.width
        }

        delegate: Item {
            id: holder
            required property int index
            readonly property size pointSize: document.pagePointSize(holder.index)

            width: pages.contentWidth
            height: holder.pointSize.height * pages.renderScale

            Rectangle {
                id: paper
                objectName: "page_" + holder.index
                x: Math.round((holder.width - width) / 2)
                width: holder.pointSize.width * pages.renderScale
                height: holder.height
                color: "white"

                // Each page is drawn on a worker from the file itself, like the thumbnails:
                // the image reader's own PDF drawing shares this view's document and crashes
                // when the view goes while a page is being drawn.
                PDFPageImage {
                    anchors.fill: parent
                    url: root.url
                    pageNumber: holder.index
                    radius: 0
                }
            }
        }

        WheelHandler {
            enabled: root.withScroll
            acceptedModifiers: Qt.ControlModifier
            target: null
            onWheel: event => pages.zoom(event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)
        }
    }

    Text {
        objectName: "pdfProblem"
        anchors.centerIn: parent
        width: parent.width - 64
        visible: root.hasFailed
        text: root.isFileMissing ? qsTr("PDF not found") : qsTr("PDF cannot be read")
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 16
        color: Assets.black767676
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
