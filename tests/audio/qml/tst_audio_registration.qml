import QtQuick
import QtTest
import qtvexo 1.0

// The audio names documents see in the qtvexo module.
TestCase {
    name: "AudioRegistration"

    function test_stageSingleton() {
        compare(AudioPipelineStage.allStages(), [0, 1, 2, 3, 4, 5, 6])
        compare(AudioPipelineStage.toString(AudioPipelineStage.RNNoise), "RNNoise")
        compare(AudioPipelineStage.description(AudioPipelineStage.None), "Hear no evil.")
        compare(AudioPipelineStage.PostProcessing, 6)
    }

    function test_enumNamespaces() {
        compare(VADDetector.RnnoiseVadProbability, 1)
        compare(VADDetector.VolumeGate, 2)
        compare(VADDetector.Hold, 4)
        compare(VADDetector.AdjacentSpeechFramesThreshold, 8)
        compare(VADDetector.AdjacentSpeechBuffer, 16)
        compare(WebRTCAudioNoiseSuppression.Low, 0)
        compare(WebRTCAudioNoiseSuppression.VeryHigh, 3)
    }

    function test_processorIsUncreatable() {
        let failed = false
        try {
            Qt.createQmlObject("import qtvexo 1.0; WebRTCAudioProcessor {}", this)
        } catch (e) {
            failed = true
            verify(e.qmlErrors[0].message.indexOf("Provided by the dark side") >= 0, e.qmlErrors[0].message)
        }
        verify(failed)
    }

    function test_deviceTypes_data() {
        return [
            { tag: "AudioDeviceProxyModel", source: "AudioDeviceProxyModel {}", creatable: true },
            { tag: "LinkedAudioDeviceProxyModel", source: "LinkedAudioDeviceProxyModel {}", creatable: true },
            { tag: "AudioDevice", source: "AudioDevice {}", creatable: false },
            { tag: "AudioDeviceManager", source: "AudioDeviceManager {}", creatable: false },
            { tag: "AudioDeviceModel", source: "AudioDeviceModel {}", creatable: false },
        ]
    }

    function test_deviceTypes(data) {
        let made = null
        let message = ""
        try {
            made = Qt.createQmlObject("import qtvexo 1.0; " + data.source, this)
        } catch (e) {
            message = e.qmlErrors[0].message
        }
        if (data.creatable) {
            verify(made !== null, message)
            made.destroy()
        } else {
            verify(made === null)
            verify(message.indexOf("Provided by the dark side") >= 0, message)
        }
    }

    function test_linkedProxyStartsWithoutModels() {
        const proxy = Qt.createQmlObject("import qtvexo 1.0; LinkedAudioDeviceProxyModel {}", this)
        compare(proxy.outputDeviceModel, null)
        compare(proxy.inputDeviceModel, null)
        compare(proxy.size, 0)
        proxy.destroy()
    }

    function test_systemAudioCaptureIsCreatable() {
        const capture = Qt.createQmlObject("import qtvexo 1.0; SystemAudioCapture {}", this)
        verify(capture !== null)
        compare(SystemAudioCapture.NoApplication, 0)
        compare(SystemAudioCapture.SingleApplication, 1)
        compare(SystemAudioCapture.AllApplications, 2)
        compare(typeof capture.isFeatureAvailable, "boolean")
        compare(capture.running, false)
        compare(capture.hasError, false)
        compare(capture.paused, false)
        capture.paused = true
        compare(capture.paused, true)
        verify(capture.processIsAllowedToShareAudio(0))
        capture.destroy()
    }
}
