import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The group chat's context menu: one entry that copies the whole history. Only moderators open
// it, and only while there is something to copy; losing either closes it.
DialogLoader {
    id: root

    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property var chatModel: typeof app !== "undefined" && app ? app.groupChatMasterProxyModel : null
    readonly property bool localUserIsAllowedToOpen: !!selfUser && selfUser.canPromote === true
                                                     && !!chatModel && chatModel.size > 0

    signal copyChatHistory()

    // Opens the menu at a point of the target (the target's coordinates); without a target the
    // menu is centred on tablets.
    function openAtItem(targetItem, point) {
        if (!localUserIsAllowedToOpen)
            return
        internal.target = targetItem ? targetItem : null
        internal.pointFraction = targetItem && point
                ? Qt.point(targetItem.width > 0 ? point.x / targetItem.width : 0,
                           targetItem.height > 0 ? point.y / targetItem.height : 0)
                : Qt.point(0.5, 0.5)
        open()
    }

    objectName: "dialogChatContext"
    onLocalUserIsAllowedToOpenChanged: {
        if (!localUserIsAllowedToOpen)
            close()
    }

    QtObject {
        id: internal

        property Item target: null
        property point pointFraction: Qt.point(0, 0)
    }

    sourceComponent: SelectMenu {
        objectName: "dialogChatContextMenu"
        preferredWidth: DesignTokens.sizeWidthContextMenuXSmall
        behavior.attached.target: internal.target
        behavior.attached.pointMode: Platform.deviceDesktop
        behavior.attached.targetOffset: internal.pointFraction
        behavior.attached.horizontalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom
        behavior.attached.verticalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom

        ListItemSelectMenuSingleLine {
            objectName: "dialogChatContextCopyHistory"
            width: parent ? parent.width : 0
            text: I18n.dTr("chat", "tr_copy_chat_history")
            primary.data: Icon {
                anchors.centerIn: parent
                size: DesignTokens.sizeIconSmall
                source: Icons.iconContentCopy
                color: DesignTokens.colorIconSecondary
            }
            onClicked: root.copyChatHistory()
        }
    }
}
