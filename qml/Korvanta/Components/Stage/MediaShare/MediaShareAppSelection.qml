import QtQuick
import qtvexo
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The page of application windows. Windows are listed only while the page exists. Before a new
// window is shared with "application sound only", the choice falls back to no sound where the
// process may not share its sound or may mix other processes' sound into it.
VideoDeviceSelectionLoader {
    id: root

    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property var __settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property QtObject __audioCapture: typeof app !== "undefined" && app && app.audio
                                               ? app.audio.systemAudioCapture : null

    function adjustSoundChoice(device) {
        const capture = __audioCapture
        if (!capture || !device)
            return
        const same = !!__video && __video.selectedApplicationCaptureDevice === device
        capture.typeForApplicationSharing = StageArithmetic.applicationSoundChoice(
                    capture.typeForApplicationSharing,
                    { none: SystemAudioCapture.NoApplication, single: SystemAudioCapture.SingleApplication },
                    same, capture.processIsAllowedToShareAudio(device.index),
                    capture.processMayIncludeSoundFromOtherProcesses(device.index))
    }

    objectName: "mediaShareAppSelection"
    model: __video ? __video.applicationCaptureDeviceProxyModel : null
    gridItemWidthSetting: __settings ? __settings.layoutGridItemWidthAppShareMenu : null
    layoutSetting: __settings ? __settings.layoutTypeAppShareMenu : null
    viewType: VideoDeviceSelection.Application
    title: I18n.dTr("mediashare", "tr_share_application")
    description: I18n.dTr("mediashare", "tr_share_application_description")
    beforeToggle: adjustSoundChoice

    onActiveChanged: {
        if (App.videoDeviceManager)
            App.videoDeviceManager.enableApplicationCaptureDevices = active
    }
    Component.onDestruction: {
        if (active && App.videoDeviceManager)
            App.videoDeviceManager.enableApplicationCaptureDevices = false
    }

    Connections {
        target: root.__video
        ignoreUnknownSignals: true
        function onApplicationCaptureSupportedChanged() {
            if (root.active && !root.__video.applicationCaptureSupported)
                root.goBack()
        }
    }
}
