import QtQuick
import QtQuick.Templates as T
import Quintel as Q
import Korvanta.UIKit
import Korvanta.Assets.Icons
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The raised hands waiting for a host; hovered, it tells their share of the room's users.
NotificationChip {
    id: chip

    // The share of raised hands in whole percent ("0%" while no user is counted).
    readonly property string tooltipText: StageArithmetic.raisedHandsPercent(
        count, app.userProxyModel ? app.userProxyModel.size : 0) + "%"

    objectName: "notificationChipRaisedHands"
    count: app.stageNotificationManager ? app.stageNotificationManager.raisedHandNotificationCount : 0
    emojiIcon: EmojiIcons.raiseHand
    style: Q.NotificationChip.Style.Warning
    T.ToolTip.text: tooltipText
    T.ToolTip.visible: hover.hovered

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
}
