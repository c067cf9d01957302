import QtQml
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta
import Korvanta.UIKit

// The shortcuts of the main window: the advanced settings, the theme, the language and the
// interface size. The main window is given as `mainWindow`; every action checks that what it
// calls is there.
Object {
    id: root

    objectName: "shortcutsMain"

    property QtObject mainWindow: null
    // Off while a push-to-talk combination is recorded, so its keys trigger nothing else.
    property bool enabled: true

    readonly property var windowAdvancedSettings: UserShortcuts.windowAdvancedSettings
    readonly property var themeToggle: UserShortcuts.themeToggle
    readonly property var languageToggle: UserShortcuts.languageToggle
    readonly property var interfaceSizeIncrease: UserShortcuts.interfaceSizeIncrease
    readonly property var interfaceSizeDecrease: UserShortcuts.interfaceSizeDecrease

    function setting(name) {
        const settings = (root.mainWindow && root.mainWindow.settings) || null
        return settings ? settings[name] : null
    }

    function helpers() {
        return (root.mainWindow && root.mainWindow.helpers) || null
    }

    Shortcut {
        objectName: "shortcutWindowAdvancedSettings"
        shortcut: root.windowAdvancedSettings
        enabled: root.enabled && QuintelAccessibility.enableShortcuts
        onActivated: {
            const helpers = root.helpers()
            if (helpers)
                helpers.showAdvancedSettings()
        }
    }

    Shortcut {
        objectName: "shortcutThemeToggle"
        shortcut: root.themeToggle
        enabled: root.enabled && QuintelAccessibility.enableShortcuts
        onActivated: {
            const darkTheme = root.setting("darkTheme")
            if (darkTheme)
                darkTheme.value = !darkTheme.value
        }
    }

    Shortcut {
        objectName: "shortcutLanguageToggle"
        shortcut: root.languageToggle
        enabled: root.enabled && QuintelAccessibility.enableShortcuts
        onActivated: {
            const language = root.setting("language")
            if (language)
                language.value = language.value === "de" ? "en" : "de"
        }
    }

    Shortcut {
        objectName: "shortcutInterfaceSizeIncrease"
        shortcut: root.interfaceSizeIncrease
        enabled: root.enabled && QuintelAccessibility.enableShortcuts
        onActivated: {
            const helpers = root.helpers()
            if (helpers)
                helpers.changeInterfaceFontSize(1)
        }
    }

    Shortcut {
        objectName: "shortcutInterfaceSizeDecrease"
        shortcut: root.interfaceSizeDecrease
        enabled: root.enabled && QuintelAccessibility.enableShortcuts
        onActivated: {
            const helpers = root.helpers()
            if (helpers)
                helpers.changeInterfaceFontSize(-1)
        }
    }
}
