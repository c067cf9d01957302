import QtQuick
import Quintel
import Korvanta.UIKit
import Korvanta.Style.Tokens
import Korvanta.Components

// The selected face camera's preview with the status it reports. Where several hold at once the
// first of the list wins: access denied, turned off, no camera, capture error.
Item {
    id: root

    enum Status {
        None,
        AccessDenied,
        Disabled,
        NoCamera,
        CaptureError
    }

    property color backgroundColor: DesignTokens.colorBackgroundPanelBase
    property real radius: DesignTokens.sizeRadiusMedium
    property bool show: true
    // The camera preview whose report the status reads (null: no status); the one shown here.
    property QtObject preview: cameraPreview

    readonly property int status: statusOf(preview)
    readonly property bool statusIsError: status === CameraDevicePreview.Status.AccessDenied
                                          || status === CameraDevicePreview.Status.CaptureError
    readonly property string statusText: {
        switch (status) {
        case CameraDevicePreview.Status.AccessDenied:
            return I18n.dTr("infomessage", "tr_camera_access_denied_title")
        case CameraDevicePreview.Status.Disabled:
            return I18n.dTr("device", "tr_camera_disabled")
        case CameraDevicePreview.Status.NoCamera:
            return I18n.dTr("device", "tr_no_camera_available")
        case CameraDevicePreview.Status.CaptureError:
            return I18n.dTr("infomessage", "tr_camera_error_title")
        }
        return ""
    }

    function statusOf(report) {
        if (!report)
            return CameraDevicePreview.Status.None
        if (report.cameraAccessDenied)
            return CameraDevicePreview.Status.AccessDenied
        if (report.cameraDisabled)
            return CameraDevicePreview.Status.Disabled
        if (report.noCameraAttached)
            return CameraDevicePreview.Status.NoCamera
        if (report.captureError || report.invalidFrameSize)
            return CameraDevicePreview.Status.CaptureError
        return CameraDevicePreview.Status.None
    }

    visible: show
    activeFocusOnTab: false

    Rectangle {
        id: background
        objectName: "cameraDevicePreviewBackground"
        anchors.fill: parent
        radius: root.radius
        color: root.backgroundColor
    }

    CameraPreview {
        id: cameraPreview
        objectName: "cameraDevicePreviewCamera"
        anchors.fill: parent
        activeFocusOnTab: false
        device: typeof app !== "undefined" && app && app.video ? app.video.selectedFaceVideoCameraCaptureDevice : null
        respectBandwidthSavingMode: true
        radius: root.radius
        visible: root.show
    }

    // Keeps the preview apart from a panel of the same colour.
    ContrastBorder {
        objectName: "cameraDevicePreviewContrastBorder"
        anchors.fill: parent
        radius: root.radius
    }

    Text {
        id: statusLabel
        objectName: "cameraDevicePreviewStatus"
        // Below the preview's centre, where its busy indicator or camera-off icon shows.
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: DesignTokens.sizeIconXLarge / 2 + DesignTokens.sizeSpacingXSmall
        width: Math.max(0, parent.width - 2 * DesignTokens.sizeSpacingMedium)
        visible: root.status !== CameraDevicePreview.Status.None
        text: root.statusText
        color: root.statusIsError ? DesignTokens.colorFontFeedbackDanger : DesignTokens.colorFontSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
