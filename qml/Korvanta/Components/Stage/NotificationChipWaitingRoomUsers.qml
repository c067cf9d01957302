import QtQuick
import Quintel as Q
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The users waiting to be let in.
NotificationChip {
    objectName: "notificationChipWaitingRoomUsers"
    count: app.stageNotificationManager ? app.stageNotificationManager.waitingRoomUsersNotificationCount : 0
    iconSource: Icons.iconWaitingRoom
    style: Q.NotificationChip.Style.Danger
}
