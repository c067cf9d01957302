import QtQuick
import QtQuick.Templates as T
import Quintel

// The tool tip popup behind every attached tool tip: below its item, flipped over it when there
// is no room, kept inside the window, opaque only after its delay.
T.ToolTip {
    id: tooltip

    property color colorBackground
    property color colorBorder
    property color colorFont
    property int delayInterval: 1000
    readonly property real maximumWidth: 330
    property real radius: 0
    property int sizeFont: 0
    property real targetHeight: 0
    property real verticalMargin: 0
    property int weightFont: 0
    property real widthBorder: 0

    function updatePosition() {
        var overlay = T.Overlay.overlay
        if (!parent || !overlay)
            return
        var desiredX = (parent.width - implicitWidth) / 2
        var desiredY = parent.height + verticalMargin
        var scene = parent.mapToItem(null, desiredX, desiredY)
        y = scene.y > overlay.height ? -verticalMargin : desiredY
        if (scene.x <= 0)
            x = 0
        else if (scene.x + width > overlay.width)
            x = parent.width - width
        else
            x = desiredX
    }

    function restartDelay() {
        opacity = 0
        if (visible) {
            delayTimer.restart()
            updatePosition()
        } else {
            delayTimer.stop()
        }
    }

    text: qsTr("Tooltip")
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnReleaseOutside
    onParentChanged: restartDelay()
    onVisibleChanged: restartDelay()
    onImplicitWidthChanged: {
        if (visible)
            updatePosition()
    }

    Timer {
        id: delayTimer
        interval: tooltip.delayInterval
        onTriggered: {
            if (tooltip.visible)
                tooltip.opacity = 1
        }
    }

    contentItem: Item {
        implicitWidth: Math.min(label.width, tooltip.maximumWidth)
        implicitHeight: label.height

        TextMetrics {
            id: metrics
            text: tooltip.text
            font: label.font
        }

        Text {
            id: label
            anchors.centerIn: parent
            readonly property bool wraps: metrics.advanceWidth > tooltip.maximumWidth
            width: wraps ? tooltip.maximumWidth : implicitWidth
            text: tooltip.text
            textFormat: Text.StyledText
            wrapMode: wraps ? Text.Wrap : Text.NoWrap
            color: tooltip.colorFont
            size: tooltip.sizeFont
            weight: tooltip.weightFont
            accessible: false
        }
    }

    background: Rectangle {
        color: tooltip.colorBackground
        border.color: tooltip.colorBorder
        border.width: tooltip.widthBorder
        radius: tooltip.radius
    }
}
