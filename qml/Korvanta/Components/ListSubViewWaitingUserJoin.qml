import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The waiting people's groups, for a moderator who wants a word with someone before admitting
// them: joining a group moves the moderator into that waiting group.
ListSubView {
    id: root

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    property QtObject clientService: App.clientService
    readonly property bool waitingRoomEnabled: !!clientService && clientService.waitingRoomEnabled === true
    readonly property QtObject groups: _main ? _main.waitingUserSubroomProxyModel || null : null
    readonly property QtObject groupSource: _main ? _main.waitingUserSubroomModel || null : null
    readonly property bool empty: !groups || groups.size === 0

    // What the empty state says: nobody waits, or the waiting room is off.
    readonly property string emptyStateTitle: waitingRoomEnabled
                                              ? I18n.dTr("waitingroom", "tr_waiting_room_join_empty_title")
                                              : I18n.dTr("waitingroom", "tr_waiting_room_empty_disabled_title")
    readonly property string emptyStateDescription: waitingRoomEnabled
                                                    ? I18n.dTr("waitingroom", "tr_waiting_room_join_empty_description")
                                                    : I18n.dTr("waitingroom", "tr_waiting_room_empty_disabled_description")

    objectName: "listSubViewWaitingUserJoin"
    title: I18n.dTr("waitingroom", "tr_join_waiting_users")

    Item {
        // The empty state goes here: its texts are the view's emptyStateTitle and
        // emptyStateDescription.
        Item {
            objectName: "waitingUserJoinEmptyState"
            anchors.fill: parent
            visible: root.empty
        }

        ListItemColumnParticipantList {
            id: list
            objectName: "waitingUserJoinList"
            anchors.fill: parent
            anchors.margins: DesignTokens.sizeSpacingXSmall
            visible: !root.empty && !!root.groupSource && root.groupSource.size > 0
            model: root.groups
            filterFlagsUserPresence: UserProxyModel.FilterFlagsUserPresenceInWaitingRoom
            includeSpectators: true
        }

        PanelFadeout {
            anchors.top: list.top
            width: list.width
            show: list.visible && !list.atYBeginning
        }

        PanelFadeout {
            anchors.bottom: list.bottom
            width: list.width
            invert: true
            show: list.visible && !list.atYEnd
        }
    }
}
