import QtQuick
import Quintel

// The window's frame rate on a background from red through green to magenta.
Rectangle {
    id: root

    readonly property real value: meter.fps
    readonly property int lowThreshold: 15
    readonly property int warningThreshold: 59
    readonly property int range: warningThreshold - lowThreshold

    function colorFor(f) {
        if (f <= lowThreshold)
            return Qt.rgba(1, 0, 0, 1)
        if (f < warningThreshold) {
            var n = (f - lowThreshold) / range
            return Qt.rgba(1 - n, n, 0, 1)
        }
        var m = Math.min((f - warningThreshold) / 2, 1)
        return Qt.rgba(m, 1 - m, m, 1)
    }

    width: label.implicitWidth
    height: label.implicitHeight
    color: colorFor(value)

    FPSMeter {
        id: meter
        anchors.fill: parent
    }

    Text {
        id: label
        padding: 4
        color: "#FFFFFF"
        font.bold: true
        size: 10
        supportsGlobalFontScaling: false
        text: root.value.toFixed(0) + " FPS"
    }
}
