import QtQml.Models
import Korvanta.UIKit

// The notification styles (setting "NotificationStyle"); the notification and sound code compares
// the setting with NotificationLevelModel.Style. Names are functions so they follow the language.
ListModel {
    id: model

    enum Style {
        Off = 0,
        Discreet = 1,
        Normal = 2
    }

    ListElement {
        name: function () { return I18n.dTr("setting", "tr_notifications_off") }
        style: function () { return NotificationLevelModel.Style.Off }
    }
    ListElement {
        name: function () { return I18n.dTr("setting", "tr_notifications_discreet") }
        style: function () { return NotificationLevelModel.Style.Discreet }
    }
    ListElement {
        name: function () { return I18n.dTr("setting", "tr_notifications_normal") }
        style: function () { return NotificationLevelModel.Style.Normal }
    }
}
