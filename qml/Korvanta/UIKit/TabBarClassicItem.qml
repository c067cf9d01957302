import QtQuick
import Quintel.Controls
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One entry of a TabBarClassic: a transparent flat text button whose label turns medium while
// selected.
Button {
    id: item

    property bool selected: false

    flat: true
    colorBackground.up: DesignTokens.colorBaseTransparent
    colorBackground.hover: DesignTokens.colorBaseTransparent
    colorBackground.pressed: DesignTokens.colorBaseTransparent
    colorBackgroundDisabled: DesignTokens.colorBaseTransparent
    height: DesignTokens.sizeHeightListItemXxSmall
    leftPadding: DesignTokens.sizeSpacingXSmall
    rightPadding: DesignTokens.sizeSpacingXSmall
    preferredWidth: 0
    radius: 0
    weightFont: selected ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
}
