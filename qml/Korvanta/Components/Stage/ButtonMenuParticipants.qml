import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The participant list button of the stage's sidebar menu: shows or hides the attendees' panels.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.groupItemIsShown(ContentPanelManagerTypeGroup.ContentPanelGroups.Attendees)
    // The notifications this button stands for (the sidebar menu's dialog button adds them up).
    readonly property int notificationCount: !!mainWindow && !!mainWindow.stageNotificationManager
                                             ? mainWindow.stageNotificationManager.participantNotificationCount : 0

    objectName: "buttonMenuParticipants"
    z: 100
    text: I18n.dTr("control", "tr_sidebar_participants_list")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_participant_list") : I18n.dTr("tooltip", "tr_open_participant_list")
    icon.source: Icons.iconGroup
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.RoomSubrooms)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarParticipantToggle

    onClicked: {
        if (manager)
            manager.toggleContentTypeGroup(ContentPanelManagerTypeGroup.ContentPanelGroups.Attendees)
    }

    Keys.onMenuPressed: function (event) {
        event.accepted = true
        popoutMenu.toggle()
    }

    ContentPopoutMenu {
        id: popoutMenu

        objectName: root.objectName + "PopoutMenu"
        target: root.button
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.currentRoom : null
    }
}
