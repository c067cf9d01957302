import QtQml
import qtvexo

// Moves the audio values that older versions kept in the application and core settings into the
// files of the first microphone and speaker that are ready, once per run of the client. A pass
// whose device is not ready yet is tried again at the next call.
QtObject {
    id: root

    // Given by the main window: the application settings and the two per-device documents.
    property QtObject appSettings: null
    property QtObject inputDeviceSettings: null
    property QtObject outputDeviceSettings: null
    property QtObject coreSettings: App.coreSettings

    property bool hasRunOnInputDevice: false
    property bool hasRunOnOutputDevice: false

    readonly property DynSettingsMigrationHelper helper: DynSettingsMigrationHelper {}

    function runMigration() {
        if (!root.hasRunOnInputDevice && root.deviceListHasDevice(true) && root.inputDeviceSettings
                && root.inputDeviceSettings.isReady) {
            const levels = root.inputDeviceSettings.__migrationInternal
            if (root.appSettings)
                root.migrateFrom(root.appSettings.audioNoiseReduction, root.inputDeviceSettings.enableDenoiser)
            root.migrateFrom(root.coreSetting("VoiceActivationLevel"), levels.levelVAD)
            root.migrateFrom(root.coreSetting("VoiceActivationLevelWithDenoiser"), levels.levelVADDenoised)
            root.hasRunOnInputDevice = true
        }
        if (!root.hasRunOnOutputDevice && root.deviceListHasDevice(false) && root.outputDeviceSettings
                && root.outputDeviceSettings.isReady) {
            if (root.appSettings)
                root.migrateFrom(root.appSettings.enableAEC, root.outputDeviceSettings.enableAEC)
            root.migrateFrom(root.coreSetting("VolumeOutputLevel"), root.outputDeviceSettings.levelVolume)
            root.hasRunOnOutputDevice = true
        }
    }

    function deviceListHasDevice(input) {
        const manager = App.audioDeviceManager
        if (!manager)
            return false
        const model = input ? manager.inputDeviceModel : manager.outputDeviceModel
        return model ? !model.empty : false
    }

    function coreSetting(key) {
        return root.coreSettings ? root.coreSettings.setting(key) : null
    }

    function migrateFrom(source, target) {
        if (!source || !target)
            return
        root.helper.migrateSetting({ getSetting: () => source, migrateTo: target })
    }
}
