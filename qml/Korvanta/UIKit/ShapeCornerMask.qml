import QtQuick
import QtQuick.Shapes
import Korvanta.UIKit

// Paints the outside of a rounded lower-left corner: the part of the radius × radius square that
// lies outside the quarter circle around its upper-right point. Drawn by the default (geometry)
// renderer with antialiasing.
Shape {
    id: mask

    property color color
    property int radius: 0

    readonly property real _r: Math.max(1, radius)

    width: radius
    height: radius
    visible: radius > 0
    antialiasing: true

    ShapePath {
        fillColor: mask.color
        strokeColor: "transparent"
        strokeWidth: -1
        startX: 0
        startY: 0

        PathLine { x: 0; y: mask._r }
        PathLine { x: mask._r; y: mask._r }
        PathArc {
            x: 0
            y: 0
            radiusX: mask._r
            radiusY: mask._r
            direction: PathArc.Clockwise
            useLargeArc: false
        }
    }
}
