import QtQuick.Templates as T
import Quintel as Q

// The library's list view with the kit's scroll bar.
Q.ListView {
    T.ScrollBar.vertical: ScrollBarStyled {}
}
