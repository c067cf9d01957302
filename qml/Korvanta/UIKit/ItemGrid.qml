import QtQuick.Templates as T
import Quintel as Q

// The library's item grid, clipped, one pixel between items, with the kit's scroll bar.
Q.ItemGrid {
    clip: true
    scrollToItemPadding: 32
    spacing: 1
    T.ScrollBar.vertical: ScrollBarStyled {}
}
