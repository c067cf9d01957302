import Korvanta.Style.Tokens

// The fourth heading level, at medium weight.
TextH3 {
    size: DesignTokens.sizeFontLarge
    weight: DesignTokens.weightFontMedium
}
