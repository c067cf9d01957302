import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// How loud the client's notifications are: off, discreet or normal.
ListItemAccordion {
    id: accordion

    readonly property QtObject styleSetting: typeof app !== "undefined" && app && app.settings
                                             ? app.settings.notificationStyle || null : null
    readonly property int notificationStyle: styleSetting ? Number(styleSetting.value) : NotificationLevelModel.Style.Normal

    objectName: "listItemNotificationSounds"
    width: parent ? parent.width : 0
    icon.source: notificationStyle === NotificationLevelModel.Style.Off ? Icons.iconNotificationsOff
                                                                          : Icons.iconNotificationsActive
    text: I18n.dTr("setting", "tr_notifications_title")

    Repeater {
        model: NotificationLevelModel {
            id: levels
        }

        ListItemAccordionRadioButton {
            required property int index
            // The entry's fields are functions, so that names follow the language.
            readonly property int level: levels.get(index).style()

            objectName: "listItemNotificationStyle_" + level
            width: accordion.width
            preferredHeight: DesignTokens.sizeHeightListItemXSmall
            text: levels.get(index).name()
            checked: accordion.notificationStyle === level
            onClicked: {
                if (!accordion.styleSetting) {
                    console.warn("ListItemNotificationSounds: no notification style setting to write")
                    return
                }
                accordion.styleSetting.value = level
            }
        }
    }
}
