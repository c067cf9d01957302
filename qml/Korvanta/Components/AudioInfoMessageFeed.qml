import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Notes under the audio device menu: which kind of device is missing, and which device failed to
// start. Without anything to say the feed has no height.
Column {
    id: root

    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property QtObject manager: App.audioDeviceManager
    readonly property bool inputFailed: !!manager && manager.inputState === AudioDeviceManager.Error
    readonly property bool outputFailed: !!manager && manager.outputState === AudioDeviceManager.Error
    readonly property alias missingDeviceMessage: missingDevice
    readonly property alias activationFailureMessage: activationFailure

    component Message: Row {
        id: message

        property string text: ""
        property string icon: ""
        property color iconColor: DesignTokens.colorIconSecondary
        readonly property alias label: label

        width: parent ? parent.width : 0
        leftPadding: DesignTokens.sizeSpacingSmall
        rightPadding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingXSmall

        Icon {
            id: messageIcon
            source: message.icon
            size: DesignTokens.sizeIconSmall
            color: message.iconColor
        }

        Text {
            id: label
            width: message.width - message.leftPadding - message.rightPadding
                   - (messageIcon.visible ? messageIcon.width + message.spacing : 0)
            wrapMode: Text.WordWrap
            color: DesignTokens.colorFontSecondary
            font.pixelSize: DesignTokens.sizeFontSmall
            text: message.text
        }
    }

    objectName: "audioInfoMessageFeed"
    width: parent ? parent.width : 0
    spacing: DesignTokens.sizeSpacingXxSmall

    Message {
        id: missingDevice
        objectName: "audioInfoMissingDevice"
        visible: !!root.audio && (root.audio.hasOutputDevicesOnly === true || root.audio.hasInputDevicesOnly === true)
        text: !!root.audio && root.audio.hasInputDevicesOnly === true
              ? I18n.dTr("info", "tr_degraded_experience_plug_in_speaker")
              : I18n.dTr("info", "tr_degraded_experience_plug_in_microphone")
    }

    Message {
        id: activationFailure
        objectName: "audioInfoActivationFailure"
        visible: root.inputFailed || root.outputFailed
        icon: Icons.iconWarning
        iconColor: DesignTokens.colorIconFeedbackDanger
        text: (root.inputFailed ? I18n.dTr("device", "tr_microphone_activation_failed") : "")
              + (root.inputFailed && root.outputFailed ? "\n" : "")
              + (root.outputFailed ? I18n.dTr("device", "tr_speaker_activation_failed") : "")
    }
}
