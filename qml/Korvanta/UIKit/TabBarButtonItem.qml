import QtQuick
import Quintel.Controls
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One segment of a TabBarButton: flat at rest, white with a small shadow while checked, in every
// theme.
Button {
    id: item

    readonly property alias dropShadow: shadowLoader

    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    checkable: true
    height: DesignTokens.sizeHeightButtonLarge
    radius: DesignTokens.sizeRadiusMedium
    preferredWidth: 0
    flat: !checked
    weightFont: checked ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    colorBackgroundChecked.up: DesignTokens.colorBaseWhite
    colorBackgroundChecked.hover: DesignTokens.colorBaseWhite
    colorBackgroundChecked.pressed: DesignTokens.colorBaseWhite
    colorBackgroundChecked.flat: DesignTokens.colorBaseWhite
    colorContentChecked: DesignTokens.colorBaseDeepSpaceAlpha7

    // The kit button's own settings; the library button has none of them.
    Component.onCompleted: {
        if (item.shape !== undefined)
            item.shape = ComponentStyle.ButtonShape.Custom
        if (item.type !== undefined)
            item.type = ComponentStyle.ButtonType.Base
    }

    Loader {
        id: shadowLoader
        parent: item.backdropRectangle.parent
        anchors.fill: parent
        z: -1
        active: item.checked
        sourceComponent: Q.DropShadow {
            source: item.backgroundRectangle
            blur: DesignTokens.sizeShadowXSmallBlur
            color: DesignTokens.colorShadowXSmall
            horizontalOffset: 0
            verticalOffset: 2
        }
    }
}
