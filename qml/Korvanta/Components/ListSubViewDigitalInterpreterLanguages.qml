import QtQuick
import Korvanta.UIKit

// The languages participants may speak to the digital interpreter.
ListSubViewLanguageAvailability {
    objectName: "listSubViewDigitalInterpreterLanguages"
    title: I18n.dTr("transcription", "tr_digital_interpreter_languages")
    languages: manager ? manager.languageProxyModel : null
}
