import QtQml
import qtvexo

// The voice-activation level without noise reduction. One value of a per-device settings file.
Setting {
    key: "LevelVAD"
    type: Setting.Double
    defaultValue: 0.4
}
