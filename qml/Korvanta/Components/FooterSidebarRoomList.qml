import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "RoomListLayout.js" as RoomListLayout

// Below the sidebar's room list: the button that switches it between the tree and the folder
// browser. Without the tree feature there is nothing to switch, and the footer hides.
ListItemSingleLine {
    id: root

    // A setting holding a LayoutTypes.Layout value.
    property alias setting: layoutButton.setting
    readonly property alias layoutButton: layoutButton

    objectName: "footerSidebarRoomList"
    preferredHeight: DesignTokens.sizeHeightListItemXSmall
    visible: RoomListLayout.treeFeatureAvailable(typeof app !== "undefined" ? app : null)

    ButtonRoundRoomListLayout {
        id: layoutButton

        objectName: "sidebarRoomListLayoutButton"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
}
