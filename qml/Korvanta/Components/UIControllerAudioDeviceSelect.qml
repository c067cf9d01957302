import QtQuick
import qtvexo 1.0
import Korvanta.UIKit
import Korvanta.Util

// Decides what the audio device menu shows: the tab (headset, microphone or speaker), the list and
// its entries, and which of header, footer options, custom-setup entry and empty state are seen.
// The tab follows the devices: a tab whose devices went away gives way to one that has some.
Item {
    id: controller

    enum Mode {
        Linked = 0,
        Microphone = 1,
        Speaker = 2
    }

    required property ListItemAudioDeviceSelectCustomSetup customSetupItem
    required property EmptyStateAudioDeviceSelect emptyState
    required property FooterAudioDeviceSelect footer
    required property HeaderAudioDeviceSelect header

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject audio: mainWindow ? mainWindow.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property bool hasAudioDevices: !!audio && audio.hasAudioDevices === true
    readonly property Component delegate: selectionMode === UIControllerAudioDeviceSelect.Mode.Microphone
                                          ? inputDelegate
                                          : selectionMode === UIControllerAudioDeviceSelect.Mode.Speaker
                                            ? outputDelegate : linkedDelegate
    readonly property var model: !hasAudioDevices || !audio ? null
                                 : selectionMode === UIControllerAudioDeviceSelect.Mode.Microphone
                                   ? audio.inputDeviceProxyModel
                                   : selectionMode === UIControllerAudioDeviceSelect.Mode.Speaker
                                     ? audio.outputDeviceProxyModel : audio.linkedAudioDeviceProxyModel

    property int selectionMode: UIControllerAudioDeviceSelect.Mode.Linked

    // The tab that fits the devices present: the speakers alone when there is no microphone, the
    // microphones when no headset is there, else the headsets.
    function validSelectionMode() {
        const inputs = !!audio && audio.inputDevicesAvailable === true
        const outputs = !!audio && audio.outputDevicesAvailable === true
        const linked = !!audio && audio.linkedAudioDevicesAvailable === true
        if (!inputs && outputs)
            return UIControllerAudioDeviceSelect.Mode.Speaker
        if (!linked)
            return UIControllerAudioDeviceSelect.Mode.Microphone
        return UIControllerAudioDeviceSelect.Mode.Linked
    }

    // Device lists change in steps while the sound system re-enumerates (a list may empty and
    // fill again within one change), so the tab is replaced once the lists have settled, and
    // only when the kinds of device available really changed: the user's tab stays otherwise.
    function updateSelectionMode() {
        Qt.callLater(controller.applySelectionMode)
    }

    function applySelectionMode() {
        const available = [!!audio && audio.inputDevicesAvailable === true,
                           !!audio && audio.outputDevicesAvailable === true,
                           !!audio && audio.linkedAudioDevicesAvailable === true].join(",")
        if (available === internal.lastAvailable)
            return
        internal.lastAvailable = available
        selectionMode = validSelectionMode()
    }

    visible: false
    Component.onCompleted: applySelectionMode()
    onAudioChanged: {
        internal.lastAvailable = ""
        updateSelectionMode()
    }
    onSelectionModeChanged: {
        if (manager)
            manager.playTestSound = false
    }
    QtObject {
        id: internal
        property string lastAvailable: ""
    }

    Connections {
        target: controller.audio
        ignoreUnknownSignals: true
        function onInputDevicesAvailableChanged() { controller.updateSelectionMode() }
        function onOutputDevicesAvailableChanged() { controller.updateSelectionMode() }
        function onLinkedAudioDevicesAvailableChanged() { controller.updateSelectionMode() }
    }

    Connections {
        target: controller.header.tabBarButtonLinkedDevices
        function onClicked() { controller.selectionMode = UIControllerAudioDeviceSelect.Mode.Linked }
    }
    Connections {
        target: controller.header.tabBarButtonMicrophoneDevices
        function onClicked() { controller.selectionMode = UIControllerAudioDeviceSelect.Mode.Microphone }
    }
    Connections {
        target: controller.header.tabBarButtonSpeakerDevices
        function onClicked() { controller.selectionMode = UIControllerAudioDeviceSelect.Mode.Speaker }
    }

    Binding {
        target: controller.header.tabBarButtonLinkedDevices
        property: "remoteChecked"
        value: controller.selectionMode === UIControllerAudioDeviceSelect.Mode.Linked
    }
    Binding {
        target: controller.header.tabBarButtonMicrophoneDevices
        property: "remoteChecked"
        value: controller.selectionMode === UIControllerAudioDeviceSelect.Mode.Microphone
    }
    Binding {
        target: controller.header.tabBarButtonSpeakerDevices
        property: "remoteChecked"
        value: controller.selectionMode === UIControllerAudioDeviceSelect.Mode.Speaker
    }

    Binding {
        target: controller.emptyState
        property: "show"
        value: !controller.hasAudioDevices
    }
    Binding {
        target: controller.header
        property: "show"
        value: controller.hasAudioDevices
    }
    Binding {
        target: controller.customSetupItem
        property: "show"
        value: controller.hasAudioDevices && controller.selectionMode === UIControllerAudioDeviceSelect.Mode.Linked
    }
    Binding {
        target: controller.footer.microphoneOptions
        property: "show"
        value: controller.hasAudioDevices && controller.selectionMode !== UIControllerAudioDeviceSelect.Mode.Speaker
    }
    Binding {
        target: controller.footer.speakerOptions
        property: "show"
        value: controller.hasAudioDevices && controller.selectionMode === UIControllerAudioDeviceSelect.Mode.Speaker
    }

    Component {
        id: inputDelegate
        ListItemSelectMenuRadioButtonAudioDevice {
            objectName: "audioDeviceEntryInput"
            audioDevice: typeof model !== "undefined" && model ? model.device : null
            deviceType: ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Input
            checked: !!audioDevice && !!controller.manager && controller.manager.inputDevice === audioDevice
            onClicked: {
                if (!controller.audio || !audioDevice) {
                    console.warn("UIControllerAudioDeviceSelect: no audio controller or device to select the microphone")
                    return
                }
                controller.audio.setInputDevice(audioDevice)
            }
        }
    }

    Component {
        id: outputDelegate
        ListItemSelectMenuRadioButtonAudioDevice {
            objectName: "audioDeviceEntryOutput"
            audioDevice: typeof model !== "undefined" && model ? model.device : null
            deviceType: ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Output
            checked: !!audioDevice && !!controller.manager && controller.manager.outputDevice === audioDevice
            onClicked: {
                if (!controller.audio || !audioDevice) {
                    console.warn("UIControllerAudioDeviceSelect: no audio controller or device to select the speaker")
                    return
                }
                controller.audio.setOutputDevice(audioDevice)
            }
        }
    }

    Component {
        id: linkedDelegate
        ListItemSelectMenuRadioButtonAudioDevice {
            id: linkedItem
            objectName: "audioDeviceEntryLinked"
            audioDevice: typeof model !== "undefined" && model ? model.device : null
            deviceType: ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Linked
            text: info.labelPrimary
            description: info.labelSecondary
            tooltipText: info.tooltipText
            checked: !!audioDevice && !!controller.audio && controller.audio.outputDeviceHasCompanion === true
                     && !!controller.manager && controller.manager.outputDevice === audioDevice
            onClicked: {
                if (!controller.audio || !audioDevice) {
                    console.warn("UIControllerAudioDeviceSelect: no audio controller or device to select the headset")
                    return
                }
                controller.audio.setOutputDeviceWithCompanion(audioDevice)
            }

            LinkedAudioDeviceInfo {
                id: info
                outputDevice: linkedItem.audioDevice
            }
        }
    }
}
