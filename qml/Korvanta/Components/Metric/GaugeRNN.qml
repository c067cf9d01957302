import QtQuick
import qtvexo

// The neural detector's voice probability, as the audio device manager reports it; the band
// marks where the detector counts the signal as voice.
Gauge {
    id: root

    property QtObject audioDeviceManager: App.audioDeviceManager

    label: "RNN"
    min: 0
    max: 1
    unit: ""
    decimals: 2
    thresholds: [[0.9, 1.0, 0]]

    Connections {
        target: root.audioDeviceManager
        ignoreUnknownSignals: true
        function onVadProbabilityChanged(vadProbability) {
            root.value = vadProbability
        }
    }
}
