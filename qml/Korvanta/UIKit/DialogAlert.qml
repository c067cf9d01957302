import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's alert dialog (icon, title, description, actions) in the kit's look; its content
// margin narrows while the window squeezes it.
QC.DialogAlert {
    id: alert

    readonly property real contentMargin: squeezedHorizontally ? DesignTokens.sizeSpacingSmall
                                                               : DesignTokens.sizeSpacingMedium

    colorOverlay: DesignTokens.colorBackgroundModalOverlayBase
    leftRightMargin: DesignTokens.sizeSpacingXSmall
    topBottomMargin: DesignTokens.sizeSpacingXSmall
    preferredWidth: DesignTokens.sizeWidthDialogSmall
    panel.background.color: DesignTokens.colorBackgroundPanelBase
    panel.radius: DesignTokens.sizeRadiusLarge
    panel.borderColor: DesignTokens.colorBorderPanelPopup
    panel.borderWidth: DesignTokens.sizeBorderPanelPopup
    panel.enableDropShadow: true
    panel.dropShadowBlur: DesignTokens.sizeShadowLargeBlur
    panel.dropShadowColor: DesignTokens.colorShadowLarge
    panel.dropShadowHorizontalOffset: DesignTokens.sizeShadowLargeHOffset
    panel.dropShadowVerticalOffset: DesignTokens.sizeShadowLargeVOffset
    icon.color: DesignTokens.colorIconPrimary
    icon.size: DesignTokens.sizeIconXLarge
    headerColumn.topPadding: contentMargin
    title.color: DesignTokens.colorFontPrimary
    title.size: DesignTokens.sizeFontLarge
    title.weight: DesignTokens.weightFontMedium
    title.leftPadding: contentMargin
    title.rightPadding: contentMargin
    title.topPadding: icon.source !== "" ? DesignTokens.sizeSpacingSmall : 0
    description.color: DesignTokens.colorFontSecondary
    description.size: DesignTokens.sizeFontMedium
    description.weight: DesignTokens.weightFontNormal
    description.leftPadding: contentMargin
    description.rightPadding: contentMargin
    description.topPadding: DesignTokens.sizeSpacingSmall
    dialogActions.anchors.leftMargin: contentMargin
    dialogActions.anchors.rightMargin: contentMargin
    dialogActions.topPadding: contentMargin
    dialogActions.bottomPadding: contentMargin
    dialogActions.primaryRow.spacing: DesignTokens.sizeSpacingXSmall
    dialogActions.secondaryRow.spacing: DesignTokens.sizeSpacingXSmall
    animatorOverlayOpacity: NumberAnimation {
        duration: DesignTokens.timeDurationXFast
    }
    popup.enter: TransitionPopupEnter {}
    popup.exit: TransitionPopupExit {}
}
