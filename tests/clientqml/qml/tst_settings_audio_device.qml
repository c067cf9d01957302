import QtQuick
import QtTest
import qtvexo
import Korvanta.Settings
import Korvanta.Settings.Items
import Korvanta.Settings.Utils
import KorvantaTest

// The per-device audio settings on their files, driven by device descriptions (id, fallback id,
// name, headset detection) in place of the audio device manager's devices.
TestCase {
    id: testCase
    name: "SettingsAudioDevice"

    readonly property var usbMicrophone: ({ id: "alsa_input.usb-Studio_Mic-00.analog-stereo", fallbackId: "",
                                            name: "Studio Mic", isLikelyHeadset: false })
    readonly property var laptopMicrophone: ({ id: "alsa_input.pci-0000_00_1f.3.analog-stereo", fallbackId: "",
                                               name: "Built-in Audio", isLikelyHeadset: false })
    readonly property var headset: ({ id: "bluez_output.00_11_22_33_44_55.1", fallbackId: "",
                                      name: "Headset", isLikelyHeadset: true })
    readonly property var speakers: ({ id: "alsa_output.pci-0000_00_1f.3.analog-stereo", fallbackId: "",
                                       name: "Speakers", isLikelyHeadset: false })

    Component {
        id: inputComponent
        DynSettingsAudioDeviceInput {}
    }
    Component {
        id: outputComponent
        DynSettingsAudioDeviceOutput {}
    }
    Component {
        id: migrationHelperComponent
        DynSettingsMigrationHelper {}
    }
    Component {
        id: plainSettingComponent
        Setting {}
    }
    Component {
        id: migrationComponent
        AudioDeviceSettingsMigration {}
    }

    property var createdFiles: []

    function init() {
        KorvantaTestHelper.setSettingsBypass(false)
        KorvantaTestHelper.recordSettingsWrites()
        createdFiles = []
    }

    function cleanup() {
        KorvantaTestHelper.setSettingsBypass(true)
        for (const file of createdFiles)
            KorvantaTestHelper.removeSettingsFile(file)
    }

    function inputFile(device) {
        return "audio_input_" + Qt.md5(device.id !== "" ? device.id : device.name) + "_v8.ini"
    }

    function outputFile(device) {
        return "audio_output_" + Qt.md5(device.id !== "" ? device.id : device.name) + "_v8.ini"
    }

    function track(file) {
        createdFiles.push(file)
        return file
    }

    function createInput(properties) {
        const document = createTemporaryObject(inputComponent, testCase, Object.assign({ followedDevice: null }, properties))
        verify(document)
        return document
    }

    function createOutput(properties) {
        const document = createTemporaryObject(outputComponent, testCase, Object.assign({ followedDevice: null }, properties))
        verify(document)
        return document
    }

    function test_file_names_data() {
        return [
            { tag: "input by id", output: false, device: { id: "alsa_input.usb-1", fallbackId: "", name: "USB" },
              expected: "audio_input_" + Qt.md5("alsa_input.usb-1") + "_v8.ini" },
            { tag: "input by name without id", output: false, device: { id: "", fallbackId: "", name: "Built-in Microphone" },
              expected: "audio_input_" + Qt.md5("Built-in Microphone") + "_v8.ini" },
            { tag: "no id and no name", output: false, device: { id: "", fallbackId: "", name: "" },
              expected: "audio_input_d41d8cd98f00b204e9800998ecf8427e_v8.ini" },
            { tag: "output by id", output: true, device: { id: "alsa_output.pci-1", fallbackId: "", name: "Speakers" },
              expected: "audio_output_" + Qt.md5("alsa_output.pci-1") + "_v8.ini" },
        ]
    }

    function test_file_names(data) {
        const document = data.output ? createOutput() : createInput()
        verify(!document.isReady, "not ready without a device")
        document.followedDevice = data.device
        track(data.expected)
        verify(document.isReady)
        compare(document.filename, data.expected)
        verify(/^audio_(input|output)_[0-9a-f]{32}_v8\.ini$/.test(document.filename), document.filename)
        compare(document.setting_version, 8)
        compare(document.deviceId, data.device.id)
        compare(document.deviceName, data.device.name)
        compare(document.item.filename, data.expected)
    }

    // Without a device every property is a placeholder with its default, and nothing is written.
    function test_placeholders_without_device() {
        const input = createInput()
        const output = createOutput()
        verify(!input.isReady && !output.isReady)
        compare(input.enableDenoiser.value, true)
        compare(input.modesVAD.value, 31)
        compare(input.userDeviceType.value, DynSettingsAudioDeviceBase.Auto)
        compare(input.webRTCAudioNoiseSuppressionLevel.value, WebRTCAudioNoiseSuppression.Moderate)
        fuzzyCompare(input.levelVAD.value, 0.4, 1e-9)
        compare(output.enableAEC.value, true)
        fuzzyCompare(output.levelVolume.value, 1.0, 1e-9)
        input.enableDenoiser.value = false
        input.reset()
        output.reset()
        wait(1300)
        compare(KorvantaTestHelper.settingsWrites().length, 0)
    }

    // The denoised level applies while noise reduction is on, the plain one otherwise; switching
    // changes neither stored level.
    function test_level_follows_the_denoiser() {
        const input = createInput()
        input.followedDevice = usbMicrophone
        const file = track(inputFile(usbMicrophone))
        input.__migrationInternal.levelVAD.value = 0.3
        input.__migrationInternal.levelVADDenoised.value = 0.6
        fuzzyCompare(input.levelVAD.value, 0.6, 1e-6)
        compare(input.levelVAD.key, "LevelVADDenoised")
        input.enableDenoiser.value = false
        compare(input.levelVAD.key, "LevelVAD")
        fuzzyCompare(input.levelVAD.value, 0.3, 1e-6)
        if (App.audioDeviceManager) {
            fuzzyCompare(App.audioDeviceManager.vadLevelWithoutDenoiser, 0.3, 1e-6)
            fuzzyCompare(App.audioDeviceManager.vadLevelWithDenoiser, 0.6, 1e-6)
        }
        tryVerify(() => KorvantaTestHelper.settingsWrites().indexOf(file) >= 0, 3000)
        compare(KorvantaTestHelper.settingsFileKeys(file), ["DeviceInfo", "EnableDenoiser", "LevelVAD", "LevelVADDenoised"])
        compare(KorvantaTestHelper.settingsFileValue(file, "DeviceInfo"), [usbMicrophone.id, "", usbMicrophone.name])
    }

    // Switching microphones writes the old file and reads the new one: A's values come back.
    function test_switching_devices_keeps_each_devices_values() {
        const input = createInput()
        const fileA = track(inputFile(usbMicrophone))
        const fileB = track(inputFile(laptopMicrophone))
        input.followedDevice = usbMicrophone
        input.enableDenoiser.value = false
        input.webRTCAudioNoiseSuppressionLevel.value = WebRTCAudioNoiseSuppression.High
        input.followedDevice = laptopMicrophone
        compare(input.deviceName, "Built-in Audio")
        compare(input.enableDenoiser.value, true, "B starts from defaults")
        input.__migrationInternal.levelVAD.value = 0.9
        tryVerify(() => KorvantaTestHelper.settingsFileExists(fileA), 3000)
        input.followedDevice = usbMicrophone
        compare(input.enableDenoiser.value, false)
        compare(input.webRTCAudioNoiseSuppressionLevel.value, WebRTCAudioNoiseSuppression.High)
        tryVerify(() => KorvantaTestHelper.settingsFileExists(fileB), 3000)
        compare(KorvantaTestHelper.settingsFileKeys(fileB), ["DeviceInfo", "LevelVAD"])
        compare(KorvantaTestHelper.settingsFileKeys(fileA), ["DeviceInfo", "EnableDenoiser", "WebRTCAudioNoiseSuppressionLevel"])
    }

    // A device formerly known under another identifier takes over its old file, unless it has a
    // file of its own already.
    function test_fallback_file_is_renamed() {
        const device = { id: "alsa_input.usb-new-id", fallbackId: "old-id-7", name: "Studio Mic" }
        const fallbackFile = track("audio_input_" + Qt.md5("old-id-7") + ".ini")
        const file = track(inputFile(device))
        KorvantaTestHelper.writeSettingsFile(fallbackFile, "[General]\nLevelVADDenoised=0.7\n")
        const input = createInput()
        input.followedDevice = device
        verify(!KorvantaTestHelper.settingsFileExists(fallbackFile), "the old file is renamed")
        verify(KorvantaTestHelper.settingsFileExists(file))
        fuzzyCompare(input.levelVAD.value, 0.7, 1e-6)
        compare(input.deviceFallbackId, "old-id-7")
    }

    function test_fallback_file_kept_when_the_device_has_its_own() {
        const device = { id: "alsa_input.usb-new-id", fallbackId: "old-id-8", name: "Studio Mic" }
        const fallbackFile = track("audio_input_" + Qt.md5("old-id-8") + ".ini")
        const file = track(inputFile(device))
        KorvantaTestHelper.writeSettingsFile(fallbackFile, "[General]\nLevelVADDenoised=0.7\n")
        KorvantaTestHelper.writeSettingsFile(file, "[General]\nLevelVADDenoised=0.2\n")
        const input = createInput()
        input.followedDevice = device
        verify(KorvantaTestHelper.settingsFileExists(fallbackFile))
        fuzzyCompare(input.levelVAD.value, 0.2, 1e-6)
    }

    // A headset speaker, detected or declared, needs no adjacent-speech detectors: the
    // microphone's default of "ModesVAD" follows; a stored value stays.
    function test_headset_speaker_changes_the_vad_default() {
        const output = createOutput()
        const input = createInput({ outputDeviceSettings: output })
        input.followedDevice = usbMicrophone
        track(inputFile(usbMicrophone))
        track(outputFile(speakers))
        track(outputFile(headset))
        compare(input.modesVAD.value, 31)
        output.followedDevice = headset
        verify(output.isDetectedAsLikelyHeadset)
        compare(input.modesVAD.value, 7)
        output.followedDevice = speakers
        compare(input.modesVAD.value, 31)
        output.userDeviceType.value = DynSettingsAudioDeviceBase.Headset
        verify(output.userMarkedDeviceAsHeadset && output.isLikelyHeadset)
        compare(input.modesVAD.value, 7)
        input.modesVAD.value = 3
        output.userDeviceType.value = DynSettingsAudioDeviceBase.Auto
        compare(input.modesVAD.value, 3, "a stored value is kept")
    }

    function test_reset_returns_the_device_to_defaults() {
        const output = createOutput()
        const file = track(outputFile(speakers))
        output.followedDevice = speakers
        output.levelVolume.value = 0.5
        output.enableAEC.value = false
        output.reset()
        fuzzyCompare(output.levelVolume.value, 1.0, 1e-9)
        compare(output.enableAEC.value, true)
        if (App.audioDeviceManager)
            fuzzyCompare(App.audioDeviceManager.volumeOutputModifier, 1.0, 1e-6)
        // Back at the defaults, the file still records its device.
        tryVerify(() => KorvantaTestHelper.settingsWrites().indexOf(file) >= 0, 3000)
        compare(KorvantaTestHelper.settingsFileKeys(file), ["DeviceInfo"])
        compare(KorvantaTestHelper.settingsFileValue(file, "DeviceInfo"), [speakers.id, "", speakers.name])
    }

    function test_migration_of_one_setting_data() {
        return [
            { tag: "default stays", value: 0.45, migrated: false },
            { tag: "other value moves", value: 0.6, migrated: true },
        ]
    }

    // A legacy value equal to its default is not moved; any other is copied and the legacy
    // setting returns to its default, so the move does not repeat.
    function test_migration_of_one_setting(data) {
        const helper = createTemporaryObject(migrationHelperComponent, testCase)
        const source = createTemporaryObject(plainSettingComponent, testCase,
                                             { key: "VoiceActivationLevel", type: Setting.Double, defaultValue: 0.45 })
        const target = createTemporaryObject(plainSettingComponent, testCase,
                                             { key: "LevelVAD", type: Setting.Double, defaultValue: 0.4 })
        source.value = data.value
        compare(helper.migrateSetting({ getSetting: () => source, migrateTo: target }), data.migrated)
        fuzzyCompare(target.value, data.migrated ? data.value : 0.4, 1e-9)
        fuzzyCompare(source.value, 0.45, 1e-9)
        compare(helper.migrateSetting({ getSetting: () => source, migrateTo: target }), false, "no second move")
    }

    // Without a ready device a pass is skipped and tried again at the next call.
    function test_legacy_migration_waits_for_ready_devices() {
        const input = createInput()
        const output = createOutput()
        const migration = createTemporaryObject(migrationComponent, testCase,
                                                { inputDeviceSettings: input, outputDeviceSettings: output })
        migration.runMigration()
        verify(!migration.hasRunOnInputDevice)
        verify(!migration.hasRunOnOutputDevice)
    }
}
