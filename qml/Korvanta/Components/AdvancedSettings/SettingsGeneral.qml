import QtQuick
import Quintel
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The general page: language and update channel on the left, the notification sounds on the
// right, and the start-up and feature switches at the bottom.
SettingsBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings : null

    // The value of an app setting, or the fallback while it is missing.
    function settingValue(name, fallback) {
        return settings && settings[name] ? settings[name].value : fallback
    }
    function writeSetting(name, value) {
        if (settings && settings[name])
            settings[name].value = value
        else
            console.warn("Settings: no app setting", name)
    }

    objectName: "settingsGeneral"

    leftColumn.children: [
        ListItemLanguageSelection {
            width: root.leftColumn.width
            focus: true
        },
        ListItemUpdateChannel {
            width: root.leftColumn.width
        }
    ]

    rightColumn.children: [
        ListItemNotificationSounds {
            width: root.rightColumn.width
        }
    ]

    bottomLeft.children: [
        CheckBox {
            objectName: "checkBoxMiniWindowOnMinimize"
            visible: !!root.mainWindow && !!root.mainWindow.uiFeatureAccessManager
                     && root.mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable === true
            text: I18n.dTr("setting", "tr_show_mini_window_if_minimized")
            checked: root.settingValue("enableMiniWindowOnAppMinimize", false) === true
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the box follows it again.
            onClicked: {
                root.writeSetting("enableMiniWindowOnAppMinimize", root.settingValue("enableMiniWindowOnAppMinimize", false) !== true)
                checked = Qt.binding(function () { return root.settingValue("enableMiniWindowOnAppMinimize", false) === true })
            }
        },
        CheckBox {
            objectName: "checkBoxExperimentalFeatures"
            text: I18n.dTr("setting", "tr_enable_experimental_features")
            checked: root.settingValue("experimentalFeatures", false) === true
            onClicked: {
                root.writeSetting("experimentalFeatures", root.settingValue("experimentalFeatures", false) !== true)
                checked = Qt.binding(function () { return root.settingValue("experimentalFeatures", false) === true })
            }
        },
        CheckBox {
            id: autostart
            objectName: "checkBoxAutostart"
            visible: Platform.osWindows
            text: I18n.dTr("setting", "tr_autostart")
            checked: !!App.systemUtilities && App.systemUtilities.launchOnSystemStartup === true
            onClicked: {
                if (App.systemUtilities)
                    App.systemUtilities.launchOnSystemStartup = !App.systemUtilities.launchOnSystemStartup
                checked = Qt.binding(function () {
                    return !!App.systemUtilities && App.systemUtilities.launchOnSystemStartup === true
                })
            }
        }
    ]
}
