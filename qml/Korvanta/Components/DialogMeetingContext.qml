import QtQuick
import qtvexo
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The one meeting menu of the main window: edit the meeting on the web, show its room's
// details, and for developers cancel it. Loaded only while open, at the button it was opened for.
Loader {
    id: root

    readonly property bool isOpen: active && !!item
    readonly property Item targetItem: internal.targetItem
    readonly property QtObject meeting: internal.meeting
    // The application's services; an owner (or a test) may hand in others.
    property QtObject meetingManager: App.meetingManager
    property bool devMode: App.devMode === true
    property bool developerMenuOptions: internal.mainWindow && internal.mainWindow.settingsDev
                                        && internal.mainWindow.settingsDev.developerMenuOptions
                                        ? internal.mainWindow.settingsDev.developerMenuOptions.value === true : false

    function open(meeting, targetItem) {
        console.assert(!!meeting, "no meeting provided")
        if (!meeting)
            return
        active = false
        internal.meeting = meeting
        internal.targetItem = targetItem || null
        active = true
        if (item)
            item.open()
    }

    function close() {
        if (item)
            item.close()
        active = false
    }

    objectName: "dialogMeetingContext"
    active: false

    onActiveChanged: {
        if (!active) {
            internal.meeting = null
            internal.targetItem = null
        }
    }

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        property QtObject meeting: null
        property Item targetItem: null

        // Clearing the meeting or the target (both go with their item) closes the menu.
        onMeetingChanged: if (!meeting && root.active) root.close()
        onTargetItemChanged: if (!targetItem && root.active) root.close()
    }

    sourceComponent: SelectMenu {
        id: menu

        objectName: "meetingContextMenu"
        preferredWidth: DesignTokens.sizeWidthContextMenuSmall
        behavior.attached.target: root.targetItem
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: (root.targetItem ? root.targetItem.height : 0) + DesignTokens.sizeSpacingXSmall
        popup.onClosed: root.active = false

        ListItemSelectMenuSingleLine {
            objectName: "meetingContextEdit"
            width: parent ? parent.width : 0
            visible: !!root.meeting
            primary.data: Icon {
                anchors.centerIn: parent
                size: DesignTokens.sizeIconSmall
                source: Icons.iconEdit
                color: DesignTokens.colorIconSecondary
            }
            text: I18n.dTr("meeting", "tr_edit_meeting")
            // Closing unloads this entry: the request goes out first.
            onClicked: {
                if (root.meetingManager && root.meeting)
                    root.meetingManager.requestEditMeetingUrl(root.meeting.id)
                root.close()
            }
        }

        ListDivider {
            width: parent ? parent.width : 0
            visible: roomDetails.visible
        }

        ListItemSelectMenuSingleLine {
            id: roomDetails
            objectName: "meetingContextRoomDetails"
            width: parent ? parent.width : 0
            visible: !!root.meeting && !!root.meeting.room
            primary.data: Icon {
                anchors.centerIn: parent
                size: DesignTokens.sizeIconSmall
                source: Icons.iconInfo
                color: DesignTokens.colorIconSecondary
            }
            text: I18n.dTr("meeting", "tr_show_room_details")
            onClicked: {
                const room = root.meeting ? root.meeting.room : null
                if (room && internal.mainWindow)
                    internal.mainWindow.openRoomDetailsDialog(room, ContentRoomDetail.ContentType.Subrooms)
                root.close()
            }
        }

        ListDivider {
            width: parent ? parent.width : 0
            visible: cancelMeeting.visible
        }

        ListItemSelectMenuSingleLine {
            id: cancelMeeting
            objectName: "meetingContextCancel"
            width: parent ? parent.width : 0
            visible: !!root.meeting && root.devMode && root.developerMenuOptions
            primary.data: Icon {
                anchors.centerIn: parent
                size: DesignTokens.sizeIconSmall
                source: Icons.iconCancel
                color: DesignTokens.colorIconSecondary
            }
            text: "Cancel meeting [dev]"
            onClicked: {
                if (root.meetingManager && root.meeting)
                    root.meetingManager.requestCancel(root.meeting.id)
                root.close()
            }
        }
    }
}
