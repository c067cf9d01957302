import QtQuick
import Korvanta.UIKit

// The page of whole screens; the index window of the hovered screen lights up.
VideoDeviceSelectionLoader {
    id: root

    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property var __settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property int highlightScreenIndex: hoveredDevice ? hoveredDevice.index : -1

    objectName: "mediaShareScreenSelection"
    model: __video ? __video.screenCaptureDeviceProxyModel : null
    gridItemWidthSetting: __settings ? __settings.layoutGridItemWidthScreenShareMenu : null
    layoutSetting: __settings ? __settings.layoutTypeScreenShareMenu : null
    viewType: VideoDeviceSelection.Screen
    title: I18n.dTr("mediashare", "tr_share_screen")
    description: I18n.dTr("mediashare", "tr_share_screen_description")

    Connections {
        target: root.__video
        ignoreUnknownSignals: true
        function onMultiScreenCaptureSupportedChanged() {
            if (root.active && !root.__video.multiScreenCaptureSupported)
                root.goBack()
        }
    }
}
