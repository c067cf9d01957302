import QtQml.Models
import Korvanta.UIKit

// The choices of the chat font scale (setting "FontScaleFactorChat"); -1 follows the interface
// scale. Names are functions so they follow the language.
ListModel {
    ListElement {
        value: -1
        getName: function () { return I18n.dTr("control", "tr_automatic") }
    }
    ListElement {
        value: 1.2
        getName: function () { return "120%" }
    }
    ListElement {
        value: 1.5
        getName: function () { return "150%" }
    }
    ListElement {
        value: 2
        getName: function () { return "200%" }
    }
}
