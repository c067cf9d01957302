import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Components.Metric
import Korvanta.Settings
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The advanced audio settings: diagnostics, noise suppression strength, microphone optimisation,
// push-to-talk, join behaviour, headset treatment and the reset of the current devices' settings.
ListSubView {
    id: root

    signal goToAudioProcessingSettings()

    // Restores the default settings of the current microphone and speaker and confirms it.
    function loadDefaultSettings() {
        const mainWindow = typeof app !== "undefined" && app ? app : null
        if (!mainWindow || !mainWindow.settingsAudioInputDevice || !mainWindow.settingsAudioOutputDevice) {
            console.warn("ListSubViewExpertAudioSettings: no device settings to reset")
            return
        }
        mainWindow.settingsAudioInputDevice.reset()
        mainWindow.settingsAudioOutputDevice.reset()
        if (App.notificationManager)
            App.notificationManager.notify(root.notificationContext, NotificationInfo.Priority_High,
                                           I18n.dTr("infomessage", "tr_current_audio_devices_default_settings_loaded"), "")
    }

    objectName: "listSubViewExpertAudioSettings"
    title: I18n.dTr("setting", "tr_expert_audio_settings")

    // Posts through the main window's context, so the confirmation outlives the page.
    readonly property NotificationContext notificationContext: NotificationContext {
        name: "app"
    }

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject settings: mainWindow ? mainWindow.settings : null
        readonly property QtObject inputSettings: mainWindow ? mainWindow.settingsAudioInputDevice : null
        readonly property QtObject outputSettings: mainWindow ? mainWindow.settingsAudioOutputDevice : null
        readonly property QtObject processor: App.audioDeviceManager ? App.audioDeviceManager.webRTCAudioProcessor : null
        readonly property bool noiseSuppressionAllowed: !!processor && processor.noiseSuppressionAllowed
        readonly property bool pushToTalk: !!settings && !!settings.pushToTalk && settings.pushToTalk.value === true

        function toggle(name) {
            const setting = settings ? settings[name] : null
            if (!setting) {
                console.warn("ListSubViewExpertAudioSettings: no setting", name)
                return
            }
            setting.value = !setting.value
        }

        function isOn(name) {
            return !!settings && !!settings[name] && settings[name].value === true
        }

        objectName: "listSubViewExpertAudioSettingsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        AudioInputEnabler {}
        AudioOutputEnabler {}
        DecibelUpdateEnabler {}

        ListItemAccordion {
            id: diagnostics

            objectName: "listItemAccordionAudioDiagnostics"
            width: column.width
            visible: !!column.mainWindow && !!column.mainWindow.uiFeatureAccessManager
                     && column.mainWindow.uiFeatureAccessManager.featureExtendedDiagnosticsAvailable === true
            // Its own group: it stays open while other accordions open.
            exclusiveItemGroup: null
            icon.source: Icons.iconAssignment
            text: I18n.dTr("setting", "tr_diagnostics")

            ListItemAudioGaugeCluster {
                objectName: "expertAudioGaugeCluster"
                width: diagnostics.width
            }

            LineGraphVAD {
                objectName: "expertAudioLineGraphVAD"
                width: diagnostics.width - DesignTokens.sizeSpacingMedium
            }

            ListDivider {}

            LogOutput {
                id: logOutput

                objectName: "expertAudioLogOutput"
                x: DesignTokens.sizeSpacingSmall
                width: diagnostics.width - 2 * DesignTokens.sizeSpacingSmall
                implicitHeight: 200
                prefixWithTime: false
                Component.onCompleted: {
                    const audio = column.mainWindow ? column.mainWindow.audio : null
                    if (audio)
                        insertLogs(audio.logDiagnostics())
                }
            }

            ListItemAccordionSingleLine {
                id: copyItem

                objectName: "listItemCopyAudioDiagnostics"
                width: diagnostics.width
                displayPrimaryPreferred: true
                text: I18n.dTr("control", "tr_copy_to_clipboard")
                onClicked: logOutput.copyToClipboard()

                Icon {
                    parent: copyItem.primary
                    anchors.centerIn: parent
                    source: Icons.iconFileCopy
                    color: DesignTokens.colorIconSecondary
                }
            }
        }

        ListItemAccordion {
            id: noiseSuppression

            readonly property QtObject levelSetting: column.inputSettings
                                                     ? column.inputSettings.webRTCAudioNoiseSuppressionLevel || null : null

            objectName: "listItemAccordionNoiseSuppression"
            width: column.width
            visible: column.noiseSuppressionAllowed
            icon.source: Icons.iconNoiseSuppressionVariant
            text: I18n.dTr("setting", "tr_noise_suppression")

            ListItemSwitchWebRTCNoiseSuppression {
                width: noiseSuppression.width
                style: ComponentStyle.ListItem.Accordion
            }

            ListDivider {}

            Repeater {
                model: [
                    { name: "Low", level: 0, key: "tr_noise_suppression_level_low" },
                    { name: "Moderate", level: 1, key: "tr_noise_suppression_level_moderate" },
                    { name: "High", level: 2, key: "tr_noise_suppression_level_high" },
                    { name: "VeryHigh", level: 3, key: "tr_noise_suppression_level_veryhigh" }
                ]

                ListItemAccordionRadioButton {
                    required property var modelData

                    objectName: "listItemNoiseSuppressionLevel" + modelData.name
                    width: noiseSuppression.width
                    text: I18n.dTr("setting", modelData.key)
                    checked: !!noiseSuppression.levelSetting && Number(noiseSuppression.levelSetting.value) === modelData.level
                    onClicked: {
                        if (noiseSuppression.levelSetting)
                            noiseSuppression.levelSetting.value = modelData.level
                    }
                }
            }
        }

        ListItemAccordionVoiceActivationSettings {
            width: column.width
        }

        ListItemEnterSubView {
            objectName: "listItemEnterAudioProcessingSettings"
            width: column.width
            icon.source: Icons.iconSettingsInputComposite
            text: I18n.dTr("setting_expert", "tr_audio_processing")
            description: I18n.dTr("setting_expert", "tr_audio_processing_description")
            onClicked: root.goToAudioProcessingSettings()
        }

        ListDivider {}

        ListItemSwitch {
            objectName: "listItemSwitchAutoActivateMic"
            width: column.width
            icon.source: Icons.iconMic
            text: I18n.dTr("setting", "tr_enable_microphone_on_join")
            checked: column.isOn("autoActivateMic")
            onClicked: column.toggle("autoActivateMic")
        }

        ListItemSwitch {
            id: pushToTalkSwitch

            objectName: "listItemSwitchPushToTalk"
            width: column.width
            visible: Qt.platform.os === "linux" || Qt.platform.os === "windows" || Qt.platform.os === "osx"
            icon.source: Icons.iconKeyboard
            text: I18n.dTr("setting", "tr_enable_push_to_talk")
            checked: column.pushToTalk
            onClicked: column.toggle("pushToTalk")
        }

        PanelPttAccessibilityPrompt {
            id: prompt

            x: DesignTokens.sizeSpacingSmall
            width: column.width - 2 * DesignTokens.sizeSpacingSmall
        }

        ListItem {
            id: keyRecorderListItem

            objectName: "listItemPttKeyRecorder"
            width: column.width
            preferredHeight: DesignTokens.sizeHeightListItemLarge
            visible: !prompt.visible && pushToTalkSwitch.visible && column.pushToTalk

            PTTKeyRecorderItem {
                parent: keyRecorderListItem.content
                width: parent ? parent.width : 0
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            }
        }

        ListItemSwitch {
            objectName: "listItemSwitchAlwaysShowSpeakerStatus"
            width: column.width
            icon.source: Icons.iconInfoOutline
            text: I18n.dTr("setting", "tr_always_show_speaker_status")
            checked: column.isOn("alwaysShowSpeakerStatus")
            onClicked: column.toggle("alwaysShowSpeakerStatus")
        }

        ListDivider {
            visible: headsetSwitch.visible
        }

        ListItemSwitch {
            id: headsetSwitch

            readonly property QtObject inputType: column.inputSettings ? column.inputSettings.userDeviceType || null : null
            readonly property QtObject outputType: column.outputSettings ? column.outputSettings.userDeviceType || null : null

            objectName: "listItemSwitchTreatAsHeadset"
            width: column.width
            visible: !(!!column.inputSettings && column.inputSettings.isDetectedAsLikelyHeadset
                       && !!column.outputSettings && column.outputSettings.isDetectedAsLikelyHeadset)
            icon.source: Icons.iconHeadsetMic
            text: I18n.dTr("setting", "tr_treat_current_device_set_is_headset")
            description: I18n.dTr("setting", "tr_treat_current_device_set_is_headset_description")
            checked: !!inputType && !!outputType
                     && Number(inputType.value) === DynSettingsAudioDeviceBase.DeviceType.Headset
                     && Number(outputType.value) === DynSettingsAudioDeviceBase.DeviceType.Headset
            onClicked: {
                if (!inputType || !outputType) {
                    console.warn("ListSubViewExpertAudioSettings: no device type settings to write")
                    return
                }
                const type = checked ? DynSettingsAudioDeviceBase.DeviceType.Auto
                                     : DynSettingsAudioDeviceBase.DeviceType.Headset
                inputType.value = type
                outputType.value = type
            }
        }
    }

    footer: Component {
        Column {
            width: parent ? parent.width : 0

            ListDivider {}

            ListItemTwoLine {
                id: devicesItem

                objectName: "listItemCurrentAudioDevices"
                width: parent.width
                text: width > 320 ? I18n.dTr("setting", "tr_current_audio_devices") : ""

                Button {
                    objectName: "buttonLoadDefaultAudioSettings"
                    parent: devicesItem.secondary
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    type: hovered ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Base
                    text: I18n.dTr("setting", "tr_load_default_settings")
                    onClicked: root.loadDefaultSettings()
                }
            }
        }
    }
}
