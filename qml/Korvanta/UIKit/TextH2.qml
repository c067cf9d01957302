import Korvanta.Style.Tokens

// The second heading level.
TextH1 {
    size: DesignTokens.sizeFontXxLarge
}
