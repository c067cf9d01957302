import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A person of the directory with the room (and group) they are in; the count badge on their
// initials counts the people in that same group.
ListItemPlatformRoom {
    id: root

    property QtObject platformUserWithRoom: null
    readonly property QtObject platformUserRoom: platformUserWithRoom ? platformUserWithRoom.userRoom : null
    readonly property string cityOrGuest: !platformUser ? ""
                                          : platformUser.isGuest ? I18n.dTr("app", "tr_guest") : (platformUser.city || "")
    readonly property alias badgeUser: badge
    readonly property alias badgeUserCount: countBadge
    // Whether the name or the city is shortened to fit the row's one line.
    readonly property bool lineElided: nameMetrics.elidedText !== nameMetrics.text
                                       || cityMetrics.elidedText !== cityMetrics.text

    // Names and cities are the platform's plain text: escaped before they go into the styled line.
    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
    }

    // The room (and group) the person is in, or the waiting room.
    function getSubroomName() {
        const waiting = !!platformUser && platformUser.inWaitingRoom === true
        if (!room)
            return waiting ? I18n.dTr("subroom", "tr_waiting_room") : ""
        if (waiting)
            return room.name + " · " + I18n.dTr("subroom", "tr_waiting_room")
        if (subroom && !subroom.isLobby) {
            const main = typeof app !== "undefined" && app ? app : null
            const groupName = main && main.getSubroomName ? main.getSubroomName(subroom, room) : subroom.name
            return room.name + " · " + groupName
        }
        return room.name
    }

    objectName: "listItemPlatformUser"
    platformUser: platformUserWithRoom ? platformUserWithRoom.user : null
    room: platformUserRoom ? platformUserRoom.room : null
    subroom: platformUserRoom ? platformUserRoom.subroom : null
    subroomFilterId: platformUserRoom ? platformUserRoom.subroomId : ""
    showMoreOptionsButton: false
    iconOnBreak.visible: !!platformUserRoom && platformUserRoom.isOnBreak === true
    userIndicator.opacity: 0
    // The row keeps its height: each line stays on one line. Rich text does not elide, so the
    // name and the city are elided here, the name keeping at least half of the line.
    multilineText: false
    primaryText.textFormat: Text.RichText
    text: !platformUser ? ""
          : "<span style=\"font-weight:" + DesignTokens.weightFontMedium + "\">" + escapeHtml(nameMetrics.elidedText) + "</span>"
            + (cityOrGuest !== "" ? escapeHtml(cityMetrics.elidedText) : "")
    description: getSubroomName()
    // An elided line shows in full while hovered.
    T.ToolTip.text: !platformUser ? ""
                    : escapeHtml(platformUser.name) + (cityOrGuest !== "" ? " · " + escapeHtml(cityOrGuest) : "")
    T.ToolTip.visible: isHovered && lineElided && root.Window.window !== null

    TextMetrics {
        id: cityMetrics
        readonly property real fullWidth: text !== "" ? advanceWidth : 0
        font: root.primaryText.font
        text: root.cityOrGuest !== "" ? " · " + root.cityOrGuest : ""
        elide: Text.ElideRight
        elideWidth: Math.max(0, root.primaryText.width - elidedNameMetrics.advanceWidth - 1)
    }

    TextMetrics {
        id: nameMetrics
        font.family: root.primaryText.font.family
        font.pixelSize: root.primaryText.font.pixelSize
        font.weight: DesignTokens.weightFontMedium
        text: root.platformUser ? root.platformUser.name : ""
        elide: Text.ElideRight
        elideWidth: Math.max(root.primaryText.width / 2, root.primaryText.width - cityMetrics.fullWidth - 1)
    }

    TextMetrics {
        id: elidedNameMetrics
        font: nameMetrics.font
        text: nameMetrics.elidedText
    }

    BadgeUser {
        id: badge
        // In the hidden count indicator's place, beside the row's other controls.
        parent: root.secondary.parent
        x: root.secondary.x + root.userIndicator.x + (root.userIndicator.width - width) / 2
        y: root.secondary.y + root.userIndicator.y + (root.userIndicator.height - height) / 2
        platformUser: root.platformUser

        BadgeUserCount {
            id: countBadge
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: -width / 3
            anchors.bottomMargin: -height / 3
            count: root.flatPlatformUserProxyModel ? String(root.flatPlatformUserProxyModel.size) : "0"
        }
    }
}
