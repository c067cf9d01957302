import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A two-line entry of a select menu: primary and secondary text, reachable by Tab, highlighted
// while checked.
ListItemTwoLine {
    id: item

    Accessible.role: checkable ? Accessible.CheckBox : Accessible.Button
    Accessible.checked: checked
    activeFocusOnTab: true
    column.spacing: 0
    contentLeftMargin: 0
    highlightWhenChecked: true
    interactive: true
    keyboardInteractionEnabled: true
    multilineText: false
    preferredHeight: Platform.deviceDesktop ? DesignTokens.sizeHeightListItemXxSmall : DesignTokens.sizeHeightListItemSmall
    primaryText.color: enabled ? DesignTokens.colorFontPrimary : DesignTokens.colorFontHint
}
