import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The room's management entries: the web pages that administer a permanent room, and copying the
// attendance list of a group. Each entry announces itself first, so that a surrounding menu can
// close before it acts.
Column {
    id: root

    property bool show: true
    property QtObject subroom: App.subroomModel ? App.subroomModel.currentSubroom : null
    property QtObject selfUser: typeof app !== "undefined" && app && app.selfUser ? app.selfUser : null
    property QtObject room: typeof app !== "undefined" && app && app.currentRoom ? app.currentRoom : null
    property QtObject platformRoom: typeof app !== "undefined" && app && app.currentPlatformRoom
                                    ? app.currentPlatformRoom : null
    property QtObject notificationManager: App.notificationManager
    // Whoever copies the attendance list: the application unless a test stands in.
    property QtObject attendanceList: App

    readonly property bool selfIsAdmin: !!selfUser && selfUser.admin === true
    readonly property bool mayManageRoom: !!platformRoom && platformRoom.isStaticRoom === true && selfIsAdmin
    readonly property bool mayCopyAttendanceList: selfIsAdmin
                                                  || (!!selfUser && selfUser.canPromote === true && !!room
                                                      && room.allowCopyRoomInfo === true)

    signal selected()

    function roomId() {
        return room ? room.id : ""
    }

    function copyAttendanceList() {
        if (!attendanceList || !attendanceList.copyAttendanceListToClipboard(subroom))
            return false
        if (notificationManager)
            notificationManager.notify(notificationContext, NotificationInfo.Priority_High,
                                       I18n.dTr("infomessage", "tr_attendance_list_copied"), "")
        return true
    }

    objectName: "listItemsManageRoom"
    visible: show && (mayManageRoom || mayCopyAttendanceList)

    NotificationContext {
        id: notificationContext

        name: "attendance"
    }

    component LinkEntry: ListItemSelectMenuSingleLine {
        id: entry

        property var iconSource

        width: root.width
        visible: root.mayManageRoom
        isLinkToExternal: true
        primary.data: Icon {
            anchors.centerIn: parent
            size: DesignTokens.sizeIconSmall
            source: entry.iconSource
            color: DesignTokens.colorIconSecondary
        }
        secondary.data: Icon {
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            size: DesignTokens.sizeIconSmall
            source: Icons.iconOpenInNew
            color: DesignTokens.colorIconSecondary
        }
    }

    LinkEntry {
        objectName: "manageRoomGeneralSettings"
        iconSource: Icons.iconRoomPreferences
        text: I18n.dTr("control", "tr_manage_room")
        onClicked: {
            root.selected()
            ExternalLink.roomGeneralSettings(root.roomId())
        }
    }

    LinkEntry {
        objectName: "manageRoomGuestLinks"
        iconSource: Icons.iconLink
        text: I18n.dTr("control", "tr_manage_guest_links")
        onClicked: {
            root.selected()
            ExternalLink.roomGuestLinks(root.roomId())
        }
    }

    LinkEntry {
        objectName: "manageRoomGroupLinks"
        iconSource: Icons.iconLink
        text: I18n.dTr("control", "tr_manage_group_links")
        onClicked: {
            root.selected()
            ExternalLink.roomGroupLinks(root.roomId())
        }
    }

    ListDivider {
        objectName: "manageRoomDivider"
        width: root.width
        visible: root.mayManageRoom
    }

    ListItemSelectMenuSingleLine {
        id: copyEntry

        objectName: "manageRoomCopyAttendanceList"
        width: root.width
        visible: root.mayCopyAttendanceList
        text: I18n.dTr("control", "tr_copy_attendance_list")
        primary.data: Icon {
            anchors.centerIn: parent
            size: DesignTokens.sizeIconSmall
            source: Icons.iconContentCopy
            color: DesignTokens.colorIconSecondary
        }
        onClicked: {
            root.selected()
            root.copyAttendanceList()
        }
    }
}
