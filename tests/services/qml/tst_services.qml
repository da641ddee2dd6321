import QtQuick
import QtTest
import Quorvel.Services

Item {
    width: 200
    height: 200

    Image {
        id: icon
        source: Assets.icon
        width: 100
        height: 100
    }

    TestCase {
        name: "Services"
        when: windowShown

        function test_imagesLoad() {
            tryCompare(icon, "status", Image.Ready)
            const images = [Assets.property1Plus, Assets.pushIcon, Assets.discountArrow,
                            Assets.onboard1, Assets.logoImage]
            for (const url of images)
                verify(String(url).startsWith("qrc:/images/"), String(url))
        }

        function test_settingIcons() {
            compare(Assets.settingIcon("profile"), Assets.property1Profile)
            compare(Assets.settingIcon("privacy"), Assets.property1Policy)
            compare(String(Assets.settingIcon("Privacy")), "")
        }

        function test_styling() {
            compare(Styling.displayDate(new Date(2025, 2, 5, 12, 0)), "5 Mar, 2025")
            compare(Styling.fontFamily, "Rethink Sans")
            verify(Styling.displayName.length > 0)
        }
    }
}
