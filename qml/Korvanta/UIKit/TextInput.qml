import Quintel as Q
import Korvanta.Style.Tokens

// The library's one-line text input in the client's font and selection colour.
Q.TextInput {
    color: DesignTokens.colorFontPrimary
    textSelectionColor: DesignTokens.colorFeedbackInfoDark2
    size: DesignTokens.sizeFontMedium
    weight: DesignTokens.weightFontNormal
}
