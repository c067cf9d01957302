import QtQml
import qtvexo

// The speaker's echo cancellation. One value of a per-device settings file.
Setting {
    key: "EnableAEC"
    type: Setting.Bool
    defaultValue: true
}
