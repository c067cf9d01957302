import QtQml
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens

// The library's multi-line text field with the input tokens. It grows with its text from the
// large input height; its height is not animated. Its scroll bar is made when the text first
// overflows the field (until then it would not show) and is then kept.
QC.TextFieldMultiline {
    id: field

    background.radius: DesignTokens.sizeRadiusInputMedium
    colorBorder.up: DesignTokens.colorBorderInputBase
    colorBorder.hover: DesignTokens.colorBorderInputHover
    colorBorder.focused: DesignTokens.colorBorderInputFocused
    colorBorderDisabled: DesignTokens.colorBorderInputDisabled
    widthBorderUp: DesignTokens.sizeBorderInputBase
    widthBorderFocused: DesignTokens.sizeBorderInputFocused
    widthBorderError: DesignTokens.sizeBorderInputError
    colorError: DesignTokens.colorFeedbackDangerBase
    colorIcon: DesignTokens.colorIconSecondary
    colorIconFocused: DesignTokens.colorIconPrimary
    colorIconDisabled: DesignTokens.colorIconHint
    colorInputText: DesignTokens.colorFontPrimary
    colorInputTextDisabled: DesignTokens.colorFontHint
    colorPlaceholder: DesignTokens.colorFontSecondary
    colorPlaceholderDisabled: DesignTokens.colorFontHint
    colorSupplementaryText: DesignTokens.colorFontSecondary
    colorSupplementaryTextDisabled: DesignTokens.colorFontHint
    error.anchors.leftMargin: DesignTokens.sizeSpacingSmall
    error.size: DesignTokens.sizeFontSmall
    error.weight: DesignTokens.weightFontNormal
    help.anchors.leftMargin: DesignTokens.sizeSpacingSmall
    help.size: DesignTokens.sizeFontSmall
    help.weight: DesignTokens.weightFontNormal
    errorIcon.source: Icons.iconError
    input.size: DesignTokens.sizeFontMedium
    input.weight: DesignTokens.weightFontNormal
    input.textSelectionColor: DesignTokens.colorFeedbackInfoDark2
    placeholder.size: DesignTokens.sizeFontMedium
    placeholder.weight: DesignTokens.weightFontNormal
    spacing: DesignTokens.sizeSpacingSmall
    supplementaryTextMargin: DesignTokens.sizeSpacingXSmall
    targetHeight: Math.max(DesignTokens.sizeHeightInputLarge,
                           field.input.contentHeight + DesignTokens.sizeSpacingSmall
                           + (field.footerBar.visible ? field.footerBar.height : 0))
    footerBar.height: DesignTokens.sizeHeightListItemXxSmall
    footerBarDivider.anchors.topMargin: DesignTokens.sizeSpacingXxSmall
    footerBarDivider.color: DesignTokens.colorBorderPanelBase
    inputFlickable.topMargin: DesignTokens.sizeSpacingXSmall
    inputFlickable.bottomMargin: DesignTokens.sizeSpacingXSmall
    scrollBar: null

    animationBorderColor: ColorAnimation {
        duration: DesignTokens.timeDurationXxFast
    }
    animatorErrorTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }
    animatorHelpTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }

    Component {
        id: scrollBarComponent

        ScrollBarStyled {}
    }

    Connections {
        target: field.inputFlickable
        enabled: !field.scrollBar

        function onOverflowsChanged() {
            if (field.inputFlickable.overflows && !field.scrollBar)
                field.scrollBar = scrollBarComponent.createObject(field.inputFlickable)
        }
    }
}
