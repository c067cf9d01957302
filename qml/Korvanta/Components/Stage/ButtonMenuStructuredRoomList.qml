import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The room list button of the stage's sidebar menu.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.contentType === ContentPanelManager.ContentPanel.Rooms

    objectName: "buttonMenuStructuredRoomList"
    z: 50
    text: I18n.dTr("control", "tr_sidebar_roomlist")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_room_list") : I18n.dTr("tooltip", "tr_open_room_list")
    icon.source: Icons.iconHome
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.Rooms)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarRoomlistToggle

    onClicked: {
        if (manager)
            manager.toggleContentType(ContentPanelManager.ContentPanel.Rooms)
    }

    Keys.onMenuPressed: function (event) {
        event.accepted = true
        popoutMenu.toggle()
    }

    ContentPopoutMenu {
        id: popoutMenu

        objectName: root.objectName + "PopoutMenu"
        target: root.button
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.roomList : null
    }
}
