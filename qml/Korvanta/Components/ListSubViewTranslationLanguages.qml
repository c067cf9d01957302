import QtQuick
import Korvanta.UIKit

// The languages the room offers for translation.
ListSubViewLanguageAvailability {
    objectName: "listSubViewTranslationLanguages"
    title: I18n.dTr("transcription", "tr_translation_languages")
    languages: manager ? manager.allTranslationLanguageProxyModel : null
}
