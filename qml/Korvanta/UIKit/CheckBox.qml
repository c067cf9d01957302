import QtQuick
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens

// The library's check box with glyph indicators in the kit's colours; the label turns primary
// when checked.
QC.CheckBox {
    colorIndicatorChecked: DesignTokens.colorBackgroundCheckboxCheckedInfo
    colorUnchecked: DesignTokens.colorBackgroundCheckboxBase
    colorIndicatorDisabled: DesignTokens.colorBackgroundCheckboxDisabled
    colorText: DesignTokens.colorFontSecondary
    colorTextChecked: DesignTokens.colorFontPrimary
    colorTextDisabled: DesignTokens.colorFontHint
    linkColor: DesignTokens.colorFeedbackInfoDark2
    sizeIcon: DesignTokens.sizeIconMedium
    sizeText: DesignTokens.sizeFontMedium
    spacing: DesignTokens.sizeSpacingXSmall
    weightFont: DesignTokens.weightFontNormal
    sourceIndicatorChecked: Icons.iconCheckBox
    sourceIndicatorPartiallyChecked: Icons.iconIndeterminateCheckBox
    sourceIndicatorUnchecked: Icons.iconCheckBoxOutlineBlank
}
