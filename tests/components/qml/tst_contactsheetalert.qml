import QtQuick
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "ContactSheetAlert"
    width: 375
    height: 667
    when: windowShown
    visible: true

    Rectangle {
        anchors.fill: parent
        color: "white"
        MainHeader { width: parent.width }
    }

    ContactSheetAlert { id: alert }

    function test_mailNotAvailable() {
        // The test runs without a mail program.
        ContactSheet.presentSupportMail()
        verify(!ContactSheet.isContactsShown)
        tryCompare(alert, "opened", true)
        compare(findChild(alert.contentItem, "alertTitle").text, "Mail not available")
        verify(findChild(alert.contentItem, "alertMessage").text.indexOf("support@quorvel.example") > 0)
        verify(findChild(alert.contentItem, "setUpButton").visible)
        tryVerify(() => !alert.enter || !alert.enter.running, 5000, "the alert is still coming in")
        grabImage(testCase).save(testSupport.artifactsDir + "/mail-not-available.png")
        mouseClick(findChild(alert.contentItem, "cancelButton"))
        tryCompare(alert, "visible", false)
        verify(!ContactSheet.isAlertShown)

        // The next request asks again.
        ContactSheet.presentMailComposer(new ArrayBuffer(4), "Invoice.pdf", "client@example.com", () => fail("no result expected"))
        tryCompare(alert, "opened", true)
        mouseClick(findChild(alert.contentItem, "cancelButton"))
        tryCompare(alert, "visible", false)
    }
}
