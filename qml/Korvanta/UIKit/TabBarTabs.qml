import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A row of folder tabs sharing the bar's width equally, at least minimumItemWidth each; only the
// bar's top corners are round.
Q.ControlRow {
    id: bar

    property var itemCount: visibleItemCount
    property real minimumItemWidth: DesignTokens.sizeWidthButtonMinWidthSmall
    readonly property real preferredTabBarItemWidth: itemCount > 0
        ? Math.max(minimumItemWidth, (width - spacing * (itemCount - 1)) / itemCount)
        : minimumItemWidth

    background.visible: true
    background.color: DesignTokens.colorBackgroundTabmenuFlapBase
    background.radius: DesignTokens.sizeRadiusPanelBase
    background.anchors.bottomMargin: -DesignTokens.sizeRadiusPanelBase
    clip: true
    height: DesignTokens.sizeHeightButtonXxLarge
    width: parent ? parent.width : 0
    spacing: 0
}
