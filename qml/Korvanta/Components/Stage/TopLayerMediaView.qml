import QtQuick
import Quintel
import Korvanta.Style

// The shared content over the whole window where there are no extra windows (mobile devices and
// the web build). It counts as an open dialog; a double click or a press-and-hold returns.
Rectangle {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null

    function hide() {
        if (mainWindow)
            mainWindow.displayTopLayerMediaView = false
    }

    objectName: "topLayerMediaView"
    color: mainWindow ? mainWindow.color : "black"

    DialogRefCounter {
        item: root
    }

    // The media view in its windowed form, with name buttons in its selector. It lives in the
    // stage views' module, which builds on this one, so it is loaded by its path.
    // Above the double-click area: the view's selector takes its own clicks, and its pop-out area
    // answers a double click on the medium by returning the view.
    Loader {
        objectName: "topLayerMediaViewContent"
        anchors.fill: parent
        z: 1
        source: "qrc:/qt/qml/Korvanta/Views/Stage/MediaView.qml"
        onLoaded: {
            item.windowedMode = true
            item.displayThumbVideosOnSelector = false
        }
    }

    MouseArea {
        anchors.fill: parent
        pressAndHoldInterval: Style.pressAndHoldInterval
        onDoubleClicked: root.hide()
        onPressAndHold: {
            if (Platform.deviceMobile)
                root.hide()
        }
    }

    Connections {
        target: root.mainWindow ? root.mainWindow.userMediaSelector : null
        ignoreUnknownSignals: true
        function onMediaAvailableChanged() {
            if (!root.mainWindow.userMediaSelector.mediaAvailable)
                root.hide()
        }
    }
}
