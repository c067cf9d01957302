import QtQml
import qtvexo

// The speaker's volume factor. One value of a per-device settings file.
Setting {
    key: "LevelVolume"
    type: Setting.Double
    defaultValue: 1.0
}
