import QtQuick
import Quintel as Q
import Korvanta.UIKit

// Paints the outside of a rounded lower-left corner: the part of the radius × radius square that
// lies outside the quarter circle around its upper-right point (a line down, a line across and a
// clockwise small arc back to the start).
// Every tile carries four of these, so the corner is the library's native mask: its triangles are
// made once per radius and all masks of one colour draw together, where a Shape's path would draw
// each mask on its own.
Q.CornerMaskItem {
    width: radius
    height: radius
    visible: radius > 0
}
