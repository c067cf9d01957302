import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The appearance page: the theme choice and whether spectators show in the participant list.
SettingsBase {
    id: root

    readonly property QtObject settings: typeof app !== "undefined" && app ? app.settings : null

    objectName: "settingsAppearance"

    leftColumn.children: [
        ListItemAppearanceSettings {
            width: root.leftColumn.width
            focus: true
        }
    ]

    bottomLeft.children: [
        CheckBox {
            objectName: "checkBoxShowSpectators"
            text: I18n.dTr("setting", "tr_show_spectators_in_user_list")
            checked: !!root.settings && !!root.settings.showSpectatorsOnSidebar
                     && root.settings.showSpectatorsOnSidebar.value === true
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the box follows it again.
            onClicked: {
                if (root.settings && root.settings.showSpectatorsOnSidebar)
                    root.settings.showSpectatorsOnSidebar.value = root.settings.showSpectatorsOnSidebar.value !== true
                checked = Qt.binding(function () {
                    return !!root.settings && !!root.settings.showSpectatorsOnSidebar
                           && root.settings.showSpectatorsOnSidebar.value === true
                })
            }
        }
    ]
}
