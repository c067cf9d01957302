import QtQuick
import Quintel
import qtvexo
import Korvanta.UIKit

// The camera's background effects. Two filters exist side by side: the simple blur of the capture
// around a centred sharp cut-out (always available) and the segmentation filter, which blurs or
// replaces the background behind the person. The segmentation filter takes over whenever it is
// available; the simple one then stays off, so the two never run together.
QtObject {
    id: root

    enum Blur {
        Off = 0,
        Medium = 1,
        Strong = 2,
        Pixel = 3,
        Full = 4
    }

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings : null
    readonly property QtObject currentRoom: typeof app !== "undefined" && app ? app.currentRoom : null

    readonly property int blurMode: root.appSettings ? root.appSettings.faceVideoBlurMode.value : VideoVirtualBackground.Blur.Off
    readonly property bool backgroundImageEnabled: root.appSettings
        ? root.appSettings.enableFaceVideoBackgroundImage.value === true : false

    readonly property bool legacyBackgroundBlurAvailable: true
    readonly property bool cameraBackgroundBlurAvailable: root.model !== null
    readonly property bool roomEnforcesLegacyBlur: root.currentRoom ? root.currentRoom.enforceLegacyBlur === true : false
    readonly property bool nextGenBackgroundBlurAvailable: root.cameraBackgroundBlurAvailable
        && !root.roomEnforcesLegacyBlur && MLProcessingInfo.mlProcessingAvailable
        && (root.appSettings ? root.appSettings.enableNextGenVirtualBackground.value === true : false)

    // The effects offered to the user, in this order; each entry answers its value and whether it
    // is shown now.
    readonly property ListModel model: ListModel {
        ListElement {
            value: function () { return VideoVirtualBackground.Blur.Off }
            visible: function () { return true }
        }
        ListElement {
            value: function () { return VideoVirtualBackground.Blur.Medium }
            visible: function () { return true }
        }
        ListElement {
            value: function () { return VideoVirtualBackground.Blur.Strong }
            visible: function () { return true }
        }
        ListElement {
            value: function () { return VideoVirtualBackground.Blur.Pixel }
            visible: function () {
                return !Platform.osWasm && !root.nextGenBackgroundBlurAvailable
                    && (root.appSettings ? root.appSettings.experimentalFeatures.value === true : false)
            }
        }
        ListElement {
            value: function () { return VideoVirtualBackground.Blur.Full }
            visible: function () { return Platform.osWasm || root.nextGenBackgroundBlurAvailable }
        }
    }

    function disableAllEffects() {
        if (!root.appSettings)
            return
        root.appSettings.enableFaceVideoBackgroundImage.value = false
        root.appSettings.faceVideoBlurMode.value = VideoVirtualBackground.Blur.Off
    }

    function localizedEffectName(effect) {
        switch (effect) {
        case VideoVirtualBackground.Blur.Off:
            return I18n.dTr("setting", "tr_background_blur_off_title")
        case VideoVirtualBackground.Blur.Medium:
            return I18n.dTr("setting", "tr_background_blur_medium_title")
        case VideoVirtualBackground.Blur.Strong:
            return I18n.dTr("setting", "tr_background_blur_strong_title")
        case VideoVirtualBackground.Blur.Pixel:
            return I18n.dTr("setting", "tr_background_blur_pixel_title")
        case VideoVirtualBackground.Blur.Full:
            return I18n.dTr("setting", "tr_background_blur_full_title")
        default:
            return "<unknown effect>"
        }
    }

    // The simple blur's presets, per platform class.
    readonly property QtObject presets: QtObject {
        readonly property bool highResolutionCapture: App.wasmSettings ? App.wasmSettings.highResolutionCapture : false

        readonly property BackgroundBlurSettingsPreset standard: BackgroundBlurSettingsPreset {
            blurTwice: true; radius: 2; scaleDownFactor: 2; smoothDownscale: true; smoothUpscale: true
        }
        readonly property BackgroundBlurSettingsPreset high: BackgroundBlurSettingsPreset {
            blurTwice: true; radius: 2; scaleDownFactor: 4; smoothDownscale: true; smoothUpscale: true
        }
        readonly property BackgroundBlurSettingsPreset standardMobile: BackgroundBlurSettingsPreset {
            blurTwice: true; radius: 1; scaleDownFactor: 4; smoothDownscale: false; smoothUpscale: true
        }
        readonly property BackgroundBlurSettingsPreset highMobile: BackgroundBlurSettingsPreset {
            blurTwice: true; radius: 1; scaleDownFactor: 8; smoothDownscale: false; smoothUpscale: true
        }
        readonly property BackgroundBlurSettingsPreset pixel: BackgroundBlurSettingsPreset {
            blurTwice: true; radius: 1; scaleDownFactor: 42; smoothDownscale: true; smoothUpscale: false
        }
        readonly property BackgroundBlurSettingsPreset standardWeb: BackgroundBlurSettingsPreset {
            blurTwice: false; radius: 2; scaleDownFactor: root.presets.highResolutionCapture ? 2 : 1
            smoothDownscale: false; smoothUpscale: false
        }
        readonly property BackgroundBlurSettingsPreset highWeb: BackgroundBlurSettingsPreset {
            blurTwice: false; radius: 2; scaleDownFactor: root.presets.highResolutionCapture ? 4 : 2
            smoothDownscale: false; smoothUpscale: false
        }
        readonly property BackgroundBlurSettingsPreset fullWeb: BackgroundBlurSettingsPreset {
            blurTwice: false; radius: 2; scaleDownFactor: root.presets.highResolutionCapture ? 48 : 24
            smoothDownscale: false; smoothUpscale: false
        }
    }

    // "off", "medium", "strong", "pixel", "full" or "" (no preset: a mode this platform's simple
    // blur has no preset for).
    readonly property string legacyBlurState: {
        const mode = root.blurMode
        if (root.nextGenBackgroundBlurAvailable || mode === VideoVirtualBackground.Blur.Off)
            return "off"
        if (mode === VideoVirtualBackground.Blur.Medium)
            return "medium"
        if (mode === VideoVirtualBackground.Blur.Strong)
            return "strong"
        if (mode === VideoVirtualBackground.Blur.Pixel)
            return "pixel"
        if (Platform.osWasm && mode === VideoVirtualBackground.Blur.Full)
            return "full"
        return ""
    }
    readonly property BackgroundBlurSettingsPreset currentPreset: {
        const p = root.presets
        switch (root.legacyBlurState) {
        case "medium":
            return Platform.osWasm ? p.standardWeb : (Platform.deviceMobile ? p.standardMobile : p.standard)
        case "strong":
            return Platform.osWasm ? p.highWeb : (Platform.deviceMobile ? p.highMobile : p.high)
        case "pixel":
            return p.pixel
        case "full":
            return p.fullWeb
        default:
            return null
        }
    }

    // Handed by the video controller to the face camera captures.
    readonly property BackgroundBlurSettings settings: BackgroundBlurSettings {
        enabled: root.legacyBlurState !== "off"
        blurTwice: root.currentPreset ? root.currentPreset.blurTwice : false
        radius: root.currentPreset ? root.currentPreset.radius : 0
        scaleDownFactor: root.currentPreset ? root.currentPreset.scaleDownFactor : 0
        smoothDownscale: root.currentPreset ? root.currentPreset.smoothDownscale : false
        smoothUpscale: root.currentPreset ? root.currentPreset.smoothUpscale : false
        cutoutSizeFactor: root.appSettings ? root.appSettings.faceVideoBlurSize.value : 75
        cutoutXOffset: 50
        cutoutYOffset: 50
    }

    // The segmentation filter's settings; the one in use is handed to the filter manager.
    readonly property MLBackgroundFilterSettings nextGenStandardSettings: MLBackgroundFilterSettings {
        enabled: true
        blurSize: 10
    }
    readonly property MLBackgroundFilterSettings nextGenHighSettings: MLBackgroundFilterSettings {
        enabled: true
        blurSize: 30
    }
    readonly property MLBackgroundFilterSettings nextGenFullSettings: MLBackgroundFilterSettings {
        enabled: true
        blurSize: 60
    }
    readonly property MLBackgroundFilterSettings nextGenBackgroundMattingSettings: MLBackgroundFilterSettings {
        enabled: true
        blurSize: 0
        backgroundImagePath: root.appSettings ? root.appSettings.faceVideoBackgroundMattingImagePath.value : ""
    }

    // "face_video_background_image", "off", "standard", "high", "full", or "" while the
    // segmentation filter is unavailable (or for a mode it has no settings for).
    readonly property string nextGenState: {
        if (!root.nextGenBackgroundBlurAvailable)
            return ""
        if (root.backgroundImageEnabled)
            return "face_video_background_image"
        switch (root.blurMode) {
        case VideoVirtualBackground.Blur.Off:
            return "off"
        case VideoVirtualBackground.Blur.Medium:
            return "standard"
        case VideoVirtualBackground.Blur.Strong:
            return "high"
        case VideoVirtualBackground.Blur.Full:
            return "full"
        default:
            return ""
        }
    }
    readonly property MLBackgroundFilterSettings nextGenSettings: {
        switch (root.nextGenState) {
        case "face_video_background_image":
            return root.nextGenBackgroundMattingSettings
        case "standard":
            return root.nextGenStandardSettings
        case "high":
            return root.nextGenHighSettings
        case "full":
            return root.nextGenFullSettings
        default:
            return null
        }
    }

    // Without the segmentation filter (a room that enforces the simple blur, the setting off) its
    // settings are withdrawn as well, so the two filters never run at once.
    readonly property Binding nextGenBinding: Binding {
        target: App.mlBackgroundFilterSettingsManager
        property: "settings"
        value: root.nextGenSettings
        when: App.mlBackgroundFilterSettingsManager !== null
        restoreMode: Binding.RestoreNone
    }
}
