import QtQuick
import Quintel

// Marks the window's active focus item and names it in a corner label.
OverlayItemLoader {
    id: overlay

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    sourceComponent: Item {
        id: tracker

        readonly property var window: tracker.Window.window
        readonly property Item focusItem: window ? window.activeFocusItem : null

        function update() {
            if (!focusItem)
                return
            var pos = focusItem.mapToItem(null, 0, 0)
            crosshair.x = pos.x
            crosshair.y = pos.y
            crosshair.width = focusItem.width
            crosshair.height = focusItem.height
        }

        Connections {
            target: tracker.window
            function onBeforeRendering() { tracker.update() }
        }
        onFocusItemChanged: update()

        Crosshair {
            id: crosshair
            visible: tracker.focusItem !== null
            crosshairColor: tracker.window && tracker.focusItem === tracker.window.contentItem ? "red" : Qt.rgba(1, 0, 1, 1)
            lineWidth: tracker.window && tracker.focusItem === tracker.window.contentItem ? 4 : 1
        }

        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 10 + Platform.mobileDeviceUtils.safeArea.marginRight
            anchors.bottomMargin: 5 + Platform.mobileDeviceUtils.safeArea.marginBottom
            width: label.width
            height: label.height
            color: Qt.rgba(0, 0, 0, 0.8)

            // The unwrapped text's width, measured apart: the label's own implicit width follows
            // its width once it wraps, which made a binding loop.
            TextMetrics {
                id: labelMetrics
                font: label.font
                text: label.text
            }

            Text {
                id: label
                width: Math.min(Math.ceil(labelMetrics.advanceWidth) + leftPadding + rightPadding, tracker.width - 10)
                padding: 2
                color: "white"
                font.bold: true
                size: 10
                supportsGlobalFontScaling: false
                wrapMode: Text.WrapAnywhere
                text: tracker.window
                      ? tracker.window.width + "x" + tracker.window.height + "@" + tracker.window.devicePixelRatio + " | "
                        + (tracker.focusItem ? "[" + FocusTool.lastFocusReason + "] " + tracker.focusItem : "No AFI")
                      : ""
            }
        }
    }
}
