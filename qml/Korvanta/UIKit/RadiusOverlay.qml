import QtQuick
import Korvanta.UIKit

// Rounds a rectangular picture that cannot clip itself by painting the colour behind it over its
// four corners. Loads nothing while the radius is 0.
Loader {
    id: overlay

    property color color
    property real radius: 9

    active: radius > 0

    sourceComponent: Item {
        anchors.fill: parent

        ShapeCornerMask {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            color: overlay.color
            radius: overlay.radius
        }
        ShapeCornerMask {
            anchors.left: parent.left
            anchors.top: parent.top
            rotation: 90
            color: overlay.color
            radius: overlay.radius
        }
        ShapeCornerMask {
            anchors.right: parent.right
            anchors.top: parent.top
            rotation: 180
            color: overlay.color
            radius: overlay.radius
        }
        ShapeCornerMask {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            rotation: 270
            color: overlay.color
            radius: overlay.radius
        }
    }
}
