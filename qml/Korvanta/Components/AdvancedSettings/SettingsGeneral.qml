import QtQuick
import Quintel
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The general page: the selects of the language and the update channel on the left, of the
// notification sounds on the right, and the start-up and feature switches at the bottom.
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

    // The shown name of the language `code`, or the code itself.
    function languageName(code) {
        for (let i = 0; i < languages.count; ++i) {
            if (languages.get(i).code === code)
                return languages.get(i).name()
        }
        return code
    }
    function levelName(level) {
        for (let i = 0; i < levels.count; ++i) {
            if (levels.get(i).style() === level)
                return levels.get(i).name()
        }
        return ""
    }

    objectName: "settingsGeneral"

    UILanguageModel {
        id: languages
    }

    NotificationLevelModel {
        id: levels
    }

    leftColumn.children: [
        Text {
            objectName: "settingsGeneralLanguageTitle"
            width: root.leftColumn.width
            text: I18n.dTr("setting", "tr_language")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: languageSelect

            readonly property string language: String(root.settingValue("language", ""))

            objectName: "selectLanguage"
            width: root.leftColumn.width
            focus: true
            leadingIcon.source: Icons.iconLanguage
            primaryText.text: root.languageName(language)

            Repeater {
                model: languages

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property string code: languages.get(index).code

                    objectName: "selectLanguageItem_" + code
                    width: parent ? parent.width : 0
                    text: languages.get(index).name()
                    checked: languageSelect.language === code
                    onClicked: root.writeSetting("language", code)
                }
            }
        },
        Text {
            objectName: "settingsGeneralUpdateChannelTitle"
            width: root.leftColumn.width
            text: I18n.dTr("setting", "tr_update_channel")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: channelSelect

            readonly property bool specialChannel: !!App.specialDeployChannel
            readonly property bool updatesAllowed: App.updatesAllowed !== false

            objectName: "selectUpdateChannel"
            width: root.leftColumn.width
            enabled: !specialChannel && updatesAllowed
            leadingIcon.source: Icons.iconUpdate
            primaryText.text: specialChannel ? App.specialDeployChannel
                              : !updatesAllowed ? I18n.dTr("setting", "tr_updates_disabled")
                              : (App.deployChannelModel ? App.deployChannelModel.translateName(App.deployChannel) : "")
                                + App.languageChangeMarker

            Repeater {
                model: App.deployChannelModel

                ListItemSelectMenuRadioButton {
                    required property var channel

                    objectName: "selectUpdateChannelItem_" + channel
                    width: parent ? parent.width : 0
                    text: App.deployChannelModel.translateName(channel) + App.languageChangeMarker
                    checked: App.deployChannel === channel
                    onClicked: App.deployChannel = channel
                }
            }
        }
    ]

    rightColumn.children: [
        Text {
            objectName: "settingsGeneralNotificationsTitle"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_notifications_title")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: notificationSelect

            readonly property int level: Number(root.settingValue("notificationStyle", NotificationLevelModel.Style.Normal))

            objectName: "selectNotificationStyle"
            width: root.rightColumn.width
            leadingIcon.source: level === NotificationLevelModel.Style.Off ? Icons.iconNotificationsOff
                                                                            : Icons.iconNotificationsActive
            primaryText.text: root.levelName(level)

            Repeater {
                model: levels

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property int level: levels.get(index).style()

                    objectName: "selectNotificationStyleItem_" + level
                    width: parent ? parent.width : 0
                    text: levels.get(index).name()
                    checked: notificationSelect.level === level
                    onClicked: root.writeSetting("notificationStyle", level)
                }
            }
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
