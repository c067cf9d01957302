import QtQml
import qtvexo

// The strength of the audio processor's noise suppression. One value of a per-device settings file.
Setting {
    key: "WebRTCAudioNoiseSuppressionLevel"
    type: Setting.Int
    defaultValue: WebRTCAudioNoiseSuppression.Moderate
}
