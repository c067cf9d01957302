import QtQuick
import qtvexo
import Korvanta.Components.Metric

// The echo canceller's echo return loss.
// Polled every 66 ms from the audio processing's debug figures while echo cancellation is
// available; greyed out and still where it is not.
Gauge {
    id: root

    property QtObject audioDeviceManager: App.audioDeviceManager
    readonly property bool echoCancellationAvailable: !!audioDeviceManager
                                                      && audioDeviceManager.aecAvailable === true

    enabled: echoCancellationAvailable
    label: "ERL"
    min: -100
    max: 100
    unit: "%"
    decimals: 2

    Timer {
        objectName: "webRTCAudioPoll"
        interval: 66
        repeat: true
        running: root.visible && root.echoCancellationAvailable
        onTriggered: {
            const processor = root.audioDeviceManager.webRTCAudioProcessor
            const stats = processor ? processor.getDebugStats() : null
            const figure = stats ? Number(stats.echoReturnLoss) : NaN
            if (isFinite(figure))
                root.value = figure
        }
    }
}
