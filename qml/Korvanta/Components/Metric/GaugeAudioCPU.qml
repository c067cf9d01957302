import QtQuick
import qtvexo

// The audio processing's processor load in percent, polled every 66 ms while shown.
Gauge {
    id: root

    property QtObject audioDeviceManager: App.audioDeviceManager

    label: "Workload"
    min: 0
    max: 100
    unit: "%"
    decimals: 0
    thresholds: [[0, 30, 0], [30, 70, 1], [70, 100, 2]]

    Timer {
        objectName: "audioCPUPoll"
        interval: 66
        repeat: true
        running: root.visible && !!root.audioDeviceManager
        onTriggered: {
            const load = Number(root.audioDeviceManager.getCPU())
            if (isFinite(load))
                root.value = Math.round(load * 100) / 100
        }
    }
}
