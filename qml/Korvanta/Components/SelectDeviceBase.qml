import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The select field of a device (microphone, speaker, camera): as wide as its place, its menu a
// little wider and left open on a choice, so that the options under the list stay in reach.
Select {
    id: root

    // The width of the menu.
    property real menuWidth: DesignTokens.sizeWidthContextMenuXLarge

    width: parent ? parent.width : 0
    focus: true

    Binding {
        target: root.selectMenu
        property: "preferredWidth"
        value: root.menuWidth
    }

    Binding {
        target: root.selectMenu
        property: "closeOnSelect"
        value: false
    }
}
