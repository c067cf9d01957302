import Korvanta.Style.Tokens

// A small rounded button; checked, it takes the colours of its type's scheme.
Button {
    shape: ComponentStyle.ButtonShape.Chip
    height: DesignTokens.sizeHeightChipMedium
    leftPadding: DesignTokens.sizeSpacingXSmall
    rightPadding: DesignTokens.sizeSpacingXSmall
    preferredWidth: 0
    sizeFont: DesignTokens.sizeFontSmall
    spacing: 0
    text: ""
}
