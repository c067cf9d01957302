import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A two-line item with a switch at its end, read as a check box; an optional icon in front.
ListItemTwoLine {
    id: item

    property alias icon: leadingIcon
    readonly property alias controlIndicatorSwitch: indicatorSwitch

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: item.checked
    acceptedButtons: Qt.LeftButton
    hoverEnabled: true
    interactive: true
    contentLeftMargin: 0
    displayPrimaryPreferred: String(leadingIcon.source) !== ""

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
        enabled: item.enabled
        indicatorHeight: DesignTokens.sizeHeightSwitchSmall
        indicatorTopMargin: 0
        indicatorBottomMargin: 0
    }
}
