import QtQuick
import Quintel
import Quintel.Accessibility
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The accessibility settings: keyboard navigation, font sizes, screen-reader announcements, the
// accessible theme, responsive tabs and the keyboard shortcuts with the entry to their list.
ListItemColumn {
    id: list

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings : null
    // The width of a row inside the paddings.
    readonly property real itemWidth: width - leftPadding - rightPadding

    signal goToKeyboardShortcuts()

    // The description of a font scale: the default (or automatic) name for its special value,
    // else the percentage.
    function scaleDescription(factor, specialValue, specialName) {
        if (factor === undefined || factor === null || isNaN(Number(factor)))
            return ""
        if (Number(factor) === specialValue)
            return specialName
        // Rounded: 1.35 × 100 is not exactly 135 in floating point.
        return Math.round(Number(factor) * 100) + "%"
    }

    function setting(name) {
        return settings && settings[name] ? settings[name] : null
    }

    function writeSetting(name, value) {
        const target = setting(name)
        if (!target) {
            console.warn("ListAccessibilitySettings: no setting", name, "to write")
            return
        }
        target.value = value
    }

    function toggleSetting(name) {
        const target = setting(name)
        writeSetting(name, !(target && target.value === true))
    }

    objectName: "listAccessibilitySettings"
    width: parent ? parent.width : 0

    // Inline components see none of the list's ids: they reach the settings themselves.
    component SettingSwitch: ListItemSwitch {
        property string setting
        readonly property QtObject settingObject: typeof app !== "undefined" && app && app.settings
                                                  ? app.settings[setting] || null : null

        objectName: "accessibilitySetting_" + setting
        width: parent ? parent.width - parent.leftPadding - parent.rightPadding : 0
        secondaryText.wrapMode: Text.WordWrap
        checked: !!settingObject && settingObject.value === true
        onClicked: {
            if (!settingObject) {
                console.warn("ListAccessibilitySettings: no setting", setting, "to write")
                return
            }
            settingObject.value = !settingObject.value
        }
    }

    component AnnouncementCheckBox: ListItemAccordionCheckBox {
        property string setting
        readonly property QtObject settingObject: typeof app !== "undefined" && app && app.settings
                                                  ? app.settings[setting] || null : null

        objectName: "accessibilitySetting_" + setting
        width: parent ? parent.width : 0
        preferredHeight: DesignTokens.sizeHeightListItemXSmall
        primaryText.wrapMode: Text.WordWrap
        checked: !!settingObject && settingObject.value === true
        onClicked: {
            if (!settingObject) {
                console.warn("ListAccessibilitySettings: no setting", setting, "to write")
                return
            }
            settingObject.value = !settingObject.value
        }
    }

    ListItemAccordion {
        id: navigationScheme

        readonly property bool fullTabNavigation: !!list.setting("fullTabNavigation")
                                                  && list.setting("fullTabNavigation").value === true

        objectName: "listItemNavigationScheme"
        width: list.itemWidth
        visible: Platform.osSupportsKeyboardNavigation
        text: I18n.dTr("setting", "tr_navigation_scheme_title")
        description: fullTabNavigation ? I18n.dTr("setting", "tr_full_tab_navigation_title")
                                       : I18n.dTr("setting", "tr_smart_keyboard_navigation_title")

        ListItemAccordionRadioButton {
            objectName: "listItemNavigationSchemeFullTab"
            width: navigationScheme.width
            preferredHeight: DesignTokens.sizeHeightListItemSmall
            secondaryText.wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_full_tab_navigation_title")
            description: I18n.dTr("setting", "tr_full_tab_navigation_description")
            checked: navigationScheme.fullTabNavigation
            onClicked: list.writeSetting("fullTabNavigation", true)
        }

        ListItemAccordionRadioButton {
            objectName: "listItemNavigationSchemeSmart"
            width: navigationScheme.width
            preferredHeight: DesignTokens.sizeHeightListItemSmall
            secondaryText.wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_smart_keyboard_navigation_title")
            description: I18n.dTr("setting", "tr_smart_keyboard_navigation_description")
            checked: !navigationScheme.fullTabNavigation
            onClicked: list.writeSetting("fullTabNavigation", false)
        }
    }

    ListItemAccordion {
        id: interfaceFontSize

        readonly property var factor: list.setting("fontScaleFactor") ? list.setting("fontScaleFactor").value
                                                                         : undefined

        objectName: "listItemFontSizeInterface"
        width: list.itemWidth
        text: I18n.dTr("setting", "tr_font_size_interface")
        description: list.scaleDescription(factor, 1, I18n.dTr("control", "tr_default"))

        Repeater {
            id: interfaceScales

            model: list.mainWindow ? list.mainWindow.fontScaleModelInterface : null

            ListItemAccordionRadioButton {
                required property int index
                readonly property var entry: interfaceScales.model ? interfaceScales.model.get(index) : null
                readonly property real value: entry ? entry.value : NaN

                objectName: "listItemFontSizeInterface_" + Math.round(value * 100)
                width: interfaceFontSize.width
                preferredHeight: DesignTokens.sizeHeightListItemXSmall
                text: entry ? entry.getName() : ""
                checked: Number(interfaceFontSize.factor) === value
                onClicked: list.writeSetting("fontScaleFactor", value)
            }
        }
    }

    ListItemAccordion {
        id: chatFontSize

        readonly property var factor: list.setting("fontScaleFactorChat")
                                      ? list.setting("fontScaleFactorChat").value : undefined

        objectName: "listItemFontSizeChat"
        width: list.itemWidth
        text: I18n.dTr("setting", "tr_font_size_chat")
        description: list.scaleDescription(factor, -1, I18n.dTr("control", "tr_automatic"))

        Repeater {
            model: FontScaleModelChat {
                id: chatScales
            }

            ListItemAccordionRadioButton {
                required property int index
                readonly property var entry: chatScales.get(index)
                readonly property real value: entry ? entry.value : NaN

                objectName: "listItemFontSizeChat_" + (value < 0 ? "automatic" : Math.round(value * 100))
                width: chatFontSize.width
                preferredHeight: DesignTokens.sizeHeightListItemXSmall
                text: entry ? entry.getName() : ""
                checked: Number(chatFontSize.factor) === value
                onClicked: list.writeSetting("fontScaleFactorChat", value)
            }
        }
    }

    ListItemAccordion {
        id: announcements

        objectName: "listItemScreenReaderAnnouncements"
        width: list.itemWidth
        visible: Platform.osSupportsScreenReader
        text: I18n.dTr("setting", "tr_screen_reader_announcements_title")
        description: I18n.dTr("setting", "tr_screen_reader_announcements_description")

        AnnouncementCheckBox {
            setting: "a11yEnableUserJoinLeaveAnnouncements"
            text: I18n.dTr("setting", "tr_screen_reader_announce_user_join_leave")
        }
        AnnouncementCheckBox {
            setting: "a11yIncludeDirectMessageContent"
            text: I18n.dTr("setting", "tr_screen_reader_include_direct_message_content")
        }
        AnnouncementCheckBox {
            setting: "a11yIncludeHandRaiseReadout"
            text: I18n.dTr("setting", "tr_screen_reader_hand_raise_readout")
        }
        AnnouncementCheckBox {
            setting: "a11yReadActiveSpeakerName"
            text: I18n.dTr("setting", "tr_screen_reader_read_active_speaker_name")
        }
        AnnouncementCheckBox {
            setting: "a11yIncludeGroupMessageContent"
            text: I18n.dTr("setting", "tr_screen_reader_include_group_message_content")
        }
        AnnouncementCheckBox {
            setting: "a11yIncludeTranscriptionMessageLiveReadout"
            text: I18n.dTr("setting", "tr_screen_reader_include_transcription_live_readout")
        }
    }

    SettingSwitch {
        setting: "a11yTheme"
        text: I18n.dTr("setting", "tr_accessible_theme")
        description: I18n.dTr("setting", "tr_accessible_theme_description")
    }

    SettingSwitch {
        setting: "enableResponsiveTabs"
        visible: PlatformUIFeatures.responsiveTabsSupport
        text: I18n.dTr("setting", "tr_enable_responsive_tabs_title")
        description: I18n.dTr("setting", "tr_enable_responsive_tabs_description")
    }

    // Browsers take too many key combinations for themselves for a reliable list.
    SettingSwitch {
        setting: "enableKeyboardShortcuts"
        visible: Platform.deviceNativeDesktop
        text: I18n.dTr("setting", "tr_enable_keyboard_shortcuts")
        description: I18n.dTr("setting", "tr_enable_keyboard_shortcuts_description")
    }

    ListDivider {
        width: list.itemWidth
        visible: Platform.deviceNativeDesktop && QuintelAccessibility.enableShortcuts
    }

    ListItemEnterKeyboardShortcuts {
        width: list.itemWidth
        visible: Platform.deviceNativeDesktop && QuintelAccessibility.enableShortcuts
        icon.source: ""
        onClicked: list.goToKeyboardShortcuts()
    }
}
