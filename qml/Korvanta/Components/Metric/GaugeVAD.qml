import QtQuick
import qtvexo
import Korvanta.Util

// The normalised input level against the voice-activation level: below the level the band is
// the warning colour, above it the first colour. Keeps the level metering running while shown.
Gauge {
    id: root

    property QtObject audioDeviceManager: App.audioDeviceManager
    // The microphone's voice-activation level, on the manager's raw level scale.
    property real levelVAD: {
        const main = typeof app !== "undefined" && app ? app : null
        const settings = main ? main.settingsAudioInputDevice : null
        const setting = settings ? settings.levelVAD : null
        return setting && setting.value !== undefined ? Number(setting.value) : 0
    }
    readonly property real vadLevelMaximum: audioDeviceManager ? audioDeviceManager.vadLevelMaximum : 0.85
    readonly property real normalisedLevelVAD: vadLevelMaximum > 0 ? levelVAD / vadLevelMaximum : 0
    property bool enableAudioInput: false

    label: "VAD"
    min: 0
    max: 1
    unit: ""
    decimals: 2
    thresholds: [[0, normalisedLevelVAD, 1], [normalisedLevelVAD, 1, 0]]
    value: audioDeviceManager && vadLevelMaximum > 0
           ? Math.min(audioDeviceManager.decibel / vadLevelMaximum, 1.0) : 0

    DecibelUpdateEnabler {
        enableAudioInput: root.enableAudioInput
    }
}
