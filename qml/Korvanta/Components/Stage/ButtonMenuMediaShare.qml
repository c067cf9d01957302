import QtQuick
import Korvanta.UIKit

// The stage's media share button with its share menu: a click or the main window's request
// toggles the menu, which closes when sharing stops being possible. `contextMenu` is the share
// menu attached to the button (any object with open, close, toggle, isOpen and isAboutToShow).
ButtonMenuMediaShareBase {
    id: root

    property var contextMenu: null
    readonly property bool contextMenuShown: !!contextMenu && (contextMenu.isOpen === true
                                                               || contextMenu.isAboutToShow === true)

    remoteChecked: sharing || contextMenuShown

    function toggleContextMenu() {
        if (contextMenu)
            contextMenu.toggle()
    }

    onClicked: toggleContextMenu()
    onShareEnabledChanged: {
        if (!shareEnabled && contextMenu)
            contextMenu.close()
    }

    Connections {
        target: root.mainWindow
        ignoreUnknownSignals: true

        function onToggleMediaShareContextMenu() {
            root.toggleContextMenu()
        }
    }
}
