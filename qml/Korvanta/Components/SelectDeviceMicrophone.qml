import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The microphone select: the current microphone with its live level in the icon, a menu of the
// microphones and the microphone's options under them.
SelectDeviceBase {
    id: root

    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property QtObject deviceModel: audio ? audio.inputDeviceProxyModel : null
    readonly property AudioDevice currentDevice: manager ? manager.inputDevice : null

    objectName: "selectDeviceMicrophone"
    enabled: !!deviceModel && deviceModel.size > 0
    menuWidth: DesignTokens.sizeWidthContextMenuLarge
    leadingIcon.source: Icons.iconMic
    primaryText.text: enabled ? nameProcessor.getUserFriendlyDeviceName(currentDevice)
                              : I18n.dTr("device", "tr_no_microphone_available")
    displayError: !!manager && manager.inputState === AudioDeviceManager.Error
    error.text: I18n.dTr("device", "tr_microphone_activation_failed")

    AudioDeviceNameProcessor {
        id: nameProcessor
    }

    MicrophoneInputVisualizer {
        parent: root.leadingIcon
        anchors.fill: parent
        iconSize: root.leadingIcon.size
        iconSource: Icons.iconMic
    }

    Repeater {
        model: root.deviceModel

        ListItemSelectMenuRadioButton {
            required property AudioDevice device

            objectName: "selectDeviceMicrophoneItem"
            width: parent ? parent.width : 0
            text: nameProcessor.getUserFriendlyDeviceName(device)
            checked: device === root.currentDevice
            onClicked: root.audio.setInputDevice(device)
        }
    }

    ListDivider {}

    SpacingSmall {}

    ListItemsMicrophoneOptions {}

    SpacingSmall {}
}
