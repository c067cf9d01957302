import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "RoomMoreOptions.js" as RoomMoreOptions

// The room structure as an expandable tree. Which departments are open is kept by the structure
// model (and through it in the settings), so it outlives this view.
Column {
    id: root

    property bool allowMoreOptionsContextMenu: false
    property bool denseLayout: false
    readonly property bool denseTreeLayout: width < 360
    property bool includeTopMargin: true
    property bool preferToShowControlsOnHover: denseTreeLayout
    readonly property real preferredVerticalMargin: DesignTokens.sizeSpacingXSmall
    // The flattened tree; an owner (or a test) may hand in another.
    property QtObject structureModel: typeof app !== "undefined" && app ? app.flatPlatformRoomStructureModel || null : null
    property QtObject platformManager: App.platformManager
    readonly property alias rows: rows

    objectName: "treeViewRoomListStructured"
    topPadding: includeTopMargin ? preferredVerticalMargin : 0
    bottomPadding: preferredVerticalMargin

    Repeater {
        id: rows

        model: root.structureModel

        delegate: PlatformFlickableItemLoader {
            id: rowLoader

            required property int index
            required property var model
            // The row's roles; `data` itself would shadow the item's children.
            readonly property QtObject room: model.data
            readonly property bool expanded: model.expanded
            readonly property int depth: model.depth

            objectName: "treeViewRow_" + (room ? room.id : "")
            width: root.width
            height: DesignTokens.sizeHeightListItemSmall
            index: rowLoader.index
            extendLoadMargin: 10 * DesignTokens.sizeHeightListItemSmall
            sourceComponent: ListItemPlatformRoom {
                id: item

                function toggle() {
                    if (root.structureModel && item.room)
                        root.structureModel.setExpandedForNode(item.room.id, !rowLoader.expanded)
                }

                width: rowLoader.width
                room: rowLoader.room
                platformManager: root.platformManager
                denseLayout: root.denseLayout
                preferredHeight: DesignTokens.sizeHeightListItemSmall
                preferToShowControlsOnHover: root.preferToShowControlsOnHover
                expandable: !!room && room.isDepartment
                expanded: rowLoader.expanded
                leftPadding: DesignTokens.sizeSpacingSmall + Math.max(0, rowLoader.depth - 1)
                             * (root.denseTreeLayout ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium)
                onToggleExpanded: toggle()
                onClicked: {
                    if (item.room && item.room.isDepartment)
                        toggle()
                }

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
