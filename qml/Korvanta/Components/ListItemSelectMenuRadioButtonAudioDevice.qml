import QtQuick
import QtQuick.Templates as T
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One device of the audio device menu: its friendly name over its description. While chosen it
// shows the headset mark when microphone and speaker belong together, and a warning when its kind
// of device failed to start.
ListItemSelectMenuRadioButtonTwoLine {
    id: item

    enum DeviceType {
        Input = 0,
        Output = 1,
        Linked = 2
    }

    required property AudioDevice audioDevice
    property int deviceType: ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Input
    // Shown on hover while not empty.
    property string tooltipText: ""

    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property bool inputFailed: !!manager && manager.inputState === AudioDeviceManager.Error
    readonly property bool outputFailed: !!manager && manager.outputState === AudioDeviceManager.Error
    readonly property bool deviceFailed: deviceType === ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Input ? inputFailed
                                         : deviceType === ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Output ? outputFailed
                                         : inputFailed || outputFailed
    readonly property string warningText: deviceType === ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Input
                                          ? I18n.dTr("device", "tr_microphone_activation_failed")
                                          : deviceType === ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Output
                                            ? I18n.dTr("device", "tr_speaker_activation_failed")
                                            : I18n.dTr("device", "tr_linked_audio_device_activation_failed")
    readonly property alias headsetIcon: headsetIcon
    readonly property alias warningIcon: warningIcon

    width: parent ? parent.width : 0
    multilineText: true
    text: audioDevice && audio && audio.deviceNameProcessor
          ? audio.deviceNameProcessor.getUserFriendlyDeviceName(audioDevice) : ""
    description: {
        if (!audioDevice || !audio || !audio.deviceNameProcessor)
            return ""
        return deviceType === ListItemSelectMenuRadioButtonAudioDevice.DeviceType.Input
                ? audio.deviceNameProcessor.getUserFriendlyInputDeviceDesc(audioDevice)
                : audio.deviceNameProcessor.getUserFriendlyOutputDeviceDesc(audioDevice)
    }

    T.ToolTip.text: tooltipText
    T.ToolTip.visible: isHovered && tooltipText !== ""

    Row {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: DesignTokens.sizeSpacingXxSmall

        IconListItem {
            id: headsetIcon
            objectName: "audioDeviceHeadsetIcon"
            size: DesignTokens.sizeIconSmall
            source: !!item.audio && item.audio.currentDevicesAreLikelyHeadset === true
                    ? Icons.iconHeadsetMic : Icons.iconMicrophoneSpeaker
            color: DesignTokens.colorIconSecondary
            active: item.checked && !!item.audio && item.audio.outputDeviceHasCompanion === true
        }

        IconListItem {
            id: warningIcon
            objectName: "audioDeviceWarningIcon"
            size: DesignTokens.sizeIconSmall
            source: Icons.iconWarning
            color: DesignTokens.colorIconFeedbackDanger
            active: item.checked && item.deviceFailed
            Accessible.role: Accessible.StaticText
            Accessible.name: item.warningText

            T.ToolTip.text: item.warningText
            T.ToolTip.visible: warningHover.hovered && warningIcon.visible

            HoverHandler {
                id: warningHover
            }
        }
    }
}
