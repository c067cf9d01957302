import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A tile that stands for a mode (no effect, blur) rather than an image: a centred label over an
// optional picture. Clicking it sets no background image; the owner decides what it does.
VideoEffectTile {
    id: root

    property color fontColor: DesignTokens.colorBaseCharcoal20

    objectName: "videoModeTile"
    setBackgroundImageClick: false
    selected: false
    Accessible.name: text

    Text {
        objectName: "videoModeTileText"
        anchors.fill: parent
        anchors.margins: DesignTokens.sizeSpacingXSmall
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.text
        color: root.fontColor
        font.bold: true
        font.pixelSize: DesignTokens.sizeFontMedium
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        wrapMode: Text.WordWrap
    }
}
