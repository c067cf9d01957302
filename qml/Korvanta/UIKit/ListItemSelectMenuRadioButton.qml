import QtQuick
import Quintel
import Korvanta.UIKit

// A select-menu entry with a leading radio button.
ListItemSelectMenuSingleLine {
    id: item

    readonly property alias controlIndicatorIconItem: indicator

    ControlIndicatorIcon {
        id: indicator
        parent: item.primary
        anchors.centerIn: parent
        checked: item.checked
        // The kit's indicator takes its glyphs from its style.
        Component.onCompleted: {
            if (indicator.style !== undefined)
                indicator.style = ComponentStyle.Checkable.RadioButton
        }
    }
}
