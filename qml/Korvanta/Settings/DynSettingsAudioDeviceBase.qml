import QtQuick
import qtvexo

// The settings file of one audio device: follows the microphone or the speaker of the audio
// device manager (the real device behind the system default) and loads that device's file, which
// the derived document declares as the loader's component. Every device change unloads, and so
// writes, the old file before the new one is read.
Loader {
    id: root

    enum DeviceType {
        Auto = 0,
        Headset = 1
    }

    enum Type {
        Input = 0,
        Output = 1
    }

    // Which device the document follows: Input or Output.
    property int type: 0
    readonly property int setting_version: 8
    readonly property string filename: internal.fileName(internal.settingsId, "_v" + root.setting_version)
    readonly property string deviceId: internal.deviceId
    readonly property string deviceFallbackId: internal.deviceFallbackId
    readonly property string deviceName: internal.deviceName
    readonly property bool isDetectedAsLikelyHeadset: internal.detectedAsLikelyHeadset
    // Set by the derived document from the stored device type.
    property bool userMarkedDeviceAsHeadset: false
    readonly property bool isLikelyHeadset: root.isDetectedAsLikelyHeadset || root.userMarkedDeviceAsHeadset
    readonly property bool isReady: root.status === Loader.Ready && root.item !== null && internal.hasDevice

    // The device whose file is loaded: the manager's device, or the real device that the system
    // default maps to.
    property var followedDevice: {
        const manager = App.audioDeviceManager
        if (!manager)
            return null
        const device = root.type === 1 ? manager.outputDevice : manager.inputDevice
        if (!device)
            return null
        return device.mappedDevice ? device.mappedDevice : device
    }

    function updateDevice() {
        // The old container writes its pending changes now: it goes only a turn later, and a file
        // read before then (the same device back within the turn) would miss them and overwrite
        // them with its older values.
        if (root.item)
            root.item.saveSettings()
        root.active = false
        const device = root.followedDevice
        if (!device) {
            internal.settingsId = ""
            internal.fallbackSettingsId = ""
            internal.detectedAsLikelyHeadset = false
            internal.deviceId = ""
            internal.deviceFallbackId = ""
            internal.deviceName = ""
            internal.hasDevice = false
            return
        }
        const id = device.id ? String(device.id) : ""
        const name = device.name ? String(device.name) : ""
        const fallbackId = device.fallbackId ? String(device.fallbackId) : ""
        internal.settingsId = Qt.md5(id !== "" ? id : name)
        if (fallbackId !== "") {
            // A device formerly known under another identifier keeps its settings.
            internal.fallbackSettingsId = Qt.md5(fallbackId)
            DynSettings.migrateSettingsFile(internal.fileName(internal.fallbackSettingsId, ""), root.filename)
        } else {
            internal.fallbackSettingsId = ""
        }
        internal.detectedAsLikelyHeadset = device.isLikelyHeadset === true
        internal.deviceId = id
        internal.deviceFallbackId = fallbackId
        internal.deviceName = name
        internal.hasDevice = true
        root.active = true
    }

    active: false

    onFollowedDeviceChanged: {
        if (internal.completed)
            root.updateDevice()
    }

    Component.onCompleted: {
        internal.completed = true
        root.updateDevice()
    }

    QtObject {
        id: internal

        property bool completed: false
        property bool hasDevice: false
        property string settingsId: ""
        property string fallbackSettingsId: ""
        property bool detectedAsLikelyHeadset: false
        property string deviceId: ""
        property string deviceFallbackId: ""
        property string deviceName: ""

        function fileName(settingsId, suffix) {
            return "audio_" + (root.type === 1 ? "output" : "input") + "_" + settingsId + suffix + ".ini"
        }
    }
}
