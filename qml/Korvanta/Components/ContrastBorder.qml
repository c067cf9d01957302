import QtQuick
import Korvanta.Style.Tokens

// A thin frame that keeps a picture apart from a background of the same colour.
Rectangle {
    color: "transparent"
    border.width: 1
    border.color: DesignTokens.colorBackgroundDividerBase
}
