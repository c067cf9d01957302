import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The microphone optimisation: the wizard that measures the voice activation level, the slider
// that sets it by hand and a short help on reading the slider.
ListItemAccordion {
    id: accordion

    readonly property QtObject inputDeviceModel: App.audioDeviceManager ? App.audioDeviceManager.inputDeviceModel : null
    readonly property alias wizard: wizard
    readonly property alias slider: slider

    objectName: "listItemAccordionVoiceActivationSettings"
    width: parent ? parent.width : 0
    icon.source: Icons.iconRecordVoiceOver
    text: I18n.dTr("device", "tr_microphone_optimization")
    description: I18n.dTr("device", "tr_manual_microphone_optimization_description")
    enabled: !!inputDeviceModel && !inputDeviceModel.empty

    Connections {
        target: Qt.application
        enabled: Qt.platform.os === "android" || Qt.platform.os === "ios"

        function onStateChanged() {
            if (Qt.application.state !== Qt.ApplicationActive)
                accordion.close()
        }
    }

    ListItemVadWizard {
        id: wizard
        width: accordion.width
        visible: accordion.expanded
    }

    ListDivider {}

    ListItemAccordionVadSlider {
        id: slider
        width: accordion.width
    }

    ListCategory {
        width: accordion.width
        text: I18n.dTr("device", "tr_help_voice_activation_level_title")
    }

    TextSecondary {
        objectName: "listItemVoiceActivationHelp"
        x: DesignTokens.sizeSpacingSmall
        width: accordion.width - 2 * DesignTokens.sizeSpacingSmall
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        font.pixelSize: DesignTokens.sizeFontSmall
        text: I18n.dTr("device", "tr_help_voice_activation_level_description_1") + "<br><br>"
              + I18n.dTr("device", "tr_help_voice_activation_level_hint_distance") + " "
              + I18n.dTr("device", "tr_help_voice_activation_level_hint_nc")
    }
}
