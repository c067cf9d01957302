import QtQml
import qtvexo

// The microphone's noise reduction. One value of a per-device settings file.
Setting {
    key: "EnableDenoiser"
    type: Setting.Bool
    defaultValue: true
}
