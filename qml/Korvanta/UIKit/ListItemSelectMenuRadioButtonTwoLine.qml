import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A two-line select-menu entry with a leading radio button; it takes the focus when checked.
ListItemSelectMenuTwoLine {
    id: item

    readonly property alias controlIndicatorIconItem: indicator

    contentVerticalPadding: DesignTokens.sizeSpacingXSmall
    forceFocusIfChecked: true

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
