import Quintel as Q
import Korvanta.Style.Tokens

// Styled text whose links take the accent link colour.
Q.RichText {
    color: DesignTokens.colorFontPrimary
    linkColor: DesignTokens.colorFontLinkAccent
    size: DesignTokens.sizeFontMedium
    weight: DesignTokens.weightFontNormal
}
