import QtQuick
import qtvexo
import Korvanta.Settings.Items

// The speaker's own settings: echo cancellation and volume, stored per speaker. Until a speaker's
// file is loaded every property refers to a placeholder of the same setting that is never stored.
DynSettingsAudioDeviceBase {
    id: root

    readonly property Setting enableAEC: root.loaded ? root.item.enableAEC : placeholderAEC
    readonly property Setting levelVolume: root.loaded ? root.item.levelVolume : placeholderVolume
    readonly property Setting userDeviceType: root.loaded ? root.item.userDeviceType : placeholderUserDeviceType

    readonly property bool loaded: root.isReady && root.item !== null

    function reset() {
        if (!root.item)
            return
        console.info("resetting audio output device:", root.deviceName, "filename:", root.filename)
        root.item.resetSettings()
        // The file keeps recording which device it belongs to.
        root.item.deviceInfo.restore()
    }

    type: DynSettingsAudioDeviceBase.Output
    userMarkedDeviceAsHeadset: root.userDeviceType.value === DynSettingsAudioDeviceBase.Headset

    sourceComponent: Component {
        DynSettings {
            readonly property Setting userDeviceType: loadedUserDeviceType
            readonly property Setting enableAEC: loadedAEC
            readonly property Setting levelVolume: loadedVolume

            readonly property SettingDeviceInfo deviceInfo: loadedDeviceInfo

            filename: root.filename

            SettingUserDeviceType { id: loadedUserDeviceType }
            SettingAEC { id: loadedAEC }
            SettingVolume { id: loadedVolume }
            SettingDeviceInfo {
                id: loadedDeviceInfo
                dynSettingsAudioDevice: root
            }
        }
    }

    // Placeholders: the same settings outside any container, never stored.
    SettingUserDeviceType { id: placeholderUserDeviceType }
    SettingAEC { id: placeholderAEC }
    SettingVolume { id: placeholderVolume }

    // The manager's output volume follows the speaker's stored (or placeholder) volume.
    Binding {
        target: App.audioDeviceManager
        property: "volumeOutputModifier"
        value: root.levelVolume.value
        when: App.audioDeviceManager !== null && root.levelVolume.value !== undefined
    }
}
