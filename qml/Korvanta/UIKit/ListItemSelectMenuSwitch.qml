import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A select-menu entry with an optional leading icon and a trailing switch.
ListItemSelectMenuCheckable {
    id: item

    readonly property alias controlIndicatorSwitch: indicatorSwitch
    readonly property alias icon: leadingIcon

    Accessible.role: Accessible.CheckBox
    displayPrimaryPreferred: leadingIcon.sourceIsSet
    highlightWhenChecked: false

    Icon {
        id: leadingIcon
        parent: item.primary
        anchors.centerIn: parent
        color: DesignTokens.colorIconSecondary
    }

    ControlIndicatorSwitch {
        id: indicatorSwitch
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        checked: item.checked
        indicatorHeight: DesignTokens.sizeHeightSwitchXSmall
        indicatorTopMargin: 0
        indicatorBottomMargin: 0
    }
}
