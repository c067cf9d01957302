import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The audio page: microphone with its voice activation level, speaker with its volume, the
// push-to-talk key and the audio switches. While it shows, the microphone and the speaker run and
// the live input level is measured, so the slider's track moves.
SettingsBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings || null : null
    readonly property QtObject inputSettings: mainWindow ? mainWindow.settingsAudioInputDevice || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property QtObject keyRecorder: mainWindow ? mainWindow.pttKeyRecorderHelper || null : null
    readonly property bool pushToTalk: settingValue(settings, "pushToTalk")
    readonly property bool outputMuted: !!manager && manager.muteOutput === true
    readonly property bool untrusted: trustChecker.isUntrusted

    function settingValue(group, name) {
        return !!group && !!group[name] && group[name].value === true
    }
    // Flips a boolean setting; the owner's box binds its state again afterwards.
    function toggleSetting(group, name) {
        if (!group || !group[name]) {
            console.warn("Settings: no setting", name)
            return
        }
        group[name].value = group[name].value !== true
    }

    objectName: "settingsAudio"

    Component.onDestruction: {
        if (manager && manager.playTestSound)
            manager.playTestSound = false
    }

    MacOSProcessTrustChecker {
        id: trustChecker
        enabled: root.pushToTalk
    }

    AudioInputEnabler {}
    AudioOutputEnabler {}
    DecibelUpdateEnabler {}

    leftColumn.children: [
        Text {
            objectName: "settingsAudioMicrophoneTitle"
            width: root.leftColumn.width
            text: I18n.dTr("device", "tr_microphone")
            weight: DesignTokens.weightFontMedium
        },
        SelectDeviceMicrophone {
            id: microphone
            width: root.leftColumn.width
            focus: true
        },
        Text {
            objectName: "settingsAudioOptimizationTitle"
            width: root.leftColumn.width
            text: I18n.dTr("device", "tr_microphone_optimization")
            weight: DesignTokens.weightFontMedium
        },
        ListItemVadSlider {
            width: root.leftColumn.width
            activeFocusOnTab: true
            enabled: microphone.enabled
            preferredHeight: DesignTokens.sizeHeightInputMedium
            contentLeftMargin: 0
            contentRightMargin: 0
        },
        TextSecondary {
            objectName: "settingsAudioVadHelp"
            width: root.leftColumn.width
            wrapMode: Text.WordWrap
            text: I18n.dTr("device", "tr_help_voice_activation_level_description_1")
        }
    ]

    rightColumn.children: [
        Text {
            objectName: "settingsAudioSpeakerTitle"
            width: root.rightColumn.width
            text: I18n.dTr("device", "tr_speaker")
            weight: DesignTokens.weightFontMedium
        },
        SelectDeviceSpeaker {
            id: speaker
            width: root.rightColumn.width
        },
        Row {
            width: root.rightColumn.width
            spacing: DesignTokens.sizeSpacingXxSmall

            Text {
                objectName: "settingsAudioVolumeTitle"
                text: I18n.dTr("device", "tr_speaker_volume")
                weight: DesignTokens.weightFontMedium
            }

            TextLink {
                objectName: "linkSpeakerMuted"
                visible: root.outputMuted
                color: DesignTokens.colorFeedbackWarningBase
                linkText: I18n.dTr("control", "tr_muted")
                onClicked: {
                    if (root.manager)
                        root.manager.muteOutput = !root.manager.muteOutput
                }
            }
        },
        ListItemSliderSpeakerVolume {
            width: root.rightColumn.width
            enabled: speaker.enabled
        }
    ]

    secondaryRow.children: [
        Column {
            id: pttShortcut
            objectName: "settingsAudioPushToTalkShortcut"
            width: root.rightColumn.width
            spacing: DesignTokens.sizeSpacingSmall
            visible: root.pushToTalk && !root.untrusted
            opacity: visible ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: DesignTokens.timeDurationFast
                }
            }

            Text {
                objectName: "settingsAudioPushToTalkShortcutTitle"
                width: parent.width
                text: I18n.dTr("setting", "tr_push_to_talk_shortcut")
                weight: DesignTokens.weightFontMedium
            }

            PTTKeyRecorderItem {
                width: parent.width
            }
        },
        DialogInline {
            objectName: "dialogInlinePushToTalkTrust"
            visible: root.pushToTalk && root.untrusted
            text: I18n.dTr("setting", "tr_accessibility_warning_message")
            primaryActions: [
                Button {
                    objectName: "buttonDisablePushToTalk"
                    flat: true
                    text: I18n.dTr("setting", "tr_disable_ptt")
                    onClicked: {
                        if (root.settings && root.settings.pushToTalk)
                            root.settings.pushToTalk.value = false
                    }
                },
                ButtonWarning {
                    objectName: "buttonAuthorizePushToTalk"
                    text: I18n.dTr("control", "tr_authorize")
                    onClicked: {
                        if (App.systemUtilities)
                            App.systemUtilities.openSystemAccessibilityList()
                    }
                }
            ]
            secondaryActions: [
                Button {
                    objectName: "buttonPushToTalkLearnMore"
                    flat: true
                    text: I18n.dTr("help", "tr_learn_more")
                    onClicked: ExternalLink.supportCenter(
                                   ExternalLink.supportAuthorizeCameraMicrophoneAndAccessibilityFeatureOnMacos)
                }
            ]
        }
    ]

    bottomLeft.children: [
        CheckBox {
            id: pushToTalkBox
            objectName: "checkBoxPushToTalk"
            text: I18n.dTr("setting", "tr_enable_push_to_talk")
            checked: root.pushToTalk
            colorIndicatorChecked: root.untrusted ? DesignTokens.colorFeedbackWarningDark1
                                                  : DesignTokens.colorBackgroundCheckboxCheckedInfo
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the box follows it again.
            onClicked: {
                root.toggleSetting(root.settings, "pushToTalk")
                if (!root.pushToTalk && root.keyRecorder && root.keyRecorder.enabled)
                    root.keyRecorder.cancel()
                checked = Qt.binding(function () { return root.pushToTalk })
            }
        },
        CheckBox {
            objectName: "checkBoxMicrophoneOnJoin"
            text: I18n.dTr("setting", "tr_enable_microphone_on_join")
            checked: root.settingValue(root.settings, "autoActivateMic")
            onClicked: {
                root.toggleSetting(root.settings, "autoActivateMic")
                checked = Qt.binding(function () { return root.settingValue(root.settings, "autoActivateMic") })
            }
        }
    ]

    bottomRight.children: [
        CheckBox {
            objectName: "checkBoxNoiseCancellation"
            text: I18n.dTr("device", "tr_noise_cancellation")
            checked: root.settingValue(root.inputSettings, "enableDenoiser")
            onClicked: {
                root.toggleSetting(root.inputSettings, "enableDenoiser")
                checked = Qt.binding(function () { return root.settingValue(root.inputSettings, "enableDenoiser") })
            }
        },
        CheckBox {
            objectName: "checkBoxAlwaysShowSpeakerStatus"
            text: I18n.dTr("setting", "tr_always_show_speaker_status")
            checked: root.settingValue(root.settings, "alwaysShowSpeakerStatus")
            onClicked: {
                root.toggleSetting(root.settings, "alwaysShowSpeakerStatus")
                checked = Qt.binding(function () {
                    return root.settingValue(root.settings, "alwaysShowSpeakerStatus")
                })
            }
        }
    ]
}
