import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The invitation to rate the meeting, shown in the leave-room dialog. A rating goes to the
// analytics; a poor one (below 4) also opens the meeting-quality survey with it.
Column {
    id: root

    enum SurveyType {
        MeetingQuality = 0,
        Audio = 1,
        VirtualBackground = 2
    }

    readonly property int activeSurvey: ListItemSurveyDisruptor.SurveyType.MeetingQuality
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool dense: breakpoints.widthBelowSM

    // The user took part.
    signal clicked()

    function rate(rating) {
        if (mainWindow && mainWindow.analytics)
            mainWindow.analytics.trackAppEvent("SurveyFeedback", { "Rating": rating })
        else
            console.warn("ListItemSurveyDisruptor: no analytics to send the rating to")
        if (rating < 4) {
            if (mainWindow && mainWindow.userSurvey)
                mainWindow.userSurvey.openMeetingQualitySurvey(rating)
            else
                console.warn("ListItemSurveyDisruptor: no survey to open for rating", rating)
        }
        root.clicked()
    }

    objectName: "listItemSurveyDisruptor"
    width: parent ? parent.width : 0
    visible: !!mainWindow && !!mainWindow.uiFeatureAccessManager
             && mainWindow.uiFeatureAccessManager.featureUserSurveyAvailable === true

    ScreenBreakpointHelper {
        id: breakpoints
    }

    SpacingSmall {}

    ListItemTwoLine {
        id: item

        objectName: "listItemSurveyDisruptorItem"
        width: root.width
        interactive: false
        contentHeight: Math.max(column.implicitHeight, rating.height)
        highlight: true
        boldLabel: true
        background.border.width: rating.hoveredAny ? 2 : 1
        background.anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        text: I18n.dTr("setting", "tr_meeting_survey")
        description: I18n.dTr("setting", "tr_meeting_survey_description")
        primary.visible: !root.dense
        primary.data: EmojiHandWave {
            anchors.centerIn: parent
            initialPause: 500
        }
        secondary.data: [
            CustomerRatingScale {
                id: rating

                readonly property bool hoveredAny: {
                    for (let i = 0; i < children.length; ++i) {
                        if (children[i].isHovered === true)
                            return true
                    }
                    return false
                }

                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                width: getContentWidthForCount(root.dense ? 3 : count)
                onUserSelection: function (value) { root.rate(value) }
            },
            SpacingSmall {
                visible: !root.dense
            }
        ]
    }
}
