import QtQuick
import Quintel
import Korvanta.UIKit

// A two-line select-menu entry with wrapping texts and a leading radio button.
ListItemSelectMenuTwoLine {
    id: item

    readonly property alias controlIndicatorIconItem: indicator

    multilineText: true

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
