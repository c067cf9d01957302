import QtQml
import qtvexo

// The voice-activation level with noise reduction. One value of a per-device settings file.
Setting {
    key: "LevelVADDenoised"
    type: Setting.Double
    defaultValue: 0.4
}
