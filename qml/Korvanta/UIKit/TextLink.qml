import Quintel.Controls as QC
import Korvanta.Style.Tokens

// The library's clickable text, which underlines itself while hovered, in the client's colours.
QC.TextLink {
    color: DesignTokens.colorFontPrimary
    colorDisabled: DesignTokens.colorFontHint
    size: DesignTokens.sizeFontMedium
    weight: DesignTokens.weightFontNormal
}
