import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The general settings: sounds, appearance, language, updates and the consent to diagnostics.
ListSubView {
    id: root

    signal goToBenchmark()
    signal goToGeneralFeatureSettings()

    objectName: "listSubViewGeneralSettings"
    title: I18n.dTr("setting", "tr_general_settings")

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject settings: mainWindow ? mainWindow.settings : null

        objectName: "listSubViewGeneralSettingsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        ListItemEnterSubView {
            objectName: "listItemEnterGeneralFeatureSettings"
            width: column.width
            icon.source: Icons.iconChecklist
            text: I18n.dTr("setting", "tr_feature_settings")
            onClicked: root.goToGeneralFeatureSettings()
        }

        ListItemNotificationSounds {}

        ListItemAppearanceSettings {}

        ListItemSwitch {
            objectName: "listItemSwitchReduceBandwidth"
            width: column.width
            visible: !!column.mainWindow && !!column.mainWindow.uiFeatureAccessManager
                     && column.mainWindow.uiFeatureAccessManager.featureDownstreamCutOffAvailable === true
            icon.source: Icons.iconBandwidthMinimum
            text: I18n.dTr("setting", "tr_reduce_bandwidth_consumption")
            checked: !!column.settings && !!column.settings.allowDownstreamCutOff
                     && column.settings.allowDownstreamCutOff.value === true
            onClicked: {
                if (column.settings && column.settings.allowDownstreamCutOff)
                    column.settings.allowDownstreamCutOff.value = !column.settings.allowDownstreamCutOff.value
            }
        }

        ListDivider {}

        ListItemLanguageSelection {}

        ListItemUpdateChannel {}

        ListDivider {}

        ListItemAboutKorvanta {
            onGoToBenchmark: root.goToBenchmark()
        }

        ListItemGraphicsSettings {}

        ListItemShareAnalyticsData {}

        ListItemUserSurveys {}

        ListItemVisitSupportCenter {}

        ListItemTechnicalSupport {}
    }
}
