import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's slider row (label, slider, numeric field with suffix, error line) with the list
// tokens and the kit slider's looks.
QC.ListItemSlider {
    id: item

    property int style: ComponentStyle.ListItem.Base
    readonly property bool accordionStyle: style === ComponentStyle.ListItem.Accordion

    colorBackground.up: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp
                                       : DesignTokens.colorBackgroundPanelListItemUp
    colorBackground.hover: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover
                                          : DesignTokens.colorBackgroundPanelListItemHover
    colorBackground.pressed: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed
                                            : DesignTokens.colorBackgroundPanelListItemPressed
    background.radius: DesignTokens.sizeRadiusMedium
    background.anchors.leftMargin: DesignTokens.sizeSpacingXxSmall
    background.anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
    contentLeftMargin: DesignTokens.sizeSpacingSmall
    contentRightMargin: DesignTokens.sizeSpacingSmall
    preferredHeight: DesignTokens.sizeHeightListItemMedium
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    primaryText.color: DesignTokens.colorFontPrimary
    primaryText.size: DesignTokens.sizeFontMedium
    primaryText.weight: checked ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    secondary.spacing: DesignTokens.sizeSpacingXxxSmall
    input.color: DesignTokens.colorFontSecondary
    input.textSelectionColor: DesignTokens.colorFeedbackInfoDark2
    input.leftPadding: DesignTokens.sizeSpacingXxSmall
    input.rightPadding: DesignTokens.sizeSpacingXxSmall
    input.topPadding: DesignTokens.sizeSpacingXxSmall
    input.bottomPadding: DesignTokens.sizeSpacingXxSmall
    suffix.color: DesignTokens.colorFontSecondary
    errorIndicator.color: DesignTokens.colorFeedbackDangerBase
    errorIndicator.height: DesignTokens.sizeBorderInputError
    errorIndicator.anchors.topMargin: DesignTokens.sizeSpacingXxSmall
    slider.colorHandle: DesignTokens.colorBackgroundSliderHandleInfo
    slider.colorHandleDisabled: DesignTokens.colorBackgroundSliderDisabledHandle
    slider.colorTrack: DesignTokens.colorBackgroundSliderBase
    slider.colorTrackDisabled: DesignTokens.colorBackgroundSliderDisabledBase
    slider.animatorOpacityHalo: OpacityAnimator {
        duration: DesignTokens.timeDurationXFast
    }
    slider.animatorScaleHalo: ScaleAnimator {
        duration: DesignTokens.timeDurationXFast
    }
    slider.animatorScaleHandle: ScaleAnimator {
        duration: DesignTokens.timeDurationXFast
    }
}
