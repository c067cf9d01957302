import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The application's one tooltip in the kit's colours, shown below (or above) its item.
QC.Tooltip {
    colorBackground: DesignTokens.colorBackgroundTooltipBase
    colorBorder: DesignTokens.colorBorderTooltipBase
    colorFont: DesignTokens.colorFontTooltipBase
    widthBorder: DesignTokens.sizeBorderTooltipBase
    radius: DesignTokens.sizeRadiusTooltipMedium
    sizeFont: DesignTokens.sizeFontSmall
    weightFont: DesignTokens.weightFontNormal
    targetHeight: DesignTokens.sizeHeightTooltipMedium
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    topPadding: DesignTokens.sizeSpacingXxSmall
    bottomPadding: DesignTokens.sizeSpacingXxSmall
    verticalMargin: DesignTokens.sizeSpacingXSmall
}
