import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's modal dialog in the kit's look: a panel with the large shadow over a dimmed window.
QC.Dialog {
    colorOverlay: DesignTokens.colorBackgroundModalOverlayBase
    bottomSheetPadding: DesignTokens.sizeSpacingXSmall
    leftRightMargin: DesignTokens.sizeSpacingSmall
    topBottomMargin: DesignTokens.sizeSpacingSmall
    panel.background.color: DesignTokens.colorBackgroundPanelBase
    panel.radius: DesignTokens.sizeRadiusLarge
    panel.background.border.color: DesignTokens.colorBorderPanelBase
    panel.background.border.width: DesignTokens.sizeBorderPanelBase
    panel.borderColor: DesignTokens.colorBorderPanelPopup
    panel.borderWidth: DesignTokens.sizeBorderPanelPopup
    panel.enableDropShadow: true
    panel.dropShadowBlur: DesignTokens.sizeShadowLargeBlur
    panel.dropShadowColor: DesignTokens.colorShadowLarge
    panel.dropShadowHorizontalOffset: DesignTokens.sizeShadowLargeHOffset
    panel.dropShadowVerticalOffset: DesignTokens.sizeShadowLargeVOffset
    preferredWidth: DesignTokens.sizeWidthDialogMedium
    animatorOverlayOpacity: NumberAnimation {}
    popup.enter: TransitionPopupEnter {}
    popup.exit: TransitionPopupExit {}
}
