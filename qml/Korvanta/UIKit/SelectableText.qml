import Quintel as Q
import Korvanta.Style.Tokens

// Read-only text that the user can select and copy, with links in the accent link colour.
Q.SelectableText {
    color: DesignTokens.colorFontPrimary
    linkColor: DesignTokens.colorFontLinkAccent
    textSelectionColor: DesignTokens.colorBackgroundTextSelectionBase
    size: DesignTokens.sizeFontMedium
    weight: DesignTokens.weightFontNormal
}
