import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The group chat button of the stage's sidebar menu, with the count of unread messages.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.contentType === ContentPanelManager.ContentPanel.Chat
    // The notifications this button stands for (the sidebar menu's dialog button adds them up).
    readonly property int notificationCount: !!mainWindow && !!mainWindow.stageNotificationManager
                                             ? mainWindow.stageNotificationManager.chatNotificationCount : 0

    objectName: "buttonMenuRoomChat"
    z: 90
    text: I18n.dTr("control", "tr_sidebar_group_chat")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_group_chat") : I18n.dTr("tooltip", "tr_open_group_chat")
    icon.source: Icons.iconChat
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.Chat)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarGroupChatToggle

    onClicked: {
        if (manager)
            manager.toggleContentType(ContentPanelManager.ContentPanel.Chat)
    }

    NotificationBadge {
        objectName: root.objectName + "Badge"
        parent: root.button
        anchors.top: parent ? parent.top : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.topMargin: DesignTokens.sizeSpacingXxSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
        displayCount: true
        count: root.notificationCount
    }

    Keys.onMenuPressed: function (event) {
        event.accepted = true
        popoutMenu.toggle()
    }

    ContentPopoutMenu {
        id: popoutMenu

        objectName: root.objectName + "PopoutMenu"
        target: root.button
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.chat : null
    }
}
