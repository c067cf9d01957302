import Korvanta.Style.Tokens

// Text of lesser importance.
Text {
    color: DesignTokens.colorFontSecondary
}
