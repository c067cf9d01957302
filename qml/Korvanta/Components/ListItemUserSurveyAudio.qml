import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The audio-quality survey. A two-line entry that leads to the survey's web form.
ListItemAccordionTwoLine {
    id: item

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

    objectName: "listItemUserSurveyAudio"
    width: parent ? parent.width : 0
    interactive: true
    isLinkToExternal: true
    primaryText.weight: DesignTokens.weightFontMedium
    text: I18n.dTr("setting", "tr_audio_survey")
    description: I18n.dTr("setting", "tr_audio_survey_description")
    onClicked: {
        if (mainWindow && mainWindow.userSurvey)
            mainWindow.userSurvey.openAudioQualitySurvey()
    }

    Icon {
        parent: item.primary
        anchors.centerIn: parent
        source: Icons.iconMicrophoneSpeaker
        color: DesignTokens.colorIconSecondary
    }
    Icon {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        source: Icons.iconOpenInNew
        color: DesignTokens.colorIconSecondary
    }
    SpacingSmall {
        parent: item.secondary
    }
}
