import QtQml.Models
import Korvanta.UIKit

// The choices of the interface font scale (setting "FontScaleFactor"), smallest first; the main
// window steps through them in this order. Names are functions so they follow the language.
ListModel {
    ListElement {
        value: 1
        getName: function () { return I18n.dTr("control", "tr_default") }
    }
    ListElement {
        value: 1.2
        getName: function () { return "120%" }
    }
    ListElement {
        value: 1.35
        getName: function () { return "135%" }
    }
    ListElement {
        value: 1.5
        getName: function () { return "150%" }
    }
}
