import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A device list in a pop-up window: the owner gives the name, the list and its entries.
WindowMenuPopup {
    id: root

    property var model: null
    property Component delegate: null

    objectName: "windowMenuPopupSelectInputDevice"
    parentScreen: targetItem && targetItem.Window.window ? targetItem.Window.window.screen : null
    preferredWidth: DesignTokens.sizeWidthContextMenuXLarge
    preferredHeight: Math.max(1, Math.min(panel.implicitHeight, maxHeight))

    PanelWindowMenuPopup {
        id: panel
        width: root.width

        Repeater {
            model: root.model
            delegate: root.delegate
        }
    }
}
