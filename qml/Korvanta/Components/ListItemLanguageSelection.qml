import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The interface language, one choice per language the client ships.
ListItemAccordion {
    id: accordion

    readonly property QtObject languageSetting: typeof app !== "undefined" && app && app.settings
                                                ? app.settings.language || null : null
    readonly property string language: languageSetting && languageSetting.value ? String(languageSetting.value) : ""

    objectName: "listItemLanguageSelection"
    width: parent ? parent.width : 0
    icon.source: Icons.iconLanguage
    text: I18n.dTr("setting", "tr_language")
    description: I18n.dTr("setting", "tr_language_" + language)

    Repeater {
        model: UILanguageModel {
            id: languages
        }

        ListItemAccordionRadioButton {
            required property int index
            readonly property string code: languages.get(index).code

            objectName: "listItemLanguage_" + code
            width: accordion.width
            preferredHeight: DesignTokens.sizeHeightListItemXSmall
            text: languages.get(index).name()
            checked: accordion.language === code
            onClicked: {
                if (!accordion.languageSetting) {
                    console.warn("ListItemLanguageSelection: no language setting to write")
                    return
                }
                accordion.languageSetting.value = code
            }
        }
    }
}
