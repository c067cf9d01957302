import QtQuick
import qtvexo 1.0
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The audio devices as accordions: the headsets (a speaker chosen with its companion microphone),
// the microphones and the speakers. Each accordion names the current device and lists the others
// to choose from, with the microphone test or the speaker's options below the list.
Column {
    id: root

    readonly property bool supportedByPlatform: PlatformUIFeatures.audioDeviceSelectionSupport
    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property AudioDevice inputDevice: manager ? manager.inputDevice : null
    readonly property AudioDevice outputDevice: manager ? manager.outputDevice : null
    readonly property bool outputDeviceHasCompanion: !!audio && audio.outputDeviceHasCompanion === true
    readonly property bool inputDevicesAvailable: !!audio && audio.inputDevicesAvailable === true
    readonly property bool outputDevicesAvailable: !!audio && audio.outputDevicesAvailable === true
    readonly property bool linkedAudioDevicesAvailable: !!audio && audio.linkedAudioDevicesAvailable === true

    readonly property alias headsetAccordion: headset
    readonly property alias microphoneAccordion: microphone
    readonly property alias speakerAccordion: speaker

    // The name shown for the current device: the system default entry names the device it
    // stands for.
    function currentDeviceName(device) {
        if (!device)
            return ""
        const named = device.isDefault && device.mappedDevice ? device.mappedDevice : device
        return nameProcessor.getUserFriendlyDeviceName(named)
    }

    // The speaker accordion's state, the first that applies: "muted", "zero", "low", "loud" or "".
    function speakerState(muted, volume, minimum) {
        if (muted)
            return "muted"
        if (volume <= minimum)
            return "zero"
        if (volume < 0.5)
            return "low"
        if (volume > 1)
            return "loud"
        return ""
    }

    objectName: "listItemsAudioDeviceSelection"
    width: parent ? parent.width : 0
    // Not by the implicit height: a hidden column's items count as hidden, so it would never show
    // again. Where the platform supports the list, its accordion is always shown.
    visible: supportedByPlatform

    AudioDeviceNameProcessor {
        id: nameProcessor
    }

    ListItemAccordion {
        id: headset

        objectName: "listItemAccordionHeadset"
        width: root.width
        visible: root.supportedByPlatform && root.linkedAudioDevicesAvailable
        icon.source: Icons.iconHeadsetMic
        text: I18n.dTr("device", "tr_linked_audio_device")
        description: root.outputDeviceHasCompanion ? nameProcessor.getSanitisedDeviceName(root.inputDevice)
                                                   : I18n.dTr("device", "tr_no_headset_selected")

        Repeater {
            model: root.audio && headset.visible ? root.audio.linkedAudioDeviceProxyModel : null

            ListItemAccordionLinkedAudioDevice {
                width: headset.width
            }
        }

        // The devices chosen one by one; it only tells that no headset is chosen.
        ListItemAccordionRadioButton {
            objectName: "listItemCustomSetup"
            width: headset.width
            visible: !root.outputDeviceHasCompanion
            checked: true
            text: I18n.dTr("device", "tr_custom_setup")
        }

        ListDivider {}

        ListItemMicrophoneTest {
            width: headset.width
        }
    }

    ListItemAccordion {
        id: microphone

        objectName: "listItemAccordionMicrophone"
        width: root.width
        visible: root.supportedByPlatform
        enabled: root.inputDevicesAvailable
        icon.source: Icons.iconMic
        text: enabled ? I18n.dTr("device", "tr_microphone") : I18n.dTr("device", "tr_no_microphone")
        description: !enabled || !root.inputDevice ? I18n.dTr("device", "tr_plug_in_microphone")
                                                   : root.currentDeviceName(root.inputDevice)

        Repeater {
            model: root.audio && microphone.visible ? root.audio.inputDeviceProxyModel : null

            ListItemAccordionRadioButton {
                required property AudioDevice device

                objectName: "listItemMicrophoneDevice"
                width: microphone.width
                contentLeftMargin: 0
                text: nameProcessor.getUserFriendlyDeviceName(device)
                description: nameProcessor.getUserFriendlyInputDeviceDesc(device)
                checked: device === root.inputDevice
                onClicked: root.audio.setInputDevice(device)
            }
        }

        ListDivider {}

        ListItemMicrophoneTest {
            width: microphone.width
        }
    }

    ListItemAccordion {
        id: speaker

        readonly property string volumeState: root.speakerState(!!root.manager && root.manager.muteOutput,
                                                          root.manager ? root.manager.volumeOutputModifier : 1,
                                                          root.manager ? root.manager.volumeOutputModifierMin : 0)

        objectName: "listItemAccordionSpeaker"
        width: root.width
        visible: root.supportedByPlatform
        enabled: root.outputDevicesAvailable
        icon.source: {
            switch (volumeState) {
            case "muted":
            case "zero": return Icons.iconVolumeOff
            case "low": return Icons.iconVolumeDown
            default: return Icons.iconVolumeUp
            }
        }
        iconColor: volumeState === "muted" || volumeState === "loud" ? DesignTokens.colorFeedbackWarningBase
                                                         : DesignTokens.colorIconSecondary
        iconColorExpanded: volumeState === "muted" || volumeState === "loud" ? DesignTokens.colorFeedbackWarningBase
                                                                 : DesignTokens.colorIconPrimary
        text: enabled ? I18n.dTr("device", "tr_speaker") : I18n.dTr("device", "tr_no_speaker")
        description: {
            if (!enabled || !root.outputDevice)
                return I18n.dTr("device", "tr_plug_in_speaker")
            if (volumeState === "muted")
                return I18n.dTr("device", "tr_speaker_muted")
            return root.currentDeviceName(root.outputDevice)
        }

        Repeater {
            model: root.audio && speaker.visible ? root.audio.outputDeviceProxyModel : null

            ListItemAccordionRadioButton {
                required property AudioDevice device

                objectName: "listItemSpeakerDevice"
                width: speaker.width
                contentLeftMargin: 0
                text: nameProcessor.getUserFriendlyDeviceName(device)
                description: nameProcessor.getUserFriendlyOutputDeviceDesc(device)
                checked: device === root.outputDevice
                onClicked: root.audio.setOutputDevice(device)
            }
        }

        ListDivider {}

        ListItemsSpeakerOptions {
            width: speaker.width
            style: ComponentStyle.ListItem.Accordion
        }
    }
}
