import Korvanta.Style.Tokens

// A round button drawn over a video, white on the video-control backgrounds.
ButtonRound {
    size: DesignTokens.sizeHeightButtonXLarge
    colorBackground.up: DesignTokens.colorBackgroundButtonVideoControlBase
    colorBackground.hover: DesignTokens.colorBackgroundButtonVideoControlHover
    colorBackground.pressed: DesignTokens.colorBackgroundButtonVideoControlPressed
    colorBackgroundDisabled: DesignTokens.colorBackgroundButtonVideoControlDisabled
    colorContent: DesignTokens.colorBaseWhite
    colorContentFlat: DesignTokens.colorBaseWhite
}
