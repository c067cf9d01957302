import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The appearance page: the light and the dark theme side by side as miniatures of the client,
// the dark theme's restriction to the meeting room, and whether spectators show in the
// participant list. The accessible theme is left as it is.
SettingsBase {
    id: root

    readonly property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property bool darkTheme: !!settings && !!settings.darkTheme && settings.darkTheme.value === true
    readonly property DesignTokensBase lightTokens: KorvantaDesignTokensLight {}
    readonly property DesignTokensBase darkTokens: KorvantaDesignTokensDark {}

    function setting(name) {
        if (settings && settings[name])
            return settings[name]
        console.warn("Settings: no app setting", name)
        return null
    }
    function writeDarkTheme(dark) {
        const theme = setting("darkTheme")
        if (theme && theme.value !== dark)
            theme.value = dark
    }

    objectName: "settingsAppearance"

    leftColumn.children: [
        Text {
            objectName: "settingsAppearanceLightTitle"
            width: root.leftColumn.width
            text: I18n.dTr("setting", "tr_theme_light")
            weight: !root.darkTheme ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
            elide: Text.ElideRight
        },
        ClientAppearanceMock {
            objectName: "clientAppearanceMockLight"
            width: root.leftColumn.width
            focus: true
            text: I18n.dTr("setting", "tr_theme_light")
            style: root.lightTokens
            selected: !root.darkTheme
            onClicked: root.writeDarkTheme(false)
        },
        TextSecondary {
            objectName: "settingsAppearanceLightDescription"
            width: root.leftColumn.width
            wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_theme_light_description")
        }
    ]

    rightColumn.children: [
        Text {
            objectName: "settingsAppearanceDarkTitle"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_theme_dark")
            weight: root.darkTheme ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
            elide: Text.ElideRight
        },
        ClientAppearanceMock {
            objectName: "clientAppearanceMockDark"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_theme_dark")
            style: root.darkTokens
            selected: root.darkTheme
            onClicked: root.writeDarkTheme(true)
        },
        Switch {
            id: darkStageOnly
            objectName: "switchDarkStageOnly"
            visible: root.darkTheme
            text: I18n.dTr("setting", "tr_theme_only_in_room")
            checked: !!root.settings && !!root.settings.darkStageOnly && root.settings.darkStageOnly.value === true
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the switch follows it again.
            onClicked: {
                const stageOnly = root.setting("darkStageOnly")
                if (stageOnly)
                    stageOnly.value = stageOnly.value !== true
                checked = Qt.binding(function () {
                    return !!root.settings && !!root.settings.darkStageOnly
                           && root.settings.darkStageOnly.value === true
                })
            }
        },
        TextSecondary {
            objectName: "settingsAppearanceDarkDescription"
            width: root.rightColumn.width
            wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_theme_dark_description")
        }
    ]

    bottomLeft.children: [
        CheckBox {
            objectName: "checkBoxShowSpectators"
            text: I18n.dTr("setting", "tr_show_spectators_in_user_list")
            checked: !!root.settings && !!root.settings.showSpectatorsOnSidebar
                     && root.settings.showSpectatorsOnSidebar.value === true
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the box follows it again.
            onClicked: {
                if (root.settings && root.settings.showSpectatorsOnSidebar)
                    root.settings.showSpectatorsOnSidebar.value = root.settings.showSpectatorsOnSidebar.value !== true
                checked = Qt.binding(function () {
                    return !!root.settings && !!root.settings.showSpectatorsOnSidebar
                           && root.settings.showSpectatorsOnSidebar.value === true
                })
            }
        }
    ]
}
