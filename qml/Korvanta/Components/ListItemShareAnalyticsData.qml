import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The consent to share diagnostic data, with what is collected and why.
ListItemAccordion {
    id: accordion

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject shareSetting: mainWindow && mainWindow.settings
                                             ? mainWindow.settings.shareTechnicalAnalytics || null : null

    objectName: "listItemShareAnalyticsData"
    width: parent ? parent.width : 0
    icon.source: Icons.iconBarChart
    text: I18n.dTr("setting", "tr_improvements_analytics")

    Item {
        width: accordion.width
        height: descriptionText.implicitHeight + 2 * DesignTokens.sizeSpacingXSmall

        TextSecondary {
            id: descriptionText

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            size: DesignTokens.sizeFontSmall
            wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_share_analytics_description")
        }
    }

    ListItemAccordionSwitch {
        objectName: "listItemShareAnalyticsSwitch"
        width: accordion.width
        text: I18n.dTr("setting", "tr_share_analytics")
        checked: !!accordion.mainWindow && !!accordion.mainWindow.analytics
                 && accordion.mainWindow.analytics.enabled === true
        onClicked: {
            if (!accordion.shareSetting) {
                console.warn("ListItemShareAnalyticsData: no analytics setting to write")
                return
            }
            accordion.shareSetting.value = !accordion.shareSetting.value
        }
    }

    // The divider and the link to the privacy statement go here.
}
