import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Assets.Icons

// The body of a room's details: its groups, the people in it, or the way to its web management.
Loader {
    id: root

    enum ContentType {
        Subrooms,
        Userlist,
        ManageRoom
    }

    property QtObject room: null
    property int contentType: ContentRoomDetail.ContentType.Subrooms
    property real minContentHeight: 245
    property bool allowTabShielding: true
    // The application's services; an owner (or a test) may hand in others.
    property QtObject platformManager: App.platformManager
    readonly property real contentHeight: Math.max(item ? item.preferredHeight : 0, minContentHeight)
    readonly property bool denseLayout: internal.mainWindow ? internal.mainWindow.denseLayout === true : false
    readonly property bool canEditRoom: internal.mainWindow && internal.mainWindow.helpers
                                        ? internal.mainWindow.helpers.userCanEditRoom(room) : false

    // The person's city (or the guest text), then the waiting room or the group they are in.
    function userDescription(platformUser, userRoom) {
        if (!platformUser)
            return ""
        const cityOrGuest = platformUser.isGuest ? I18n.dTr("app", "tr_guest") : (platformUser.city || "")
        let where = ""
        if (platformUser.inWaitingRoom === true)
            where = I18n.dTr("subroom", "tr_waiting_room")
        else if (userRoom && userRoom.subroom) {
            const main = internal.mainWindow
            where = main && main.getSubroomName ? main.getSubroomName(userRoom.subroom, root.room)
                                                : userRoom.subroom.name
        }
        if (where === "")
            return cityOrGuest
        return cityOrGuest !== "" ? cityOrGuest + " · " + where : where
    }

    objectName: "contentRoomDetail"
    clip: true
    sourceComponent: contentType === ContentRoomDetail.ContentType.Userlist ? userList
                   : contentType === ContentRoomDetail.ContentType.ManageRoom ? manageRoom : subroomList

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    }

    Component {
        id: subroomList

        Item {
            readonly property real preferredHeight: list.count > 0 ? list.contentHeight + 2 * DesignTokens.sizeSpacingSmall
                                                                   : emptyState.implicitHeight
            objectName: "roomDetailSubrooms"

            ListView {
                id: list
                objectName: "roomDetailSubroomList"
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingSmall
                clip: true
                model: PlatformSubroomProxyModel {
                    showResultsOnEmptyFilterName: true
                    sourceModel: root.room ? root.room.subrooms : null
                }
                delegate: ListItemPlatformSubroom {
                    required property var model
                    width: ListView.view ? ListView.view.width : 0
                    room: root.room
                    subroom: model.subroom
                    platformManager: root.platformManager
                    denseLayout: root.denseLayout
                    preferredHeight: root.denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium
                    interactive: !ListView.view.moving
                    showPressedBackgroundColor: false
                }
            }

            InfoEmptyState {
                id: emptyState
                objectName: "roomDetailNoGroups"
                anchors.centerIn: parent
                show: list.count === 0
                icon: Icons.iconGroup
                text: I18n.dTr("roomdetail", "tr_no_groups_available")
            }
        }
    }

    Component {
        id: userList

        Item {
            readonly property real preferredHeight: list.count > 0 ? list.contentHeight : emptyState.implicitHeight
            objectName: "roomDetailUsers"

            ListView {
                id: list
                objectName: "roomDetailUserList"
                anchors.fill: parent
                clip: true
                reuseItems: true
                model: FlatPlatformUserProxyModel {
                    filterRoomId: root.room ? root.room.id : "invalid"
                    sourceModel: root.platformManager ? root.platformManager.flatUserModel || null : null
                }
                delegate: ListItemPlatformUser {
                    id: userRow
                    required property var model
                    width: ListView.view ? ListView.view.width : 0
                    platformUserWithRoom: model.userWithRoom
                    platformManager: root.platformManager
                    denseLayout: root.denseLayout
                    // The name alone: the room is this dialog's.
                    text: platformUser ? "<span style=\"font-weight:" + DesignTokens.weightFontMedium + "\">"
                                         + escapeHtml(platformUser.name) + "</span>" : ""
                    description: root.userDescription(platformUser, platformUserRoom)
                }
            }

            InfoEmptyState {
                id: emptyState
                objectName: "roomDetailNobodyOnline"
                anchors.centerIn: parent
                show: list.count === 0
                icon: Icons.iconGroup
                text: I18n.dTr("roomdetail", "tr_nobody_online")
                description: I18n.dTr("roomdetail", "tr_nobody_online_description")
            }
        }
    }

    Component {
        id: manageRoom

        Item {
            readonly property real preferredHeight: root.minContentHeight
            objectName: "roomDetailManage"

            ButtonAccent {
                objectName: "roomDetailOpenManagementButton"
                anchors.centerIn: parent
                visible: root.canEditRoom
                icon.source: Icons.iconOpenInBrowser
                height: DesignTokens.sizeHeightButtonXLarge
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXLarge
                text: I18n.dTr("roomdetail", "tr_open_room_management")
                onClicked: {
                    if (root.room)
                        ExternalLink.roomGeneralSettings(root.room.id)
                }
            }
        }
    }
}
