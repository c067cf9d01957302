import Quintel as Q
import Korvanta.Style.Tokens

// The library's text in the client's primary font colour, medium size and normal weight.
Q.Text {
    color: DesignTokens.colorFontPrimary
    size: DesignTokens.sizeFontMedium
    weight: DesignTokens.weightFontNormal
}
