import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The settings button of the stage's sidebar menu; opening it dismisses its notification badge.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.contentType === ContentPanelManager.ContentPanel.Settings
    // The notifications this button stands for (the sidebar menu's dialog button adds them up).
    readonly property int notificationCount: !!mainWindow && !!mainWindow.stageNotificationManager
                                             ? mainWindow.stageNotificationManager.settingsNotificationCount : 0

    objectName: "buttonMenuSettings"
    z: 60
    text: I18n.dTr("control", "tr_sidebar_settings")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_settings") : I18n.dTr("tooltip", "tr_open_settings")
    icon.source: Icons.iconSettings
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.Settings)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarSettingsToggle

    onClicked: {
        if (!manager)
            return
        manager.toggleContentType(ContentPanelManager.ContentPanel.Settings)
        if (mainWindow.stageNotificationManager)
            mainWindow.stageNotificationManager.dismissSettingsNotificationBadge = true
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
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.settings : null
    }
}
