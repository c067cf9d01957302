import Korvanta.Style.Tokens
import Korvanta.UIKit

// The label of a home section's title.
Text {
    color: DesignTokens.colorFontHint
    size: DesignTokens.sizeFontSmall
    weight: DesignTokens.weightFontMedium
}
