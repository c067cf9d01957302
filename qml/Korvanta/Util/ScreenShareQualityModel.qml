import QtQml.Models
import Korvanta.UIKit

// The screen share's quality choices (setting "ScreenShareQuality"). Names are functions so they
// follow the language.
ListModel {
    ListElement {
        name: function () { return I18n.dTr("setting", "tr_reduced") }
        quality: "low"
    }
    ListElement {
        name: function () { return I18n.dTr("setting", "tr_normal") }
        quality: "medium"
    }
}
