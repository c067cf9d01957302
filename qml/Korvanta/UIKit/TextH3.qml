import Korvanta.Style.Tokens

// The third heading level.
TextH1 {
    size: DesignTokens.sizeFontXLarge
}
