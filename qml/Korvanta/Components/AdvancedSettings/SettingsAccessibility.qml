import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The accessibility page: the font sizes of the interface and of the chat.
SettingsBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings || null : null
    readonly property var interfaceModel: mainWindow ? mainWindow.fontScaleModelInterface || null : null

    function settingValue(name) {
        return settings && settings[name] ? Number(settings[name].value) : NaN
    }
    function writeSetting(name, value) {
        if (!settings || !settings[name]) {
            console.warn("Settings: no app setting", name)
            return
        }
        settings[name].value = value
    }
    // The name of the row of `model` whose value is `value`.
    function scaleName(model, value) {
        const rows = !model ? 0 : model.count !== undefined ? model.count : model.rowCount()
        for (let i = 0; i < rows; ++i) {
            const entry = model.get(i)
            if (entry && entry.value === value)
                return entry.getName()
        }
        return isFinite(value) ? Math.round(value * 100) + "%" : ""
    }

    objectName: "settingsAccessibility"

    FontScaleModelChat {
        id: chatScales
    }

    leftColumn.children: [
        Text {
            objectName: "settingsAccessibilityInterfaceTitle"
            width: root.leftColumn.width
            text: I18n.dTr("setting", "tr_font_size_interface")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: interfaceSelect

            readonly property real factor: root.settingValue("fontScaleFactor")

            objectName: "selectFontSizeInterface"
            width: root.leftColumn.width
            focus: true
            primaryText.text: root.scaleName(root.interfaceModel, factor)

            Repeater {
                id: interfaceScales
                model: root.interfaceModel

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property var entry: interfaceScales.model ? interfaceScales.model.get(index) : null
                    readonly property real value: entry ? entry.value : NaN

                    objectName: "selectFontSizeInterfaceItem_" + Math.round(value * 100)
                    width: parent ? parent.width : 0
                    text: entry ? entry.getName() : ""
                    checked: interfaceSelect.factor === value
                    onClicked: root.writeSetting("fontScaleFactor", value)
                }
            }
        }
    ]

    rightColumn.children: [
        Text {
            objectName: "settingsAccessibilityChatTitle"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_font_size_chat")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: chatSelect

            readonly property real factor: root.settingValue("fontScaleFactorChat")

            objectName: "selectFontSizeChat"
            width: root.rightColumn.width
            primaryText.text: root.scaleName(chatScales, factor)

            Repeater {
                model: chatScales

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property var entry: chatScales.get(index)
                    readonly property real value: entry ? entry.value : NaN

                    objectName: "selectFontSizeChatItem_" + (value < 0 ? "automatic" : Math.round(value * 100))
                    width: parent ? parent.width : 0
                    text: entry ? entry.getName() : ""
                    checked: chatSelect.factor === value
                    onClicked: root.writeSetting("fontScaleFactorChat", value)
                }
            }
        }
    ]
}
