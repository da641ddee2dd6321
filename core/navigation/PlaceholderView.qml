import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel.Navigation
import Quorvel.Services

// A stand-in for a screen that is still to be built: its title, a back control and the
// screens the real one leads to, so every route can be walked.
Page {
    id: page
    objectName: "PlaceholderView:" + title

    property var arguments: ({})
    property var links: []

    // The real tab shell, onboarding and first profile form have no back control.
    readonly property bool hasBackControl: !(title === "TabBarView" || title === "OnboardingView"
                                             || (title === "BusinessProfileView"
                                                 && page.arguments.stateView === "createing"))
    readonly property bool aboveTabShell: {
        const ids = Coordinator.pathIds
        const first = ids.indexOf(Coordinator.tabBarViewId)
        return first >= 0 && first < ids.length - 1 && ids[ids.length - 1] === page.title
    }

    // The back control's action; the desktop Back asks the top screen for it too.
    function goBack() {
        if (page.hasBackControl)
            Coordinator.pop()
    }

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: Assets.grayF5F5F5 }
            GradientStop { position: 0.4; color: "white" }
        }
    }

    font.family: Styling.fontFamily

    header: ToolBar {
        background: null
        topPadding: 12
        bottomPadding: 4
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            ToolButton {
                objectName: "backControl"
                visible: page.hasBackControl
                icon.source: Assets.property1Arrow
                icon.color: "black"
                icon.width: 24
                icon.height: 24
                Accessible.name: qsTr("Back")
                onClicked: page.goBack()
            }
            Label {
                text: page.title
                font.family: Styling.fontFamily
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 12

            Label {
                Layout.fillWidth: true
                Layout.margins: 16
                wrapMode: Text.Wrap
                color: Assets.black767676
                font.family: Styling.fontFamily
                font.pixelSize: 15
                text: {
                    const keys = Object.keys(page.arguments || {})
                    const shown = keys.map(key => key + ": " + page.arguments[key]).join(", ")
                    return qsTr("This screen is still to come.")
                           + (shown.length > 0 ? "\n" + shown : "")
                }
            }

            Repeater {
                model: page.links
                delegate: Button {
                    required property var modelData
                    objectName: "link:" + modelData.id
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    // "&" would mark a mnemonic.
                    text: modelData.label.replace(/&/g, "&&") + "\n" + modelData.id
                    font.family: Styling.fontFamily
                    onClicked: {
                        if (modelData.setsFlag.length > 0)
                            AppStorage.setFlag(modelData.setsFlag, true)
                        Coordinator.push(modelData.id, modelData.arguments)
                    }
                }
            }

            Button {
                objectName: "popToTabBar"
                visible: page.aboveTabShell
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: qsTr("Back to the tab shell")
                font.family: Styling.fontFamily
                onClicked: Coordinator.popTo(Coordinator.tabBarViewId)
            }
        }
    }
}
