import QtQuick
import Korvanta

// The room's sidebar: its participants and, for moderators, its waiting room.
PanelSidebarResponsiveBase {
    id: root

    objectName: "panelSidebarResponsiveCurrentRoom"

    contentPanelManagerTypePrimaryContent: ContentPanelManager.ContentPanel.RoomSubrooms
    contentPanelManagerTypeSecondaryContent: ContentPanelManager.ContentPanel.WaitingRoomControl
    primaryContent: PanelSidebarParticipantListRoom {}
    secondaryContent: PanelSidebarWaitingRoomControl {}
    headerContent: HeaderResponsivePanelSidebarCurrentRoom {
        contentPanelManager: root.contentPanelManager
    }
}
