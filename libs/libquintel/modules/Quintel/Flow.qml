import QtQml
import QtQuick as QQ

// A flow that tells whether its children wrap.
QQ.Flow {
    id: flow

    readonly property real implicitRowWidth: internal.sum("width")
    readonly property real implicitColumnHeight: internal.sum("height")
    readonly property bool isWrappingVertically: width < implicitRowWidth
    readonly property bool isWrappingHorizontally: height < implicitColumnHeight

    QtObject {
        id: internal
        function sum(dimension) {
            var total = 0
            var count = 0
            for (var i = 0; i < flow.children.length; ++i) {
                var child = flow.children[i]
                if (!child.visible)
                    continue
                total += child[dimension]
                ++count
            }
            return total + Math.max(0, count - 1) * flow.spacing
        }
    }
}
