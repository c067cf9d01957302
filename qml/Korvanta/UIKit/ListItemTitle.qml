import QtQuick
import Korvanta.Style.Tokens

// A title row of a list: large wrapped label, optionally centred, with a divider below. Screen
// readers read its texts, not the row.
ListItemTwoLine {
    id: item

    property bool centeredTitle: false
    property bool showDivider: true

    activeFocusOnKeyboardNav: false
    activeFocusOnTab: false
    allowNavigationFocus: false
    Accessible.ignored: primaryText.accessible && secondaryText.accessible
    divider.height: showDivider ? DesignTokens.sizeHeightDividerBase : 0
    preferredHeight: DesignTokens.sizeHeightListItemLarge
    primaryText.accessible: true
    primaryText.color: DesignTokens.colorFontPrimary
    primaryText.size: DesignTokens.sizeFontLarge
    primaryText.weight: DesignTokens.weightFontMedium
    primaryText.wrapMode: Text.WordWrap
    primaryText.horizontalAlignment: centeredTitle ? Text.AlignHCenter : Text.AlignLeft
    secondaryText.accessible: true
    secondaryText.horizontalAlignment: primaryText.horizontalAlignment
}
