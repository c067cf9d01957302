import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A 356 × 200 tile of one device with a capture of its own (2 frames per second, at most
// 320 × 240) and a busy indicator until the capture runs; its look follows selected, hovered,
// currently shared and disabled.
Rectangle {
    id: root

    property var device: null
    property bool selected: false
    property bool hovered: false
    property bool currentlyShared: false
    readonly property alias capture: capture
    readonly property bool loading: !!device && capture.status !== CaptureDeviceBase.Capturing

    objectName: "mediaShareAppPreviewItem"
    implicitWidth: 356
    implicitHeight: 200
    radius: DesignTokens.sizeRadiusSmall
    color: DesignTokens.colorBackgroundInfobox
    opacity: enabled ? 1 : 0.4
    border.width: currentlyShared || selected || hovered ? 3 : 0
    border.color: currentlyShared ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorFeedbackInfoBase

    VideoCapture {
        id: capture
        device: root.device
        fps: 2
        maxFrameSize: Qt.size(320, 240)
        preferredResolution: Qt.size(320, 240)
    }

    // The device's picture, once its capture runs.
    VideoElement {
        id: picture
        objectName: "mediaShareAppPreviewVideo"
        anchors.fill: parent
        anchors.margins: root.border.width
        radius: root.radius
        source: capture
        allowCrop: false
        backgroundColor: "transparent"
        videoBackgroundColor: DesignTokens.colorBackgroundInfobox
        videoLoader.active: !!root.device && !root.loading
    }

    BusyIndicator {
        objectName: "mediaShareAppPreviewBusy"
        anchors.centerIn: parent
        visible: root.loading
        Accessible.name: I18n.dTr("mediashare", "tr_loading_preview")
    }
}
