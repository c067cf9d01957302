import QtQuick
import QtQuick.Shapes
import Korvanta.UIKit

// Paints the outside of a rounded lower-left corner: the part of the radius × radius square that
// lies outside the quarter circle around its upper-right point. Drawn by the default (geometry)
// renderer with antialiasing.
// Every tile carries four of these, so the path is one element built from a single string: a line
// down, a line across and a clockwise small arc back to the start.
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

        PathSvg {
            path: "M 0 0 L 0 " + mask._r + " L " + mask._r + " " + mask._r + " A " + mask._r + " " + mask._r
                  + " 0 0 1 0 0"
        }
    }
}
