import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "RoomMoreOptions.js" as RoomMoreOptions

// The static rooms of the directory in alphabetical order, one lazily loaded room item per row;
// the owner narrows the rows through `model` (the favourites, say).
Column {
    id: root

    property bool denseLayout: false
    readonly property real itemHeight: denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium
    readonly property alias model: proxy
    property bool preferToShowControlsOnHover: false
    property bool allowMoreOptionsContextMenu: false
    // The directory; an owner (or a test) may hand in another.
    property QtObject platformManager: App.platformManager
    readonly property alias rows: rows

    objectName: "roomListFlat"

    RoomProxyModel {
        id: proxy
        sourceModel: root.platformManager ? root.platformManager.roomModel || null : null
        departmentFilter: RoomProxyModel.ShowOnlyStaticRooms
        sortType: RoomProxyModel.Alphabetically
        showResultsOnEmptyFilterName: true
    }

    Repeater {
        id: rows

        model: proxy

        delegate: PlatformFlickableItemLoader {
            id: rowLoader

            required property int index
            required property QtObject room

            objectName: "roomListFlatRow_" + (room ? room.id : "")
            width: root.width
            height: root.itemHeight
            index: rowLoader.index
            extendLoadMargin: 10 * root.itemHeight
            sourceComponent: ListItemPlatformRoom {
                id: item
                width: rowLoader.width
                room: rowLoader.room
                platformManager: root.platformManager
                denseLayout: root.denseLayout
                preferToShowControlsOnHover: root.preferToShowControlsOnHover

                Connections {
                    target: item.moreOptionsButton
                    function onClicked() {
                        RoomMoreOptions.trigger(typeof app !== "undefined" ? app : null, item.room,
                                                item.moreOptionsButton, root.allowMoreOptionsContextMenu)
                    }
                }
            }
        }
    }
}
