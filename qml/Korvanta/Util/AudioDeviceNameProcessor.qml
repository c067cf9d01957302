import QtQml
import qtvexo 1.0
import Quintel
import Korvanta.UIKit

// Short, readable names and descriptions of the operating system's audio devices for device lists
// and selectors. The system default pseudo-device is the one whose isDefault is set; its
// mappedDevice is the real device it stands for.
QtObject {
    function getUserFriendlyDeviceName(device) {
        if (!device)
            return ""
        if (device.isDefault)
            return I18n.dTr("device", "tr_default_audio_device_name")
        let name = device.name ? String(device.name) : ""
        // The web build's names carry bracketed vendor:product identifiers.
        if (Platform.osWasm)
            name = name.replace(/\([\w-]+:[\w-]+\)/g, "")
        return name
    }

    // The text between the first opening bracket and a closing bracket at the end (greedy, so
    // nested brackets stay), without a leading device index such as "2- ".
    function getSanitisedDeviceName(device) {
        let name = getUserFriendlyDeviceName(device)
        const bracketed = /\((.+)\)\s*$/.exec(name)
        if (bracketed)
            name = bracketed[1]
        return name.replace(/^\d+-\s/, "")
    }

    function getLabeledInputDeviceName() {
        const manager = App.audioDeviceManager
        return I18n.dTr("device", "tr_select_label_microphone").arg(
            getSanitisedDeviceName(manager ? manager.inputDevice : null))
    }

    function getLabeledOutputDeviceName() {
        const manager = App.audioDeviceManager
        return I18n.dTr("device", "tr_select_label_speaker").arg(
            getSanitisedDeviceName(manager ? manager.outputDevice : null))
    }

    // The secondary text of a device entry: for the pseudo-device the device it maps to, for the
    // operating system's default device (`userDefaultDevice`) a note saying so.
    function getUserFriendlyDeviceDesc(device, userDefaultDevice) {
        if (!device)
            return ""
        if (device.isDefault) {
            const mapped = device.mappedDevice
            return mapped && mapped !== device ? getUserFriendlyDeviceName(mapped) : ""
        }
        if (userDefaultDevice && device === userDefaultDevice)
            return I18n.dTr("device", "tr_default_audio_device_name")
        return ""
    }

    function defaultDeviceOf(model) {
        return model ? model.defaultDevice : null
    }

    function getUserFriendlyInputDeviceDesc(device) {
        const manager = App.audioDeviceManager
        return getUserFriendlyDeviceDesc(device, defaultDeviceOf(manager ? manager.inputDeviceModel : null))
    }

    function getUserFriendlyOutputDeviceDesc(device) {
        const manager = App.audioDeviceManager
        return getUserFriendlyDeviceDesc(device, defaultDeviceOf(manager ? manager.outputDeviceModel : null))
    }
}
