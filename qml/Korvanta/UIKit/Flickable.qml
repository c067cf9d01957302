import QtQuick.Templates as T
import Quintel as Q
import Korvanta.Style.Tokens

// The library's flickable with the kit's scroll bar; a focused item is scrolled into view with a
// medium spacing of margin.
Q.Flickable {
    scrollToItemPadding: DesignTokens.sizeSpacingMedium
    T.ScrollBar.vertical: ScrollBarStyled {}
}
