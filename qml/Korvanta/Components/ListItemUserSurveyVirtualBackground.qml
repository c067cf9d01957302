import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The virtual-background survey, offered only where the next-generation background blur runs. A two-line entry that leads to the survey's web form.
ListItemAccordionTwoLine {
    id: item

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject virtualBackground: mainWindow && mainWindow.video
                                                  ? mainWindow.video.faceVideoVirtualBackground || null : null

    objectName: "listItemUserSurveyVirtualBackground"
    width: parent ? parent.width : 0
    visible: !!virtualBackground && virtualBackground.nextGenBackgroundBlurAvailable === true
    interactive: true
    isLinkToExternal: true
    primaryText.weight: DesignTokens.weightFontMedium
    text: I18n.dTr("setting", "tr_virtual_background_survey")
    description: I18n.dTr("setting", "tr_virtual_background_survey_description")
    onClicked: {
        if (mainWindow && mainWindow.userSurvey)
            mainWindow.userSurvey.openVirtualBackgroundSurvey()
    }

    Icon {
        parent: item.primary
        anchors.centerIn: parent
        source: Icons.iconBackgroundBlur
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
