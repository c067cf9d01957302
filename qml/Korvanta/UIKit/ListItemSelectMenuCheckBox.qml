import QtQuick
import Quintel
import Korvanta.UIKit

// A select-menu entry with a leading check box.
ListItemSelectMenuCheckable {
    id: item

    readonly property alias controlIndicatorIconItem: indicator

    Accessible.role: Accessible.CheckBox
    highlightWhenChecked: false

    ControlIndicatorIcon {
        id: indicator
        parent: item.primary
        anchors.centerIn: parent
        checked: item.checked
    }
}
