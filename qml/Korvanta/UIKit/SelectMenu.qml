import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's select menu in the kit's look: attached on desktops, a bottom sheet on phones, a
// panel with the large shadow, and fade-outs at the edges while there is more to scroll to.
QC.SelectMenu {
    id: menu

    property bool enableBottomFadeout: true
    property bool enableTopFadeout: true
    // The library attaches a dialog to itself until it is given a target of its own.
    readonly property bool hasAttachTarget: behavior.attached.target !== null && behavior.attached.target !== menu
    readonly property bool isAttached: behavior.currentStyle === QC.DialogBehavior.DialogStyle.Attached
    readonly property alias topFadeout: topFadeout
    readonly property alias bottomFadeout: bottomFadeout

    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.BottomSheet
    behavior.preferredStyleTablet: hasAttachTarget ? QC.DialogBehavior.DialogStyle.Attached
                                                                     : QC.DialogBehavior.DialogStyle.PopupCentered
    colorOverlay: isAttached ? Qt.rgba(0, 0, 0, 0) : DesignTokens.colorBackgroundModalOverlayBase
    bottomSheetPadding: DesignTokens.sizeSpacingXSmall
    leftRightMargin: DesignTokens.sizeSpacingSmall
    topBottomMargin: DesignTokens.sizeSpacingSmall
    menuFlickable.topMargin: DesignTokens.sizeSpacingXSmall
    menuFlickable.bottomMargin: DesignTokens.sizeSpacingXSmall
    panel.background.color: DesignTokens.colorBackgroundPanelSelectMenu
    panel.radius: DesignTokens.sizeRadiusLarge
    panel.borderColor: DesignTokens.colorBorderPanelMenu
    panel.borderWidth: DesignTokens.sizeBorderPanelMenu
    panel.enableDropShadow: true
    panel.dropShadowBlur: DesignTokens.sizeShadowLargeBlur
    panel.dropShadowColor: DesignTokens.colorShadowLarge
    panel.dropShadowHorizontalOffset: DesignTokens.sizeShadowLargeHOffset
    panel.dropShadowVerticalOffset: DesignTokens.sizeShadowLargeVOffset
    animatorOverlayOpacity: NumberAnimation {}
    scrollBar: ScrollBarStyled {
        colorUp: colorPressed
        widthSlim: widthDefault
    }

    PanelFadeout {
        id: topFadeout
        parent: menu.menuFlickable
        anchors.top: parent ? parent.top : undefined
        width: parent ? parent.width : 0
        z: 2
        fadeoutColor: DesignTokens.colorBackgroundPanelSelectMenu
        show: menu.enableTopFadeout && parent !== null && !parent.atYBeginning
    }

    PanelFadeout {
        id: bottomFadeout
        parent: menu.menuFlickable
        anchors.bottom: parent ? parent.bottom : undefined
        width: parent ? parent.width : 0
        z: 2
        invert: true
        fadeoutColor: DesignTokens.colorBackgroundPanelSelectMenu
        show: menu.enableBottomFadeout && parent !== null && !parent.atYEnd
    }
}
