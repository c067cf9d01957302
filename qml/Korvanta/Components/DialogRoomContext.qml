import QtQuick
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A directory room's menu: the way to its details. One instance for the window; opening it for
// another room re-creates it there.
Loader {
    id: root

    // The room details open on their groups tab.
    readonly property int roomDetailsGroupsTab: ContentRoomDetail.ContentType.Subrooms
    readonly property bool isOpen: item !== null
    readonly property QtObject room: internal.room
    readonly property Item targetItem: internal.targetItem
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

    function open(room, targetItem) {
        console.assert(!!room, "no room provided")
        active = false
        if (!room || !targetItem)
            return
        internal.room = room
        internal.targetItem = targetItem
        active = true
        if (item && item.popup && !item.popup.opened)
            item.popup.open()
    }

    function close() {
        if (item && item.popup)
            item.popup.close()
        else
            active = false
    }

    function showRoomDetails() {
        const room = internal.room
        close()
        if (room && mainWindow)
            mainWindow.openRoomDetailsDialog(room, roomDetailsGroupsTab)
    }

    objectName: "dialogRoomContext"
    active: false
    onActiveChanged: {
        if (active)
            return
        internal.room = null
        internal.targetItem = null
    }

    QtObject {
        id: internal

        property QtObject room: null
        property Item targetItem: null

        // The room or its button went away: the menu goes with them.
        onRoomChanged: {
            if (!room && root.active)
                root.close()
        }
        onTargetItemChanged: {
            if (!targetItem && root.active)
                root.close()
        }
    }

    Connections {
        target: root.item ? root.item.popup : null
        ignoreUnknownSignals: true
        function onClosed() { root.active = false }
    }

    sourceComponent: SelectMenu {
        objectName: "dialogRoomContextMenu"
        preferredWidth: DesignTokens.sizeWidthContextMenuSmall
        behavior.attached.target: root.targetItem
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: (root.targetItem ? root.targetItem.height : 0) + DesignTokens.sizeSpacingXSmall

        ListItemSelectMenuSingleLine {
            objectName: "roomContextRoomDetails"
            width: parent ? parent.width : 0
            text: I18n.dTr("control", "tr_show_room_details")
            onClicked: root.showRoomDetails()
        }
    }
}
