import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The live picture of one camera, screen or window, from a capture of its own at a low frame
// rate. The device reaches the capture after a short random delay, so that a page of previews
// does not start all its captures at once; the picture fades in once its frames fit the output.
VideoElement {
    id: root

    property var device: null
    property int fps: 2
    property int maxFrameSize: Math.min(width * 2, 480)
    property color radiusOverlayColor: DesignTokens.colorBackgroundBase

    readonly property alias capture: capture
    readonly property bool capturing: capture.status === CaptureDeviceBase.Capturing
    readonly property alias startTimer: startTimer

    objectName: "videoDevicePreview"
    backgroundColor: DesignTokens.colorBackgroundInfobox
    videoBackgroundColor: DesignTokens.colorBackgroundInfobox
    source: capture
    videoLoader.active: capturing
    showVideoOutput: scaling.readyToShow

    onDeviceChanged: {
        capture.device = null
        startTimer.interval = MathHelper.getRndInteger(200, 400)
        startTimer.restart()
    }
    Component.onCompleted: {
        startTimer.interval = MathHelper.getRndInteger(200, 400)
        startTimer.start()
    }

    Timer {
        id: startTimer
        onTriggered: capture.device = root.device
    }

    VideoCapture {
        id: capture
        fps: root.fps
        maxFrameSize: Qt.size(root.maxFrameSize, root.maxFrameSize)
        preferredResolution: Qt.size(320, 240)
    }

    VideoCaptureScalingHelper {
        id: scaling
        videoCapture: capture
        videoOutput: root.videoOutput
    }

    BusyIndicator {
        objectName: "videoDevicePreviewBusy"
        parent: root.topLayer
        anchors.centerIn: parent
        size: DesignTokens.sizeIconMedium
        visible: !root.capturing
        Accessible.name: I18n.dTr("device", "tr_waiting_for_device")
    }

    RadiusOverlay {
        parent: root.topLayer
        anchors.fill: parent
        color: root.radiusOverlayColor
        radius: root.radius
    }

    ContrastBorder {
        parent: root.topLayer
        anchors.fill: parent
        radius: root.radius
        border.color: DesignTokens.colorIconHint
        opacity: 0.4
    }
}
