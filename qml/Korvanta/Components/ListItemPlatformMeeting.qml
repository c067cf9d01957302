import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// A scheduled meeting of the user: its name, when it takes place and whether it has started, the
// room's Join button, and the meeting menu.
ListItemPlatformRoom {
    id: root

    required property QtObject meeting
    // The menu this item opens; the main window's unless an owner gives another.
    property QtObject meetingContextDialog: internal.mainWindow ? internal.mainWindow.dialogMeetingContext || null : null

    readonly property string meetingState: {
        if (!meeting)
            return ""
        switch (meeting.state) {
        case MeetingState.Ended:
            return "has_ended"
        case MeetingState.Ongoing:
            return "started"
        case MeetingState.Scheduled:
            if (meeting.startsSoon)
                return "starts_soon"
            if (meeting.startsToday)
                return "scheduled_today"
            return "scheduled"
        }
        return ""
    }
    readonly property bool scheduled: meetingState === "starts_soon" || meetingState === "scheduled_today"
                                      || meetingState === "scheduled"
    readonly property alias calendarIcon: calendarIcon

    // A time of day as "hh:mm"; a missing meeting counts from the zero date.
    function timeText(dateTime) {
        return Qt.formatTime(dateTime ? dateTime : new Date(0), "hh:mm")
    }

    function meetingDescription() {
        const start = meeting ? meeting.startTime : null
        const end = meeting ? meeting.endTime : null
        const from = timeText(start)
        const to = timeText(end)
        switch (meetingState) {
        case "has_ended":
            return I18n.dTr("meeting", "tr_has_ended")
        case "started":
            return I18n.dTr("meeting", "tr_has_started").arg(from).arg(to)
        case "starts_soon":
            if (meeting.startsIn <= 0)
                return I18n.dTr("meeting", "tr_starts_soon").arg(from).arg(to)
            return I18n.dTr("meeting", "tr_starts_in_x_minutes", "", meeting.startsIn).arg(from).arg(to)
        case "scheduled_today":
            return I18n.dTr("meeting", "tr_scheduled_for_today").arg(from).arg(to)
        }
        const date = Qt.formatDate(start ? start : new Date(0), Qt.locale().dateFormat(Locale.ShortFormat))
        return I18n.dTr("meeting", "tr_scheduled_in_the_future").arg(date).arg(from).arg(to)
    }

    objectName: "listItemPlatformMeeting"
    room: meeting ? meeting.room || null : null
    // The name is the platform's plain text.
    primaryText.textFormat: Text.PlainText
    text: meeting ? meeting.name : ""
    multilineText: true
    secondaryText.textFormat: Text.StyledText
    description: meetingDescription()
    contentVerticalPadding: DesignTokens.sizeSpacingXSmall
    // The meeting can be edited before its room is known.
    showMoreOptionsButton: !!meeting
    moreOptionsButton.text: I18n.dTr("meeting", "tr_meeting_options")
    moreOptionsButton.onClicked: {
        const menu = root.meetingContextDialog
        if (!menu)
            return
        if (menu.isOpen && menu.targetItem === root.moreOptionsButton)
            menu.close()
        else
            menu.open(root.meeting, root.moreOptionsButton)
    }
    contextDialogIsOpen: !!meetingContextDialog && meetingContextDialog.isOpen === true
                         && meetingContextDialog.targetItem === moreOptionsButton
    userIndicator.visible: !isDepartment && !scheduled

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    }

    // Scheduled meetings show their date, not who is in the room.
    Icon {
        id: calendarIcon
        objectName: "listItemPlatformMeetingCalendarIcon"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: root.scheduled
        enabled: false
        source: Icons.iconEvent
        size: DesignTokens.sizeIconXSmall
        color: DesignTokens.colorIconHint
    }
}
