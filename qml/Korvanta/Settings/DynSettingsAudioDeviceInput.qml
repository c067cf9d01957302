import QtQuick
import qtvexo
import Korvanta.Settings.Items

// The microphone's own settings: noise reduction, voice activation and noise suppression, stored
// per microphone. Until a microphone's file is loaded every property refers to a placeholder of
// the same setting that is never stored, so readers always find a valid default.
DynSettingsAudioDeviceBase {
    id: root

    // The speaker's settings document: a headset needs fewer voice-activity detectors.
    property QtObject outputDeviceSettings: null

    readonly property Setting enableDenoiser: root.loaded ? root.item.enableDenoiser : placeholderDenoiser
    readonly property Setting modesVAD: root.loaded ? root.item.modesVAD : placeholderModesVAD
    readonly property Setting userDeviceType: root.loaded ? root.item.userDeviceType : placeholderUserDeviceType
    readonly property Setting webRTCAudioNoiseSuppressionLevel: root.loaded
        ? root.item.webRTCAudioNoiseSuppressionLevel : placeholderNoiseSuppressionLevel
    readonly property Setting webRTCNoiseSuppressionEnabled: root.loaded
        ? root.item.webRTCNoiseSuppressionEnabled : placeholderNoiseSuppressionEnabled
    // The level that applies: the denoised one while noise reduction is on.
    readonly property Setting levelVAD: root.enableDenoiser.value === true ? internal.levelVADDenoised : internal.levelVAD

    // For the migration of the legacy levels only: both levels apart.
    readonly property QtObject __migrationInternal: QtObject {
        readonly property Setting levelVAD: internal.levelVAD
        readonly property Setting levelVADDenoised: internal.levelVADDenoised
    }

    readonly property bool loaded: root.isReady && root.item !== null

    function reset() {
        if (!root.item)
            return
        console.info("resetting audio input device:", root.deviceName, "filename:", root.filename)
        root.item.resetSettings()
        // The file keeps recording which device it belongs to.
        root.item.deviceInfo.restore()
    }

    type: DynSettingsAudioDeviceBase.Input
    userMarkedDeviceAsHeadset: root.userDeviceType.value === DynSettingsAudioDeviceBase.Headset

    sourceComponent: Component {
        DynSettings {
            readonly property Setting userDeviceType: loadedUserDeviceType
            readonly property Setting enableDenoiser: loadedDenoiser
            readonly property Setting modesVAD: loadedModesVAD
            readonly property Setting levelVAD: loadedLevelVAD
            readonly property Setting levelVADDenoised: loadedLevelVADDenoised
            readonly property Setting webRTCAudioNoiseSuppressionLevel: loadedNoiseSuppressionLevel
            readonly property Setting webRTCNoiseSuppressionEnabled: loadedNoiseSuppressionEnabled

            readonly property SettingDeviceInfo deviceInfo: loadedDeviceInfo

            filename: root.filename

            SettingUserDeviceType { id: loadedUserDeviceType }
            SettingDenoiser { id: loadedDenoiser }
            SettingVADModes {
                id: loadedModesVAD
                defaultValue: internal.defaultModesVAD
            }
            SettingVADLevel { id: loadedLevelVAD }
            SettingVADLevelDenoised { id: loadedLevelVADDenoised }
            SettingWebRTCAudioNoiseSuppressionLevel { id: loadedNoiseSuppressionLevel }
            SettingWebRTCNoiseSuppressionEnabled { id: loadedNoiseSuppressionEnabled }
            SettingDeviceInfo {
                id: loadedDeviceInfo
                dynSettingsAudioDevice: root
            }
        }
    }

    QtObject {
        id: internal

        readonly property bool speakerIsHeadset: root.outputDeviceSettings
            ? root.outputDeviceSettings.isLikelyHeadset === true : false
        // Volume gate, hold and the network's speech probability always; the two detectors of
        // adjacent speech frames only without a headset.
        readonly property int defaultModesVAD: VADDetector.VolumeGate | VADDetector.Hold | VADDetector.RnnoiseVadProbability
            | (internal.speakerIsHeadset ? 0 : VADDetector.AdjacentSpeechFramesThreshold | VADDetector.AdjacentSpeechBuffer)

        readonly property Setting levelVAD: root.loaded ? root.item.levelVAD : placeholderLevelVAD
        readonly property Setting levelVADDenoised: root.loaded ? root.item.levelVADDenoised : placeholderLevelVADDenoised
    }

    // Placeholders: the same settings outside any container, never stored.
    SettingUserDeviceType { id: placeholderUserDeviceType }
    SettingDenoiser { id: placeholderDenoiser }
    SettingVADModes {
        id: placeholderModesVAD
        defaultValue: internal.defaultModesVAD
    }
    SettingVADLevel { id: placeholderLevelVAD }
    SettingVADLevelDenoised { id: placeholderLevelVADDenoised }
    SettingWebRTCAudioNoiseSuppressionLevel { id: placeholderNoiseSuppressionLevel }
    SettingWebRTCNoiseSuppressionEnabled { id: placeholderNoiseSuppressionEnabled }

    // The manager's levels follow the microphone's stored (or placeholder) levels.
    Binding {
        target: App.audioDeviceManager
        property: "vadLevelWithoutDenoiser"
        value: internal.levelVAD.value
        when: App.audioDeviceManager !== null && internal.levelVAD.value !== undefined
    }
    Binding {
        target: App.audioDeviceManager
        property: "vadLevelWithDenoiser"
        value: internal.levelVADDenoised.value
        when: App.audioDeviceManager !== null && internal.levelVADDenoised.value !== undefined
    }
}
