import QtQml.Models
import Korvanta.UIKit

// The interface languages (core setting "Language"), each named in its own language by the
// catalogues. Names are functions so they follow the language.
ListModel {
    ListElement {
        code: "en"
        name: function () { return I18n.dTr("setting", "tr_language_en") }
    }
    ListElement {
        code: "de"
        name: function () { return I18n.dTr("setting", "tr_language_de") }
    }
}
