import QtQml
import qtvexo

// The audio processor's noise suppression, on by default where it is allowed. One value of a per-device settings file.
Setting {
    key: "noiseSuppressionEnabled"
    type: Setting.Bool
    defaultValue: App.audioDeviceManager && App.audioDeviceManager.webRTCAudioProcessor
        ? App.audioDeviceManager.webRTCAudioProcessor.noiseSuppressionAllowed : false
}
