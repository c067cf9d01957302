import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens

// The library's one-line text field with the input tokens: borders per state, error and help
// texts below it, placeholder colours and the large input height.
QC.TextField {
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
    targetHeight: DesignTokens.sizeHeightInputLarge

    animationBorderColor: ColorAnimation {
        duration: DesignTokens.timeDurationXxFast
    }
    animatorErrorTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }
    animatorHelpTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }
    // The growth when an error or help text is shown.
    animationHeight: NumberAnimation {
        duration: DesignTokens.timeDurationXFast
    }
}
