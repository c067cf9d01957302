import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The entry to the accessibility settings.
ListItemEnterSubView {
    objectName: "listItemEnterSubviewAccessibility"
    icon.source: Icons.iconAccessibilityVariant
    text: I18n.dTr("setting", "tr_accessibility")
}
