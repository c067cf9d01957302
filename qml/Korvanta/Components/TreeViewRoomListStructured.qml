import QtQuick
import qtvexo
import Quintel as Q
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
//
// A row first shows only its look (ListItemPlatformRoomPreview, a few plain items drawn like the
// full row at rest) and becomes the full row, for good, once it is wanted: the pointer over it, a
// press, keyboard focus, or the room's menu opened for it. Without a mouse rows are full at once.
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
    property QtObject clientService: App.clientService
    readonly property alias rows: rows
    readonly property real rowHeight: DesignTokens.sizeHeightListItemSmall
    // Where the mouse is not the way in, every row is the full one at once; elsewhere a row shows
    // its look until the pointer comes over it, it is pressed, focused or its room's menu opens.
    readonly property bool rowsAlwaysFull: !Q.Platform.primaryInputDeviceMouse
    readonly property bool loadNearViewOnly: typeof app !== "undefined" && app !== null && app.uiFeatureAccessManager
                                             ? app.uiFeatureAccessManager.optimizePlatformListItemLoading === true : false

    readonly property var _joinLabelWidths: ({ join: joinMetrics.advanceWidth, locked: lockedMetrics.advanceWidth })

    // The gradients of the rows' looks, one of each for all rows.
    readonly property var _rowGradients: ({
        button: buttonGradient,
        pill: pillGradient,
        accentPill: accentPillGradient,
        accentButton: accentButtonGradient,
        disabledButton: disabledButtonGradient,
        flatButton: flatButtonGradient
    })

    Q.GradientControlBackground { id: buttonGradient; color: DesignTokens.colorBackgroundButtonDefaultBase }
    Q.GradientControlBackground { id: pillGradient; color: DesignTokens.colorBackgroundButtonDefaultBase; orientation: Gradient.Vertical }
    Q.GradientControlBackground { id: accentPillGradient; color: DesignTokens.colorBackgroundButtonAccentBase; orientation: Gradient.Vertical }
    Q.GradientControlBackground { id: accentButtonGradient; color: DesignTokens.colorBackgroundButtonAccentBase }
    Q.GradientControlBackground { id: disabledButtonGradient; color: DesignTokens.colorBackgroundButtonDisabledBase }
    Q.GradientControlBackground { id: flatButtonGradient; color: DesignTokens.colorBackgroundControlFlat }

    // The flickable that scrolls the tree, and the part of the rows' area that lies in its view.
    property Item _flickable: null
    property real _windowTop: 0
    property real _windowBottom: 0

    function _findFlickable() {
        _flickable = loadNearViewOnly && parent ? TraversalTools.getParentWithProperty(root, "flicking") : null
        _updateWindow()
    }

    // The row at this height of the rows' area turns into the full row.
    function _makeRowFullAt(y) {
        const row = rows.itemAtIndex(Math.floor(y / rowHeight))
        if (row && !row.full)
            row.makeFull()
    }

    function _updateWindow() {
        // The model's own count as well: while the tree is being made the list view has not
        // counted its rows yet, and the rows in view are then made at once, before any frame.
        const total = Math.max(rowArea.height, structureModel && typeof structureModel.rowCount === "function"
                                               ? structureModel.rowCount() * rowHeight : 0)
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

        // The Join and locked labels in bold, as the rows' buttons measure them, once for all rows.
        Q.Text {
            id: joinLabelFont
            visible: false
            size: DesignTokens.sizeFontMedium
        }

        TextMetrics {
            id: joinMetrics
            text: I18n.dTr("app", "tr_join")
            font.family: joinLabelFont.font.family
            font.pixelSize: joinLabelFont.font.pixelSize
            font.bold: true
        }

        TextMetrics {
            id: lockedMetrics
            text: I18n.dTr("app", "tr_locked")
            font.family: joinLabelFont.font.family
            font.pixelSize: joinLabelFont.font.pixelSize
            font.bold: true
        }

        // One watcher for all rows: the row under the pointer, or under a press, becomes full.
        HoverHandler {
            enabled: !root.rowsAlwaysFull
            onPointChanged: {
                if (hovered)
                    root._makeRowFullAt(point.position.y)
            }
            onHoveredChanged: {
                if (hovered)
                    root._makeRowFullAt(point.position.y)
            }
        }

        TapHandler {
            enabled: !root.rowsAlwaysFull
            onPressedChanged: {
                if (pressed)
                    root._makeRowFullAt(point.position.y)
            }
        }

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

            // The two faces of a row, made in the row's loader: its look at first, the full row once
            // wanted.
            Component {
                id: previewRow

                ListItemPlatformRoomPreview {
                    // The row's loader.
                    readonly property Item treeRow: parent

                    width: treeRow ? treeRow.width : 0
                    room: treeRow ? treeRow.room : null
                    platformManager: root.platformManager
                    clientService: root.clientService
                    denseLayout: root.denseLayout
                    preferredHeight: root.rowHeight
                    preferToShowControlsOnHover: root.preferToShowControlsOnHover
                    expanded: !!treeRow && treeRow.expanded
                    leftPadding: treeRow ? treeRow.rowLeftPadding : 0
                    joinLabelWidths: root._joinLabelWidths
                    gradients: root._rowGradients
                }
            }

            Component {
                id: fullRow

                ListItemPlatformRoom {
                    id: item

                    readonly property Item treeRow: parent

                    function toggle() {
                        if (root.structureModel && item.room)
                            root.structureModel.setExpandedForNode(item.room.id, !(item.treeRow && item.treeRow.expanded))
                    }

                    width: treeRow ? treeRow.width : 0
                    room: treeRow ? treeRow.room : null
                    platformManager: root.platformManager
                    clientService: root.clientService
                    denseLayout: root.denseLayout
                    preferredHeight: root.rowHeight
                    preferToShowControlsOnHover: root.preferToShowControlsOnHover
                    expandable: !!room && room.isDepartment
                    expanded: !!treeRow && treeRow.expanded
                    leftPadding: treeRow ? treeRow.rowLeftPadding : 0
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

            delegate: Loader {
                id: rowLoader

                required property int index
                required property var model
                // The row's roles; `data` itself would shadow the item's children.
                readonly property QtObject room: model.data
                readonly property bool expanded: model.expanded
                readonly property int depth: model.depth
                readonly property real rowLeftPadding: DesignTokens.sizeSpacingSmall + Math.max(0, depth - 1)
                                                       * (root.denseTreeLayout ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium)
                // The full row once wanted, and from then on; at first only its look.
                property bool full: root.rowsAlwaysFull
                readonly property bool previewWanted: !full && !!item && item.wanted === true

                function makeFull() {
                    if (full)
                        return
                    const focusMoves = !!item && item.activeFocus
                    full = true
                    if (focusMoves && item)
                        Q.Utils.forceActiveFocusWithLastReason(item)
                }

                objectName: "treeViewRow_" + (room ? room.id : "")
                width: rows.width
                height: root.rowHeight
                onPreviewWantedChanged: {
                    if (previewWanted)
                        makeFull()
                }
                sourceComponent: full ? fullRow : previewRow
            }
        }
    }
}
