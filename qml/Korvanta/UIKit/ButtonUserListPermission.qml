import Korvanta.Style.Tokens

// A checkable round button of a participant's permission in the user list. Checked, it shows the
// danger colours, or the accent colours with accentCheckedStyle.
ButtonRound {
    id: control

    property bool accentCheckedStyle: false

    checkable: true
    size: DesignTokens.sizeHeightButtonMedium
    iconSize: DesignTokens.sizeIconSmall
    colorBackgroundChecked.up: accentCheckedStyle ? DesignTokens.colorBackgroundButtonAccentBase
                                                  : DesignTokens.colorBackgroundButtonDangerBase
    colorBackgroundChecked.hover: accentCheckedStyle ? DesignTokens.colorBackgroundButtonAccentHover
                                                     : DesignTokens.colorBackgroundButtonDangerHover
    colorBackgroundChecked.pressed: accentCheckedStyle ? DesignTokens.colorBackgroundButtonAccentPressed
                                                       : DesignTokens.colorBackgroundButtonDangerPressed
    colorContentChecked: accentCheckedStyle ? DesignTokens.colorFontButtonAccent : DesignTokens.colorFontButtonDanger
    colorContentFlat: accentCheckedStyle ? DesignTokens.colorIconSecondary : DesignTokens.colorFontButtonDefault
}
