import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A segmented button bar: a rounded strip holding TabBarButtonItems, one keyboard stop.
Q.ControlRow {
    background.visible: true
    background.color: DesignTokens.colorBackgroundTabmenuButtonBase
    background.radius: DesignTokens.sizeRadiusMedium
    height: DesignTokens.sizeHeightButtonLarge + 2 * DesignTokens.sizeSpacingXxxSmall
    row.leftPadding: DesignTokens.sizeSpacingXxxSmall
    row.rightPadding: DesignTokens.sizeSpacingXxxSmall
    spacing: DesignTokens.sizeSpacingXxxSmall
}
