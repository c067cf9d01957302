import QtQuick

// The numbered windows on every screen while the share menu offers screens. They load 200 ms
// after they are to show, so that opening the menu does not stutter, and only with several
// screens to tell apart.
Loader {
    id: root

    property int highlightIndex: -1
    property bool load: false
    property bool show: false
    readonly property bool isAllowedToLoad: internal.video ? (!!internal.video.multiScreenCaptureSupported
                                                              && internal.video.screenCaptureDeviceCount > 1)
                                                           : false

    objectName: "screenIndexInfoLoader"
    active: isAllowedToLoad && load && internal.delayPassed
    sourceComponent: Component {
        ScreenIndexInfoItem {
            highlightIndex: root.highlightIndex
            show: root.show
        }
    }

    QtObject {
        id: internal
        readonly property var video: typeof app !== "undefined" && app ? app.video : null
        readonly property bool wanted: root.isAllowedToLoad && root.load
        property bool delayPassed: false
        onWantedChanged: {
            if (!wanted)
                delayPassed = false
        }
    }

    Timer {
        interval: 200
        running: internal.wanted && root.show && !internal.delayPassed
        onTriggered: internal.delayPassed = true
    }
}
