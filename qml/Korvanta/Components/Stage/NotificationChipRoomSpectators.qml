import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The number of spectators in the room.
NotificationChip {
    objectName: "notificationChipRoomSpectators"
    count: app.spectatorUtilities ? app.spectatorUtilities.spectatorCount : 0
    iconSource: Icons.iconVisibility
    sizeIcon: DesignTokens.sizeIconXSmall
    style: Q.NotificationChip.Style.Danger
    maxCount: 99
}
