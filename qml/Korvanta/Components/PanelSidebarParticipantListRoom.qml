import QtQuick
import Korvanta.UIKit

// The participants of the current room, group by group.
PanelSidebarParticipantListBase {
    objectName: "panelSidebarParticipantListRoom"
    title: I18n.dTr("control", "tr_participant_list")
    model: typeof app !== "undefined" && app ? app.subroomProxyModel || null : null
}
