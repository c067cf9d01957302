import QtQuick
import qtvexo
import Quintel.Utils
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "RoomMoreOptions.js" as RoomMoreOptions

// The room structure as an expandable tree. Which departments are open is kept by the structure
// model (and through it in the settings), so it outlives this view.
//
// The tree takes the full height of its rows inside the surrounding flickable, but only the rows
// near the flickable's view exist: a list view covers the part of the tree that is in view and
// makes the rows there, and those within ten rows of it in the background. Without a surrounding
// flickable, or when the feature access does not ask for lazy loading, every row is made.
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
    readonly property real rowHeight: DesignTokens.sizeHeightListItemSmall
    readonly property bool loadNearViewOnly: typeof app !== "undefined" && app !== null && app.uiFeatureAccessManager
                                             ? app.uiFeatureAccessManager.optimizePlatformListItemLoading === true : false

    // The flickable that scrolls the tree, and the part of the rows' area that lies in its view.
    property Item _flickable: null
    property real _windowTop: 0
    property real _windowBottom: 0

    function _findFlickable() {
        _flickable = loadNearViewOnly && parent ? TraversalTools.getParentWithProperty(root, "flicking") : null
        _updateWindow()
    }

    function _updateWindow() {
        const total = rowArea.height
        if (!_flickable) {
            _windowTop = 0
            _windowBottom = total
            return
        }
        const top = rowArea.mapToItem(_flickable, 0, 0).y
        _windowTop = Math.max(0, Math.min(total, -top))
        _windowBottom = Math.max(_windowTop, Math.min(total, _flickable.height - top))
    }

    objectName: "treeViewRoomListStructured"
    topPadding: includeTopMargin ? preferredVerticalMargin : 0
    bottomPadding: preferredVerticalMargin

    Component.onCompleted: _findFlickable()
    onParentChanged: _findFlickable()
    onLoadNearViewOnlyChanged: _findFlickable()
    onYChanged: _updateWindow()

    Connections {
        target: root._flickable
        ignoreUnknownSignals: true
        function onContentYChanged() { root._updateWindow() }
        function onContentHeightChanged() { root._updateWindow() }
        function onHeightChanged() { root._updateWindow() }
        function onYChanged() { root._updateWindow() }
    }

    Item {
        id: rowArea

        width: root.width
        height: rows.count * root.rowHeight
        onHeightChanged: root._updateWindow()
        onYChanged: root._updateWindow()

        ListView {
            id: rows

            // Row i lies at i row heights within the area, whatever the list view's own origin.
            function syncPosition() {
                const wanted = originY + root._windowTop
                if (contentY !== wanted)
                    contentY = wanted
            }

            objectName: "treeViewRoomListRows"
            width: parent.width
            y: root._windowTop
            height: root._windowBottom - root._windowTop
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            cacheBuffer: 10 * root.rowHeight
            model: root.structureModel
            onOriginYChanged: syncPosition()
            onContentYChanged: syncPosition()
            onYChanged: syncPosition()
            onCountChanged: root._updateWindow()

            delegate: Loader {
                id: rowLoader

                required property int index
                required property var model
                // The row's roles; `data` itself would shadow the item's children.
                readonly property QtObject room: model.data
                readonly property bool expanded: model.expanded
                readonly property int depth: model.depth

                objectName: "treeViewRow_" + (room ? room.id : "")
                width: rows.width
                height: root.rowHeight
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
                    preferredHeight: root.rowHeight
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
}
