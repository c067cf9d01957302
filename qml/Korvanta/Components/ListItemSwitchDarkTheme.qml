import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The dark-theme switch. The dark theme and the accessible theme exclude each other: turning the
// dark theme on remembers the accessible theme's state and turns it off, turning it off again
// brings that state back. What is remembered lives in this item only.
ListItemSwitch {
    id: item

    readonly property QtObject settings: typeof app !== "undefined" && app ? app.settings : null

    objectName: "listItemSwitchDarkTheme"
    icon.source: Icons.iconDarkMode
    text: I18n.dTr("setting", "tr_theme_dark")
    checked: !!item.settings && !!item.settings.darkTheme && item.settings.darkTheme.value === true

    QtObject {
        id: internal

        property bool rememberedA11yTheme: false
    }

    onClicked: {
        if (!item.settings || !item.settings.darkTheme || !item.settings.a11yTheme) {
            console.warn("ListItemSwitchDarkTheme: no theme settings to write")
            return
        }
        const dark = item.settings.darkTheme.value !== true
        item.settings.darkTheme.value = dark
        if (dark) {
            internal.rememberedA11yTheme = item.settings.a11yTheme.value === true
            item.settings.a11yTheme.value = false
        } else {
            item.settings.a11yTheme.value = internal.rememberedA11yTheme
        }
    }
}
