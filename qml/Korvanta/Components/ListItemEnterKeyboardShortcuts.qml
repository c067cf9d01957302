import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The entry to the list of keyboard shortcuts.
ListItemEnterSubView {
    objectName: "listItemEnterKeyboardShortcuts"
    icon.source: Icons.iconKeyboard
    text: I18n.dTr("setting", "tr_available_shortcuts")
}
