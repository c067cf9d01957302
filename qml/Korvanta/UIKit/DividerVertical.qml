import QtQuick
import Korvanta.Style.Tokens

// A vertical one-pixel divider of a list item's height.
Rectangle {
    color: DesignTokens.colorBackgroundDividerBase
    implicitWidth: 1
    implicitHeight: DesignTokens.sizeHeightListItemXxxSmall
}
