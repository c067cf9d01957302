import QtQuick
import Quintel

// Whether the system cursor lies over the item, from the global cursor position.
Item {
    id: handler

    readonly property bool hovered: internal.hovered
    property point windowPos: Qt.point(0, 0)

    QtObject {
        id: internal
        property bool hovered: false
    }

    Connections {
        target: QuintelUtils
        function onCursorPosChanged() {
            var corner = handler.mapToItem(null, 0, 0)
            var gx = corner.x + handler.windowPos.x
            var gy = corner.y + handler.windowPos.y
            var c = QuintelUtils.cursorPos
            internal.hovered = c.x > gx && c.x < gx + handler.width && c.y > gy && c.y < gy + handler.height
        }
    }
}
