import QtQml
import qtvexo

// How the user declared the device: detected automatically (0) or a headset (1). One value of a per-device settings file.
Setting {
    key: "UserDeviceType"
    type: Setting.Int
    defaultValue: 0 // DynSettingsAudioDeviceBase.DeviceType.Auto
}
