import QtQuick
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The whiteboard over a shared region: the left button draws smoothed strokes, the right one
// places a pointing pulse. Finished strokes are copied from the live canvas onto the persistent
// one below it.
MouseArea {
    id: root

    property color drawColor: "red"
    property real lineWidth: 4
    // The points of the stroke being drawn, in the overlay's coordinates.
    readonly property var strokePoints: internal.points
    // Finished strokes on the persistent canvas since the last clear().
    readonly property int strokeCount: internal.strokeCount
    readonly property alias persistentCanvas: persistentCanvas
    readonly property alias liveCanvas: liveCanvas

    function clear() {
        internal.points = []
        internal.drawing = false
        internal.pendingCopy = false
        internal.strokeCount = 0
        liveCanvas.clearAll()
        persistentCanvas.clearAll()
    }

    acceptedButtons: Qt.LeftButton | Qt.RightButton
    hoverEnabled: true
    cursorShape: Qt.BlankCursor

    onPressed: function (mouse) {
        if (mouse.button === Qt.RightButton) {
            pointerComponent.createObject(root, { targetX: mouse.x, targetY: mouse.y })
            return
        }
        internal.points = [{ x: mouse.x, y: mouse.y }]
        internal.drawing = true
        liveCanvas.requestPaint()
    }
    onPositionChanged: function (mouse) {
        if (!internal.drawing)
            return
        const points = internal.points.slice()
        points.push({ x: mouse.x, y: mouse.y })
        internal.points = points
        liveCanvas.requestPaint()
    }
    onReleased: function (mouse) {
        if (mouse.button !== Qt.LeftButton || !internal.drawing)
            return
        internal.drawing = false
        internal.pendingCopy = true
        liveCanvas.requestPaint()
    }
    onEnabledChanged: {
        if (!enabled)
            clear()
    }

    QtObject {
        id: internal
        property var points: []
        property bool drawing: false
        // The finished stroke still waits on the live canvas for its copy.
        property bool pendingCopy: false
        property int strokeCount: 0

        function paintStroke(ctx, stroke) {
            const shape = stroke.shape
            if (!shape)
                return
            ctx.lineWidth = stroke.lineWidth
            ctx.strokeStyle = stroke.color
            ctx.fillStyle = stroke.color
            ctx.lineJoin = "round"
            ctx.lineCap = "round"
            ctx.beginPath()
            if (shape.dot) {
                ctx.arc(shape.dot.x, shape.dot.y, shape.dot.radius, 0, 2 * Math.PI)
                ctx.fill()
                return
            }
            ctx.moveTo(shape.start.x, shape.start.y)
            for (let i = 0; i < shape.curves.length; ++i) {
                const c = shape.curves[i]
                ctx.quadraticCurveTo(c.cx, c.cy, c.x, c.y)
            }
            ctx.stroke()
        }
    }

    // Strokes the live canvas handed down, painted once each onto what is already there.
    Canvas {
        id: persistentCanvas
        objectName: "drawOverlayPersistentCanvas"
        anchors.fill: parent
        property bool clearRequested: false
        property var pendingStrokes: []

        function clearAll() {
            clearRequested = true
            pendingStrokes = []
            requestPaint()
        }

        onPaint: {
            const ctx = getContext("2d")
            if (clearRequested) {
                ctx.reset()
                clearRequested = false
            }
            for (let i = 0; i < pendingStrokes.length; ++i)
                internal.paintStroke(ctx, pendingStrokes[i])
            pendingStrokes = []
        }
    }

    Canvas {
        id: liveCanvas
        objectName: "drawOverlayLiveCanvas"
        anchors.fill: parent

        function clearAll() {
            requestPaint()
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const stroke = { shape: StageArithmetic.smoothStroke(internal.points, root.lineWidth),
                             color: root.drawColor, lineWidth: root.lineWidth }
            if (internal.pendingCopy) {
                // Released: the stroke moves to the persistent canvas and leaves this one.
                internal.pendingCopy = false
                internal.points = []
                if (stroke.shape) {
                    ++internal.strokeCount
                    persistentCanvas.pendingStrokes = persistentCanvas.pendingStrokes.concat([stroke])
                    persistentCanvas.requestPaint()
                }
                return
            }
            internal.paintStroke(ctx, stroke)
        }
    }

    // The ring that follows the mouse while it is inside.
    Rectangle {
        objectName: "drawOverlayCursorRing"
        visible: root.containsMouse
        x: root.mouseX - width / 2
        y: root.mouseY - height / 2
        width: 12
        height: 12
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: root.drawColor
    }

    Component {
        id: pointerComponent
        DrawPointer {}
    }
}
