import QtQuick
import Quintel

// A scrollable grid that picks its column count and item size from the width it has.
Flickable {
    id: grid

    property alias model: repeater.model
    property alias delegate: repeater.delegate
    default property alias content: innerGrid.data
    property real itemPreferredWidth: 230
    property real itemMinimumWidth: 80
    property real itemMaximumWidth: Number.POSITIVE_INFINITY
    property real itemAspectRatio: 0.8
    property real itemResizeIncrememt: 10
    property int minimumColumnCount: 2
    property int maximumColumnCount: 10
    property int leftPadding: 0
    property int rightPadding: 0
    property int spacing: 0
    property real maximumHeight: Number.POSITIVE_INFINITY
    property bool allowTabShielding: true
    readonly property size itemSize: layout.itemSize

    signal wantsToAlterItemWidth(int delta)

    contentWidth: width
    contentHeight: Math.floor(innerGrid.implicitHeight)
    implicitHeight: layout.completed ? Math.floor(innerGrid.implicitHeight + topMargin + bottomMargin) : 0
    implicitWidth: Math.max(640, Math.trunc(layout.effectiveMaximumColumnCount * itemPreferredWidth
                                            + (layout.effectiveMaximumColumnCount - 1) * spacing
                                            + layout.horizontalTotalPadding) || 0)

    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Plus) {
            if (itemPreferredWidth + itemResizeIncrememt <= itemMaximumWidth)
                wantsToAlterItemWidth(itemResizeIncrememt)
            event.accepted = false
        } else if (event.key === Qt.Key_Minus) {
            if (itemPreferredWidth - itemResizeIncrememt >= itemMinimumWidth)
                wantsToAlterItemWidth(-itemResizeIncrememt)
            event.accepted = false
        } else {
            flickableHelper.handleScrollKey(event)
        }
    }

    QtObject {
        id: layout

        property bool completed: false

        function toInt(value) {
            var v = Math.trunc(value)
            return isNaN(v) ? 0 : v
        }

        readonly property int horizontalTotalPadding: toInt(grid.leftPadding + grid.rightPadding)
        readonly property int availableWidth: toInt(grid.width - horizontalTotalPadding)
        // The model's size when it offers one, else the items the repeater made.
        readonly property int itemCount: {
            var model = grid.model
            if (model !== null && model !== undefined && model.size !== undefined)
                return toInt(model.size)
            return toInt(repeater.count)
        }
        readonly property size preferredItemSize: Qt.size(grid.itemPreferredWidth,
                                                          grid.itemPreferredWidth * grid.itemAspectRatio)
        readonly property int effectiveMaximumColumnCount: toInt(Math.min(itemCount, grid.maximumColumnCount))
        readonly property int effectiveMinimumColumnCount: toInt(Math.min(grid.minimumColumnCount, effectiveMaximumColumnCount))
        readonly property int fittingColumnCount: toInt((availableWidth + grid.spacing) / (preferredItemSize.width + grid.spacing))
        readonly property int effectiveColumnCount: toInt(Math.max(effectiveMinimumColumnCount,
                                                                 Math.min(effectiveMaximumColumnCount, fittingColumnCount)))
        readonly property int targetGridWidth: toInt(effectiveColumnCount * preferredItemSize.width
                                                   + (effectiveColumnCount - 1) * grid.spacing)
        readonly property int effectiveGridWidth: toInt(Math.min(targetGridWidth, availableWidth))
        readonly property int fittingItemWidth: toInt(Math.max(grid.itemMinimumWidth,
                                                             (effectiveGridWidth - grid.spacing * (effectiveColumnCount - 1))
                                                             / effectiveColumnCount))
        readonly property size itemSize: effectiveColumnCount === 0
                                         ? Qt.size(0, 0)
                                         : effectiveColumnCount === effectiveMinimumColumnCount
                                           ? Qt.size(fittingItemWidth, fittingItemWidth * grid.itemAspectRatio)
                                           : preferredItemSize
    }

    Component.onCompleted: layout.completed = true

    Grid {
        id: innerGrid
        anchors.horizontalCenter: parent.horizontalCenter
        columns: Math.max(1, layout.effectiveColumnCount)
        width: layout.effectiveGridWidth
        spacing: grid.spacing

        Repeater {
            id: repeater
        }
    }
}
