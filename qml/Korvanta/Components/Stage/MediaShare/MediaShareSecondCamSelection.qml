import QtQuick
import Korvanta.UIKit

// The page of cameras to share as a presentation.
VideoDeviceSelectionLoader {
    id: root

    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property var __settings: typeof app !== "undefined" && app ? app.settings : null

    objectName: "mediaShareSecondCamSelection"
    model: __video ? __video.cameraDeviceProxyModel : null
    gridItemWidthSetting: __settings ? __settings.layoutGridItemWidthSecondCamShareMenu : null
    layoutSetting: __settings ? __settings.layoutTypeSecondCamShareMenu : null
    viewType: VideoDeviceSelection.SecondCamera
    previewFps: 24
    title: I18n.dTr("mediashare", "tr_share_second_camera")
    description: I18n.dTr("mediashare", "tr_share_second_camera_description")

    Connections {
        target: root.__video
        ignoreUnknownSignals: true
        function onSecondCameraCaptureSupportedChanged() {
            if (root.active && !root.__video.secondCameraCaptureSupported)
                root.goBack()
        }
    }
}
