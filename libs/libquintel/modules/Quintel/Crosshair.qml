import QtQuick

// A frame with a tick across the middle of each edge.
Rectangle {
    id: root

    property color crosshairColor: Qt.rgba(1, 0, 1, 1)
    property int length: 20
    property int lineWidth: 1

    color: "transparent"
    border.width: lineWidth
    border.color: crosshairColor

    Rectangle { width: root.lineWidth; height: root.length; color: root.crosshairColor
                x: (root.width - width) / 2; y: -height / 2 }
    Rectangle { width: root.lineWidth; height: root.length; color: root.crosshairColor
                x: (root.width - width) / 2; y: root.height - height / 2 }
    Rectangle { width: root.length; height: root.lineWidth; color: root.crosshairColor
                x: -width / 2; y: (root.height - height) / 2 }
    Rectangle { width: root.length; height: root.lineWidth; color: root.crosshairColor
                x: root.width - width / 2; y: (root.height - height) / 2 }
}
