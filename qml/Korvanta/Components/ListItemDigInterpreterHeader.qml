import QtQuick
import Korvanta.UIKit

// The digital interpreter's heading: the language the reader speaks, and the picker that sets it.
ListItemTranscriptionLanguagePicker {
    id: root

    objectName: "listItemDigInterpreterHeader"
    title: I18n.dTr("transcription", "tr_your_spoken_language")
    chosenLanguage: manager ? manager.userSpokenLanguage : ""
    languages: manager ? manager.languageProxyModelSorted : null
    buttonAccessibleName: chosenName
    Accessible.role: Accessible.Button
    Accessible.name: chosenName
    onLanguageChosen: function (code) {
        if (manager)
            manager.userSpokenLanguage = code
    }
}
