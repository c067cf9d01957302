import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The signal processing of the current microphone: which voice detection stages run, noise
// removal, noise suppression and echo cancellation.
ListSubView {
    id: root

    objectName: "listSubViewExpertAudioProcessingSettings"
    title: I18n.dTr("setting_expert", "tr_audio_processing")

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject inputSettings: mainWindow ? mainWindow.settingsAudioInputDevice : null
        readonly property QtObject outputSettings: mainWindow ? mainWindow.settingsAudioOutputDevice : null
        readonly property QtObject modesSetting: inputSettings ? inputSettings.modesVAD || null : null
        readonly property int modes: modesSetting ? Number(modesSetting.value) : 0
        readonly property QtObject manager: App.audioDeviceManager
        readonly property bool noiseSuppressionAllowed: !!manager && !!manager.webRTCAudioProcessor
                                                        && manager.webRTCAudioProcessor.noiseSuppressionAllowed

        function toggleMode(bit) {
            if (!modesSetting) {
                console.warn("ListSubViewExpertAudioProcessingSettings: no voice detection modes to write")
                return
            }
            modesSetting.value = (modes & bit) ? (modes & ~bit) : (modes | bit)
        }

        function invert(setting) {
            if (!setting) {
                console.warn("ListSubViewExpertAudioProcessingSettings: no setting to write")
                return
            }
            setting.value = !setting.value
        }

        objectName: "listSubViewExpertAudioProcessingSettingsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        Text {
            x: DesignTokens.sizeSpacingSmall
            width: column.width - 2 * DesignTokens.sizeSpacingSmall
            wrapMode: Text.WordWrap
            font.pixelSize: DesignTokens.sizeFontSmall
            color: DesignTokens.colorFontSecondary
            text: I18n.dTr("setting_expert", "tr_about_audio_processing_text")
        }

        Repeater {
            model: [
                { name: "VolumeGate", bit: 2, key: "tr_voice_activation_level" },
                { name: "RnnoiseVadProbability", bit: 1, key: "tr_advanced_voice_detection" },
                { name: "AdjacentSpeechFramesThreshold", bit: 8, key: "tr_enhanced_filtering" },
                { name: "Hold", bit: 4, key: "tr_hold" }
            ]

            Column {
                id: modeRow

                required property var modelData
                // Read here, not in the check box: within a two-line list item `column` names the
                // item's own text column rather than this page's.
                readonly property bool modeOn: (column.modes & modelData.bit) !== 0

                function toggle() { column.toggleMode(modelData.bit) }

                width: column.width

                ListDivider {}

                ProcessingCheckBox {
                    objectName: "checkBoxAudioProcessing" + modeRow.modelData.name
                    textKey: modeRow.modelData.key
                    checked: enabled && modeRow.modeOn
                    onClicked: modeRow.toggle()
                }
            }
        }

        ListDivider {}

        ProcessingCheckBox {
            readonly property QtObject setting: column.inputSettings ? column.inputSettings.enableDenoiser || null : null

            objectName: "checkBoxAudioProcessingNoiseRemoval"
            textKey: "tr_noise_removal"
            checked: !!setting && setting.value === true
            onClicked: column.invert(setting)
        }

        ListDivider {
            visible: column.noiseSuppressionAllowed
        }

        ProcessingCheckBox {
            readonly property QtObject setting: column.inputSettings
                                                ? column.inputSettings.webRTCNoiseSuppressionEnabled || null : null

            objectName: "checkBoxAudioProcessingNoiseSuppression"
            visible: column.noiseSuppressionAllowed
            textKey: "tr_noise_suppression"
            checked: !!setting && setting.value === true
            onClicked: column.invert(setting)
        }

        ListDivider {
            visible: echoCheckBox.visible
        }

        ProcessingCheckBox {
            id: echoCheckBox

            readonly property QtObject setting: column.outputSettings ? column.outputSettings.enableAEC || null : null

            objectName: "checkBoxAudioProcessingEchoCancellation"
            visible: !!column.manager && column.manager.aecAvailable
            textKey: "tr_echo_cancellation"
            checked: !!setting && setting.value === true
            onClicked: column.invert(setting)
        }
    }

    component ProcessingCheckBox: ListItemAccordionCheckBox {
        property string textKey

        // Spans its column by anchors: inside the item `column` names its own text column, so a width
        // bound to `column.width` would follow itself.
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        secondaryText.wrapMode: Text.WordWrap
        text: I18n.dTr("setting_expert", textKey)
        description: I18n.dTr("setting_expert", textKey + "_description")
    }
}
