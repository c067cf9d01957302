import QtQuick
import Quintel

// Tints the bounds of its target.
Loader {
    id: root

    property Item target: parent
    property bool show: true
    property int index: 0
    property color color
    property real maxOpacity: 1
    property bool showSize: false

    readonly property color effectiveColor: {
        var colors = ["red", "blue", "green", "yellow", "purple", "cyan"]
        return index >= 0 && index < colors.length ? colors[index] : color
    }

    active: show
    x: target && target !== parent ? target.x : 0
    y: target && target !== parent ? target.y : 0
    width: target ? target.width : 0
    height: target ? target.height : 0

    sourceComponent: Item {
        Rectangle {
            anchors.fill: parent
            color: root.effectiveColor
            opacity: Math.min(QuintelDebug.debugOverlayOpacity, root.maxOpacity)
            visible: root.target ? root.target.visible : false
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: root.effectiveColor
        }
        Text {
            visible: root.showSize
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: parent.width
            horizontalAlignment: Text.AlignRight
            color: "#ffffff"
            size: 12
            supportsGlobalFontScaling: false
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 4
            text: Math.round(root.width) + "x" + Math.round(root.height)
        }
    }
}
