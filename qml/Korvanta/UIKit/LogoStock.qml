import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The product logo, recoloured in the secondary icon colour, as high as a large text.
Q.SVG {
    source: "qrc:/qt/qml/Korvanta/Assets/korvanta_logo_normal_black.svg"
    colorize: true
    color: DesignTokens.colorIconSecondary
    height: DesignTokens.sizeFontLarge
    // The logo's aspect ratio is 43:9.
    width: Math.round(height * 4.8)
    anchors.verticalCenterOffset: -2
}
