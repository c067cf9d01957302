import QtQml
import qtvexo 1.0

// An output device with its companion input device (a headset's speaker and microphone), named
// for the linked-device list items.
QtObject {
    id: root

    property AudioDevice outputDevice: null

    readonly property QtObject linkedDeviceModel: typeof app !== "undefined" && app && app.audio
                                                  ? app.audio.linkedAudioDeviceProxyModel : null
    readonly property AudioDevice companionInputDevice: linkedDeviceModel && outputDevice
        ? linkedDeviceModel.getCompanionInputDevice(outputDevice) || null : null

    readonly property string inputDeviceName: nameProcessor.getUserFriendlyDeviceName(companionInputDevice)
    readonly property string outputDeviceName: nameProcessor.getUserFriendlyDeviceName(outputDevice)
    readonly property string sanitisedInputDeviceName: nameProcessor.getSanitisedDeviceName(companionInputDevice)
    // The system default pseudo-device stands for another device.
    readonly property bool isSystemDefaultDevice: outputDevice !== null && outputDevice.mappedDevice !== null
                                                  && outputDevice.mappedDevice !== outputDevice
    readonly property bool linkedDeviceHasSameName: outputDevice !== null && companionInputDevice !== null
                                                    && outputDevice.name === companionInputDevice.name

    readonly property string labelPrimary: linkedDeviceHasSameName ? sanitisedInputDeviceName : inputDeviceName
    readonly property string labelSecondary: linkedDeviceHasSameName || isSystemDefaultDevice ? "" : outputDeviceName
    readonly property string tooltipText: {
        if (!outputDevice || !isSystemDefaultDevice)
            return ""
        const inputDesc = nameProcessor.getUserFriendlyInputDeviceDesc(companionInputDevice)
        const outputDesc = nameProcessor.getUserFriendlyOutputDeviceDesc(outputDevice)
        return outputDesc !== inputDesc ? inputDesc + " \u00b7 " + outputDesc : inputDesc
    }

    readonly property AudioDeviceNameProcessor nameProcessor: AudioDeviceNameProcessor {}
}
