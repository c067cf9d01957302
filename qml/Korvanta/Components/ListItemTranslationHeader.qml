import QtQuick
import Korvanta.UIKit

// The translation panel's heading: the language the reader reads, and the picker that sets it.
ListItemTranscriptionLanguagePicker {
    id: root

    objectName: "listItemTranslationHeader"
    title: I18n.dTr("transcription", "tr_translation_language")
    chosenLanguage: manager ? manager.translationLanguage : "-"
    languages: manager ? manager.allTranslationLanguageProxyModelSorted : null
    showChosenUnavailable: true
    buttonAccessibleName: noneChosen ? I18n.dTr("transcription", "tr_select") : languageName(chosenLanguage)
    onLanguageChosen: function (code) {
        if (manager)
            manager.translationLanguage = code
    }
}
