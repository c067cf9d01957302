import QtQuick.Templates as T
import Quintel as Q

// The library's column of list items, one pixel between them, with the kit's scroll bar.
Q.ListItemColumn {
    id: column

    readonly property ScrollBarStyled scrollbar: ScrollBarStyled {}

    scrollToItemPadding: 32
    spacing: 1
    T.ScrollBar.vertical: column.scrollbar
}
