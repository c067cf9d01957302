import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The choice between the light and the dark theme; with the dark theme, whether it applies to the
// meeting room only. Either choice turns the accessible theme off.
ListItemAccordion {
    id: accordion

    readonly property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property bool darkTheme: !!settings && !!settings.darkTheme && settings.darkTheme.value === true
    readonly property bool a11yTheme: !!settings && !!settings.a11yTheme && settings.a11yTheme.value === true

    function writeThemes(dark) {
        if (!settings || !settings.darkTheme || !settings.a11yTheme) {
            console.warn("ListItemAppearanceSettings: no theme settings to write")
            return
        }
        settings.a11yTheme.value = false
        settings.darkTheme.value = dark
    }

    objectName: "listItemAppearanceSettings"
    width: parent ? parent.width : 0
    icon.source: Icons.iconDarkMode
    text: I18n.dTr("setting", "tr_category_appearance")

    ListItemAccordionRadioButton {
        id: lightChoice

        objectName: "listItemAppearanceLight"
        width: accordion.width
        preferredHeight: DesignTokens.sizeHeightListItemMedium
        secondaryText.wrapMode: Text.WordWrap
        text: I18n.dTr("setting", "tr_theme_light")
        description: I18n.dTr("setting", "tr_theme_light_description")
        checked: !accordion.darkTheme && !accordion.a11yTheme
        onClicked: accordion.writeThemes(false)

        Icon {
            parent: lightChoice.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            source: Icons.iconLightMode
            color: DesignTokens.colorIconSecondary
        }
    }

    ListItemAccordionRadioButton {
        id: darkChoice

        objectName: "listItemAppearanceDark"
        width: accordion.width
        preferredHeight: DesignTokens.sizeHeightListItemMedium
        secondaryText.wrapMode: Text.WordWrap
        text: I18n.dTr("setting", "tr_theme_dark")
        description: I18n.dTr("setting", "tr_theme_dark_description")
        checked: accordion.darkTheme && !accordion.a11yTheme
        onClicked: accordion.writeThemes(true)

        Icon {
            parent: darkChoice.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            source: Icons.iconDarkMode
            color: DesignTokens.colorIconSecondary
        }
    }

    ListDivider {
        visible: accordion.darkTheme
        addSpacing: false
    }

    ListItemAccordionSwitch {
        objectName: "listItemAppearanceDarkStageOnly"
        width: accordion.width
        visible: accordion.darkTheme
        icon.source: Icons.iconDarkMode
        text: I18n.dTr("setting", "tr_theme_only_in_room")
        checked: !!accordion.settings && !!accordion.settings.darkStageOnly
                 && accordion.settings.darkStageOnly.value === true
        onClicked: {
            if (accordion.settings && accordion.settings.darkStageOnly)
                accordion.settings.darkStageOnly.value = !accordion.settings.darkStageOnly.value
        }
    }
}
