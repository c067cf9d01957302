import QtQml
import qtvexo

// Which device a per-device settings file belongs to: [id, fallback id, name] of the document's
// device, an empty list while it has none. It never equals its default once a device is known,
// so every per-device file records its device.
Setting {
    id: root

    property QtObject dynSettingsAudioDevice: null

    // Binds the value to the device again, after a reset of the file has cleared it.
    function restore() {
        root.value = Qt.binding(root.currentDeviceInfo)
    }

    function currentDeviceInfo() {
        const device = root.dynSettingsAudioDevice
        return device ? [device.deviceId, device.deviceFallbackId, device.deviceName] : []
    }

    key: "DeviceInfo"
    type: Setting.List
    defaultValue: []
    value: root.currentDeviceInfo()
}
