import QtQuick
import Quintel
import Korvanta.UIKit

// A select-menu entry that can be checked; screen readers hear a radio button.
ListItemSelectMenuSingleLine {
    id: item

    Accessible.role: Accessible.RadioButton
    Accessible.checked: checked
    checkable: true
}
