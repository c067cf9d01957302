import QtQuick
import Quintel.Controls
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One folder tab: flat at rest; while checked it takes the panel colour and joins the panel
// below. As wide as the nearest enclosing bar's share.
Button {
    id: item

    checkable: true
    height: DesignTokens.sizeHeightButtonXxLarge
    radius: DesignTokens.sizeRadiusLarge
    backgroundRectangle.anchors.bottomMargin: -DesignTokens.sizeRadiusLarge
    leftPadding: DesignTokens.sizeSpacingXSmall
    rightPadding: DesignTokens.sizeSpacingXSmall
    flat: !checked
    weightFont: checked ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    colorBackgroundChecked.up: DesignTokens.colorBackgroundPanelBase
    colorBackgroundChecked.hover: DesignTokens.colorBackgroundPanelBase
    colorBackgroundChecked.pressed: DesignTokens.colorBackgroundPanelBase
    colorContentChecked: DesignTokens.colorFontPrimary
    enableFocusScaleAnimation: false
    visualFocusIndicator.anchors.margins: 0
    preferredWidth: {
        for (let ancestor = parent; ancestor; ancestor = ancestor.parent) {
            if (ancestor.preferredTabBarItemWidth !== undefined)
                return ancestor.preferredTabBarItemWidth
        }
        return 0
    }
    // Never wider than its share: the label elides and a trailing chip stays inside the tab.
    maximumWidth: preferredWidth > 0 ? preferredWidth : Number.POSITIVE_INFINITY

    // The kit button's own settings; the library button has none of them. A flat colour: the
    // background gradient would show where the tab joins the panel.
    Component.onCompleted: {
        if (item.shape !== undefined)
            item.shape = ComponentStyle.ButtonShape.Custom
        if (item.type !== undefined)
            item.type = ComponentStyle.ButtonType.Base
        if (item.backgroundRectangle.gradient && item.backgroundRectangle.gradient.strength !== undefined)
            item.backgroundRectangle.gradient.strength = 1
    }
}
