import QtQuick
import QtQuick.Templates as T
import Quintel as Q
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The two tabs above the room's sidebar: the participants and the waiting room, each with a chip
// counting what needs attention there (raised hands; people waiting).
TabBarTabs {
    id: root

    objectName: "headerResponsivePanelSidebarCurrentRoom"

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    property QtObject contentPanelManager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property int visibleContentType: contentPanelManager ? contentPanelManager.visibleContentType
                                                                  : ContentPanelManager.ContentPanel.Hidden
    readonly property bool textOnly: width < 0.9 * Style.defaultSidebarWidth
    readonly property int raisedHandCount: {
        const helpers = mainWindow ? mainWindow.helpers || null : null
        const allowed = !!helpers && helpers.localUserIsAllowedToDisplayRaisedHands() === true
        const model = mainWindow ? mainWindow.raisedHandsProxyModelAll || null : null
        return allowed && model ? model.raisedHandCount : 0
    }
    readonly property int waitingCount: {
        const model = mainWindow ? mainWindow.waitingNonAdminProxyModel || null : null
        return model ? model.size : 0
    }
    readonly property alias roomTab: roomTab
    readonly property alias waitingRoomTab: waitingRoomTab

    Accessible.name: I18n.dTr("sidebar", "tr_sidebar_room_menu")

    TabBarTabsItem {
        id: roomTab

        objectName: "headerTabRoom"
        text: I18n.dTr("sidebar", "tr_participants_in_room")
        icon.source: Icons.iconGroup
        display: root.textOnly ? T.AbstractButton.TextOnly : T.AbstractButton.TextBesideIcon
        remoteChecked: root.visibleContentType === ContentPanelManager.ContentPanel.RoomSubrooms
        showTrailing: root.raisedHandCount > 0
        trailing: NotificationChip {
            objectName: "headerChipRaisedHands"
            emojiIcon: EmojiIcons.raiseHand
            style: Q.NotificationChip.Style.Warning
            count: root.raisedHandCount
            onPanel: roomTab.checked
        }
        onClicked: {
            if (root.contentPanelManager)
                root.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.RoomSubrooms)
        }
    }

    TabBarTabsItem {
        id: waitingRoomTab

        objectName: "headerTabWaitingRoom"
        text: I18n.dTr("sidebar", "tr_participants_in_waiting_room")
        icon.source: Icons.iconWaitingRoom
        display: root.textOnly ? T.AbstractButton.TextOnly : T.AbstractButton.TextBesideIcon
        remoteChecked: root.visibleContentType === ContentPanelManager.ContentPanel.WaitingRoomControl
        showTrailing: root.waitingCount > 0
        trailing: NotificationChip {
            objectName: "headerChipWaitingUsers"
            iconSource: Icons.iconWaitingRoom
            style: Q.NotificationChip.Style.Danger
            count: root.waitingCount
            onPanel: waitingRoomTab.checked
        }
        onClicked: {
            if (root.contentPanelManager)
                root.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.WaitingRoomControl)
        }
    }
}
