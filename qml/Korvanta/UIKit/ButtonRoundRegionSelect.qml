import QtQuick
import Korvanta.Style.Tokens

// The flat round buttons of the screen-region selection window's title bar: white on translucent
// black in every theme, since they sit over whatever the screen shows.
ButtonRound {
    readonly property color __rest: Qt.rgba(0, 0, 0, 0.15)
    readonly property color __hover: Qt.rgba(0, 0, 0, 0.2)
    readonly property color __pressed: Qt.rgba(0, 0, 0, 0.25)

    flat: true
    // No theme border around the flat button at rest.
    widthBorderFlat: 0
    size: DesignTokens.sizeHeightButtonXSmall + 2
    colorBackground.up: __rest
    colorBackground.hover: __hover
    colorBackground.pressed: __pressed
    colorBackgroundChecked.up: __rest
    colorBackgroundChecked.hover: __hover
    colorBackgroundChecked.pressed: __pressed
    colorContent: DesignTokens.colorBaseWhite
    colorContentFlat: DesignTokens.colorBaseWhite
    colorContentChecked: DesignTokens.colorBaseWhite
    colorContentDisabled: DesignTokens.colorBaseWhite
}
