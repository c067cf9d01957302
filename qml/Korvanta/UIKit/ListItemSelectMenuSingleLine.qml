import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A one-line entry of a select menu or context menu: low on desktops, taller on touch devices,
// reachable by Tab and highlighted while checked.
ListItemSingleLine {
    id: item

    activeFocusOnTab: true
    contentLeftMargin: 0
    highlightWhenChecked: true
    interactive: true
    keyboardInteractionEnabled: true
    preferredHeight: Platform.deviceDesktop ? DesignTokens.sizeHeightListItemXxSmall : DesignTokens.sizeHeightListItemSmall
    primaryText.color: enabled ? DesignTokens.colorFontPrimary : DesignTokens.colorFontHint
}
