import QtQuick
import Korvanta.Style.Tokens

// A section label of a list, read as a heading.
ListItemSingleLine {
    preferredHeight: DesignTokens.sizeHeightListItemXxxSmall
    primaryText.color: DesignTokens.colorFontSecondary
    primaryText.weight: DesignTokens.weightFontMedium
    primaryText.wrapMode: Text.WordWrap
    primaryText.heading: true
}
