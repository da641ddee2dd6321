import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quorvel.Navigation
import Quorvel.Services

// The root of the navigation stack: the application icon while the remote configuration
// is fetched, then the first real screen is pushed over it. Each time it comes on screen
// again (the path has become empty) it routes again.
FocusScope {
    id: root
    objectName: "SplashScreenView"

    readonly property alias viewModel: splashViewModel

    SplashScreenViewModel {
        id: splashViewModel
        coordinator: Coordinator
    }

    Image {
        objectName: "splashIcon"
        anchors.centerIn: parent
        width: 100
        height: 100
        source: Assets.icon
        sourceSize.width: width * Screen.devicePixelRatio
        sourceSize.height: height * Screen.devicePixelRatio
        fillMode: Image.Stretch
        smooth: true
        mipmap: true
    }

    StackView.onActivated: splashViewModel.startRouting()
}
