import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The surveys the user can take part in from the settings.
ListItemAccordion {
    id: accordion

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

    objectName: "listItemUserSurveys"
    width: parent ? parent.width : 0
    visible: !!mainWindow && !!mainWindow.uiFeatureAccessManager
             && mainWindow.uiFeatureAccessManager.featureUserSurveyAvailable === true
    icon.source: Icons.iconQuestionAnswer
    text: I18n.dTr("setting", "tr_user_surveys")

    ListItemUserSurveyVirtualBackground {
        width: accordion.width
    }
    ListItemUserSurveyAudio {
        width: accordion.width
    }
}
