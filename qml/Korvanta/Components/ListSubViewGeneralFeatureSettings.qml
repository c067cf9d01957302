import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// On/off switches for features of the meeting room, each with a line that explains it.
ListSubView {
    id: root

    objectName: "listSubViewGeneralFeatureSettings"
    title: I18n.dTr("setting", "tr_feature_settings")

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

        objectName: "listSubViewGeneralFeatureSettingsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        // Inline components see none of the page's ids: they reach the settings themselves.
        component AccordionFeatureSwitch: ListItemAccordionSwitch {
            property string setting
            readonly property QtObject settingObject: typeof app !== "undefined" && app && app.settings
                                                      ? app.settings[setting] || null : null

            objectName: "featureSetting_" + setting
            width: parent ? parent.width : 0
            preferredHeight: 48
            contentLeftMargin: 0
            secondaryText.wrapMode: Text.WordWrap
            checked: !!settingObject && settingObject.value === true
            onClicked: {
                if (!settingObject) {
                    console.warn("ListSubViewGeneralFeatureSettings: no setting", setting, "to write")
                    return
                }
                settingObject.value = !settingObject.value
            }
        }

        component PlainFeatureSwitch: ListItemSwitch {
            property string setting
            readonly property QtObject settingObject: typeof app !== "undefined" && app && app.settings
                                                      ? app.settings[setting] || null : null

            objectName: "featureSetting_" + setting
            width: parent ? parent.width : 0
            preferredHeight: 64
            secondaryText.wrapMode: Text.WordWrap
            checked: !!settingObject && settingObject.value === true
            onClicked: {
                if (!settingObject) {
                    console.warn("ListSubViewGeneralFeatureSettings: no setting", setting, "to write")
                    return
                }
                settingObject.value = !settingObject.value
            }
        }

        AccordionFeatureSwitch {
            setting: "showReactionControlInMainMenu"
            icon.source: Icons.iconHandFrontRight
            text: I18n.dTr("setting", "tr_show_reaction_control_main_menu")
            description: I18n.dTr("setting", "tr_show_reaction_control_main_menu_description")
        }

        PlainFeatureSwitch {
            setting: "enableMiniWindowOnAppMinimize"
            visible: !!column.mainWindow && !!column.mainWindow.uiFeatureAccessManager
                     && column.mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable === true
            icon.source: Icons.iconMiniWindowFilled
            text: I18n.dTr("setting", "tr_show_mini_window_if_minimized")
            description: I18n.dTr("setting", "tr_show_mini_window_if_minimized_description")
        }

        PlainFeatureSwitch {
            setting: "enableReactionEffects"
            icon.source: Icons.iconPartyPopper
            text: I18n.dTr("setting", "tr_reaction_effects")
            description: I18n.dTr("setting", "tr_reaction_effects_description")
        }

        PlainFeatureSwitch {
            setting: "userColorCodes"
            icon.source: Icons.iconStyle
            text: I18n.dTr("setting", "tr_color_code_users")
            description: I18n.dTr("setting", "tr_color_code_users_description")
        }

        AccordionFeatureSwitch {
            setting: "highlightOnBreakUsers"
            icon.source: Icons.iconFreeBreakfast
            text: I18n.dTr("setting", "tr_highlight_on_break_users")
            description: I18n.dTr("setting", "tr_highlight_on_break_users_description")
        }

        PlainFeatureSwitch {
            setting: "speakerViewSortSelfFirst"
            icon.source: Icons.iconLooksOne
            text: I18n.dTr("setting", "tr_speaker_view_show_self_first")
            description: I18n.dTr("setting", "tr_speaker_view_show_self_first_description")
        }

        AccordionFeatureSwitch {
            setting: "showSpectatorsOnSidebar"
            icon.source: Icons.iconSpectatorCount
            text: I18n.dTr("setting", "tr_show_spectators_in_user_list")
            description: I18n.dTr("setting", "tr_show_spectators_in_user_list_description")
        }
    }
}
