import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The toolbox button of the stage's sidebar menu.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.contentType === ContentPanelManager.ContentPanel.Toolbox

    objectName: "buttonMenuToolbox"
    z: 70
    text: I18n.dTr("control", "tr_sidebar_toolbox")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_toolbox") : I18n.dTr("tooltip", "tr_open_toolbox")
    icon.source: Icons.iconToolbox
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.Toolbox)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarToolboxToggle

    onClicked: {
        if (manager)
            manager.toggleContentType(ContentPanelManager.ContentPanel.Toolbox)
    }

    Keys.onMenuPressed: function (event) {
        event.accepted = true
        popoutMenu.toggle()
    }

    ContentPopoutMenu {
        id: popoutMenu

        objectName: root.objectName + "PopoutMenu"
        target: root.button
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.toolbox : null
    }
}
