import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "SegmentationTypesInQml"

    MLBackgroundFilterSettings {
        id: blur
        enabled: true
        blurSize: 30
    }

    SignalSpy {
        id: configSpy
        target: settingsManager
        signalName: "settingsConfigChanged"
    }

    function test_processingInfo() {
        compare(MLProcessingInfo.mlProcessingAvailable, true)
        compare(MLProcessingInfo.hardwareAccelerationAvailable, false)
        compare(MLProcessingInfo.availableModels(), [0, 1])
        compare(MLProcessingInfo.modelName(MLProcessingInfo.MediaPipe), "MediaPipe")
        compare(MLProcessingInfo.modelName(2), "<invalid model type>")
    }

    function test_settingsElement() {
        var settings = Qt.createQmlObject("import qtvexo 1.0; MLBackgroundFilterSettings {}", testCase)
        verify(settings !== null)
        compare(settings.enabled, false)
        compare(settings.modelType, MLProcessingInfo.MediaPipe)
        compare(settings.maskUpdatePeriod, 1)
        compare(settings.temporalSmoothing, 0.3)
        settings.maskUpdatePeriod = 0
        compare(settings.maskUpdatePeriod, 1)
        settings.destroy()
    }

    function test_managerFollowsTheChosenElement() {
        configSpy.clear()
        settingsManager.settings = blur
        compare(settingsManager.settings, blur)
        compare(configSpy.count, 1)
        blur.blurSize = 60
        compare(configSpy.count, 2)
        settingsManager.settings = null
        compare(settingsManager.settings, null)
        compare(configSpy.count, 3)
    }

    function test_managerIsNotCreatable() {
        var failed = false
        try {
            Qt.createQmlObject("import qtvexo 1.0; MLBackgroundFilterSettingsManager {}", testCase)
        } catch (e) {
            failed = true
        }
        verify(failed)
    }
}
