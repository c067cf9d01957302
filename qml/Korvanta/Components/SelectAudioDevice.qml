import QtQuick
import qtvexo 1.0
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The audio select of the quick setup: the headset, or the microphone and the speaker in use, with
// the microphone's live level in the icon. It opens the audio device menu below it.
BaseSelect {
    id: select

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject audio: mainWindow ? mainWindow.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property bool hasAudioDevices: !!audio && audio.hasAudioDevices === true
    readonly property bool outputDeviceHasCompanion: !!audio && audio.outputDeviceHasCompanion === true
    readonly property bool hasInputDevice: !!manager && !!manager.inputDevice
    readonly property bool hasOutputDevice: !!manager && !!manager.outputDevice
    readonly property AudioDeviceNameProcessor nameProcessor: AudioDeviceNameProcessor {}
    readonly property string sanitisedInputName: hasInputDevice
                                                 ? nameProcessor.getSanitisedDeviceName(manager.inputDevice) : ""
    readonly property string sanitisedOutputName: hasOutputDevice
                                                  ? nameProcessor.getSanitisedDeviceName(manager.outputDevice) : ""
    // Whether the select is shown at all: its own visibility also follows its parent's.
    readonly property bool offered: Platform.deviceDesktop && PlatformUIFeatures.audioDeviceSelectionSupport
    readonly property alias deviceMenu: deviceMenu
    readonly property alias inputVisualizer: inputVisualizer

    objectName: "selectAudioDevice"
    visible: offered
    enabled: hasAudioDevices
    width: parent ? parent.width : 0
    colorSecondaryText: DesignTokens.colorFontPrimary
    colorSecondaryTextFocused: DesignTokens.colorFontPrimary
    displayFocus: isOpen || (activeFocus && FocusTool.isKeyboardLastFocusReason)
    leadingIcon.source: audio && audio.currentDevicesAreLikelyHeadset === true ? Icons.iconHeadsetMic
                                                                               : Icons.iconMicrophoneSpeaker
    primaryText.text: I18n.dTr("device", "tr_no_audio_devices_attached")
    selectMenu: deviceMenu

    MicrophoneInputVisualizer {
        id: inputVisualizer
        objectName: "selectAudioDeviceVisualizer"
        parent: select.leadingIcon
        anchors.fill: parent
        iconSize: select.leadingIcon.size
        iconSource: select.leadingIcon.source
    }

    SelectMenuAudioDevice {
        id: deviceMenu
        objectName: "selectAudioDeviceMenu"
        parent: select
        preferredWidth: Math.max(select.width, DesignTokens.sizeWidthContextMenuXLarge)
        applyFontScaleFactorToPreferredWidth: false
        behavior.attached.target: select.background
        behavior.attached.verticalMargin: select.background.height
        behavior.preferredStyleDesktop: select.screenBreakpointHelper.widthBelowSM
                                        ? QC.DialogBehavior.DialogStyle.PopupCentered
                                        : QC.DialogBehavior.DialogStyle.Attached
    }

    // The first state whose condition holds wins; with none, no device is there at all.
    states: [
        State {
            name: "non_matching_name_linked_device"
            when: select.outputDeviceHasCompanion && select.sanitisedInputName !== select.sanitisedOutputName
            extend: "custom_device_setup"
        },
        State {
            name: "headset_style_device"
            when: select.outputDeviceHasCompanion
            PropertyChanges {
                target: select.primaryText
                text: select.sanitisedOutputName
            }
        },
        State {
            name: "custom_device_setup"
            when: select.hasAudioDevices
            PropertyChanges {
                target: select.primaryText
                text: select.hasInputDevice ? select.nameProcessor.getLabeledInputDeviceName()
                                            : I18n.dTr("device", "tr_no_microphone_attached")
                size: DesignTokens.sizeFontSmall
            }
            PropertyChanges {
                target: select.secondaryText
                text: select.hasOutputDevice ? select.nameProcessor.getLabeledOutputDeviceName()
                                             : I18n.dTr("device", "tr_no_speaker_attached")
                size: DesignTokens.sizeFontSmall
            }
            PropertyChanges {
                target: select
                colorText: select.hasInputDevice ? DesignTokens.colorFontPrimary : DesignTokens.colorFontSecondary
                colorTextFocused: select.hasInputDevice ? DesignTokens.colorFontPrimary
                                                        : DesignTokens.colorFontSecondary
                colorSecondaryText: select.hasOutputDevice ? DesignTokens.colorFontPrimary
                                                           : DesignTokens.colorFontSecondary
                colorSecondaryTextFocused: select.hasOutputDevice ? DesignTokens.colorFontPrimary
                                                                  : DesignTokens.colorFontSecondary
            }
        }
    ]
}
