import Korvanta.Style.Tokens

// A hint below or beside a control; the same look as TextSecondary.
Text {
    color: DesignTokens.colorFontSecondary
}
