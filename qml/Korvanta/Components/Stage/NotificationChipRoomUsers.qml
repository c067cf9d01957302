import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The number of users in the room.
NotificationChip {
    objectName: "notificationChipRoomUsers"
    count: app.userProxyModel ? app.userProxyModel.size : 0
    iconSource: Icons.iconPerson
    sizeIcon: DesignTokens.sizeIconXSmall
    style: Q.NotificationChip.Style.Default
    maxCount: 99
}
