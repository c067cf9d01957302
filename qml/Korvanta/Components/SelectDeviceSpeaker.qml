import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit
import Korvanta.Util

// The speaker select: the current speaker, a menu of the speakers and the speaker's options
// under them. Closing the menu stops the test tone.
SelectDeviceBase {
    id: root

    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property QtObject deviceModel: audio ? audio.outputDeviceProxyModel : null
    readonly property AudioDevice currentDevice: manager ? manager.outputDevice : null

    objectName: "selectDeviceSpeaker"
    enabled: !!deviceModel && deviceModel.size > 0
    leadingIcon.source: Icons.iconVolumeUp
    primaryText.text: enabled ? nameProcessor.getUserFriendlyDeviceName(currentDevice)
                              : I18n.dTr("device", "tr_no_speaker_available")
    displayError: !!manager && manager.outputState === AudioDeviceManager.Error
    error.text: I18n.dTr("device", "tr_speaker_activation_failed")

    onIsOpenChanged: {
        if (!isOpen && manager && manager.playTestSound)
            manager.playTestSound = false
    }

    AudioDeviceNameProcessor {
        id: nameProcessor
    }

    Repeater {
        model: root.deviceModel

        ListItemSelectMenuRadioButton {
            required property AudioDevice device

            objectName: "selectDeviceSpeakerItem"
            width: parent ? parent.width : 0
            text: nameProcessor.getUserFriendlyDeviceName(device)
            checked: device === root.currentDevice
            onClicked: root.audio.setOutputDevice(device)
        }
    }

    ListDivider {}

    SpacingSmall {}

    ListItemsSpeakerOptions {}

    SpacingSmall {}
}
