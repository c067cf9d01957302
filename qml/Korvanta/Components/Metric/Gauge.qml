import QtQuick
import Korvanta.Style.Tokens

// A half-circle gauge: `min` at the left end of the upper half circle, `max` at the right end, a
// needle at `value`, coloured threshold bands, ticks, the value with its unit and a label.
// drawing() computes every shape the gauge shows.
Canvas {
    id: root

    property real value: 0
    property real min: 0
    property real max: 1
    property string label: "Demo"
    property string unit: "%"
    property int decimals: 2
    property real ticks: 6
    // Each entry [start, end, colour]; colour 0, 1 or 2 picks colorThreshold0, 1 or 2.
    property var thresholds: []
    property real animationTime: 100
    property int borderWidth: 1
    property color colorBackground: DesignTokens.colorBackgroundBase
    property color colorNeedle: enabled ? DesignTokens.colorIconPrimary : DesignTokens.colorIconHint
    property color colorThreshold0: enabled ? "#24BDFF" : DesignTokens.colorBackgroundControlDisabled
    property color colorThreshold1: enabled ? "#FFBF42" : DesignTokens.colorBackgroundControlDisabled
    property color colorThreshold2: enabled ? "#FF4A8B" : DesignTokens.colorBackgroundControlDisabled
    property color colorTicks: DesignTokens.colorIconHint

    // The range last reported as invalid, so a polled gauge logs it once and not on every value.
    property string __reportedRange: ""

    implicitWidth: parent ? parent.width : 0
    implicitHeight: Math.round(width / 2)
    renderStrategy: Canvas.Cooperative

    Behavior on value {
        NumberAnimation { duration: root.animationTime }
    }

    // Where v lies between min and max, 0 to 1 inside the range; not clamped.
    function normalised(v) {
        return (v - min) / (max - min)
    }

    // Canvas angle (radians, clockwise from the positive x axis) of a normalised position: 0 is
    // the left end, 1 the right end, 0.5 straight up.
    function angleAt(position) {
        return Math.PI + position * Math.PI
    }

    function thresholdColor(colour) {
        if (colour === 0)
            return colorThreshold0
        if (colour === 1)
            return colorThreshold1
        if (colour === 2)
            return colorThreshold2
        return colour
    }

    // Everything one paint draws, or null when the range is empty or reversed.
    function drawing() {
        if (!(min < max))
            return null
        const cx = width / 2
        const cy = height
        const radius = Math.min(width, height) - borderWidth
        const clamp = function (p) { return Math.max(0, Math.min(1, p)) }
        const bands = []
        const list = thresholds || []
        for (let i = 0; i < list.length; ++i) {
            const t = list[i]
            if (!t || t.length < 3)
                continue
            bands.push({
                start: angleAt(clamp(normalised(t[0]))),
                end: angleAt(clamp(normalised(t[1]))),
                color: thresholdColor(t[2])
            })
        }
        const tickAngles = []
        const count = Math.floor(ticks)
        const step = count > 1 ? (max - min) / (count - 1) : 0
        for (let k = 0; k < count; ++k)
            tickAngles.push(angleAt(normalised(min + k * step)))
        const needleAngle = angleAt(normalised(value))
        const length = cy - 0.15 * radius
        const half = 0.05 * radius
        const across = needleAngle + Math.PI / 2
        return {
            cx: cx,
            cy: cy,
            radius: radius,
            backgroundRadius: radius - 0.1 * radius,
            backgroundWidth: 0.2 * radius,
            bandRadius: radius / 1.3,
            bandWidth: 0.15 * radius,
            bands: bands,
            ticks: tickAngles,
            tickInner: 0.9 * radius,
            needleAngle: needleAngle,
            needle: [
                { x: cx + half * Math.cos(across), y: cy + half * Math.sin(across) },
                { x: cx + length * Math.cos(needleAngle), y: cy + length * Math.sin(needleAngle) },
                { x: cx - half * Math.cos(across), y: cy - half * Math.sin(across) }
            ],
            valueText: Number(value).toFixed(Math.max(0, Math.min(100, decimals))) + " " + unit,
            valueFont: "bold " + Math.round(0.2 * radius) + "px sans-serif",
            valueY: cy / 2 + 0.15 * radius,
            labelFont: "bold " + Math.round(0.13 * radius) + "px sans-serif",
            labelY: cy / 2 + 0.3 * radius
        }
    }

    // Logs an empty or reversed range once for as long as it stays the same.
    function reportInvalidRange() {
        const range = min + " " + max
        if (__reportedRange === range)
            return
        __reportedRange = range
        console.warn("Gauge: invalid range", min, max)
    }

    // The dial (background, outline, threshold bands, ticks) is painted on this canvas; what
    // moves with the value lies on top of it in the order of one painting: the needle (a small
    // canvas painted once and turned to the value's angle), the value, the label. A new value so
    // costs a turn and a text, not a repaint of the whole gauge.
    onPaint: {
        const ctx = getContext("2d")
        if (!ctx)
            return
        ctx.reset()
        ctx.clearRect(0, 0, width, height)
        const d = drawing()
        if (!d) {
            reportInvalidRange()
            return
        }
        __reportedRange = ""

        ctx.lineCap = "butt"
        ctx.strokeStyle = colorBackground
        ctx.lineWidth = d.backgroundWidth
        ctx.beginPath()
        ctx.arc(d.cx, d.cy, d.backgroundRadius, Math.PI, 2 * Math.PI, false)
        ctx.stroke()

        ctx.strokeStyle = colorTicks
        ctx.lineWidth = borderWidth
        ctx.beginPath()
        ctx.arc(d.cx, d.cy, d.radius, Math.PI, 2 * Math.PI, false)
        ctx.stroke()

        ctx.lineWidth = d.bandWidth
        for (const band of d.bands) {
            if (band.end <= band.start)
                continue
            ctx.strokeStyle = band.color
            ctx.beginPath()
            ctx.arc(d.cx, d.cy, d.bandRadius, band.start, band.end, false)
            ctx.stroke()
        }

        ctx.strokeStyle = colorTicks
        ctx.lineWidth = borderWidth
        ctx.beginPath()
        for (const a of d.ticks) {
            ctx.moveTo(d.cx + d.radius * Math.cos(a), d.cy + d.radius * Math.sin(a))
            ctx.lineTo(d.cx + d.tickInner * Math.cos(a), d.cy + d.tickInner * Math.sin(a))
        }
        ctx.stroke()
    }

    Item {
        id: needleLayer
        objectName: "gaugeNeedleLayer"
        anchors.fill: parent
        visible: root.min < root.max

        readonly property real radius: Math.min(root.width, root.height) - root.borderWidth
        readonly property real length: root.height - 0.15 * radius
        readonly property real halfWidth: 0.05 * radius

        // Turns about the gauge's centre; the needle points along its x axis.
        Item {
            objectName: "gaugeNeedlePivot"
            x: root.width / 2
            y: root.height
            rotation: needleLayer.visible ? root.angleAt(root.normalised(root.value)) * 180 / Math.PI : 0

            Canvas {
                id: needle
                objectName: "gaugeNeedle"
                y: -needleLayer.halfWidth
                width: Math.max(1, Math.ceil(needleLayer.length))
                height: Math.max(1, Math.ceil(2 * needleLayer.halfWidth))
                smooth: true
                antialiasing: true
                renderStrategy: Canvas.Cooperative

                onPaint: {
                    const ctx = getContext("2d")
                    if (!ctx)
                        return
                    ctx.reset()
                    ctx.clearRect(0, 0, width, height)
                    ctx.fillStyle = root.colorNeedle
                    ctx.beginPath()
                    ctx.moveTo(0, 0)
                    ctx.lineTo(needleLayer.length, needleLayer.halfWidth)
                    ctx.lineTo(0, 2 * needleLayer.halfWidth)
                    ctx.closePath()
                    ctx.fill()
                }
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                Connections {
                    target: root
                    function onColorNeedleChanged() { needle.requestPaint() }
                }
            }
        }

        Text {
            objectName: "gaugeValueText"
            x: root.width / 2 - width / 2
            y: root.height / 2 + 0.15 * needleLayer.radius - height / 2
            text: Number(root.value).toFixed(Math.max(0, Math.min(100, root.decimals))) + " " + root.unit
            color: root.colorNeedle
            font.family: "sans-serif"
            font.bold: true
            font.pixelSize: Math.max(1, Math.round(0.2 * needleLayer.radius))
        }

        Text {
            objectName: "gaugeLabelText"
            x: root.width / 2 - width / 2
            y: root.height / 2 + 0.3 * needleLayer.radius - height / 2
            text: root.label
            color: root.colorTicks
            font.family: "sans-serif"
            font.bold: true
            font.pixelSize: Math.max(1, Math.round(0.13 * needleLayer.radius))
        }
    }

    onMinChanged: requestPaint()
    onMaxChanged: requestPaint()
    onThresholdsChanged: requestPaint()
    onTicksChanged: requestPaint()
    onBorderWidthChanged: requestPaint()
    onColorBackgroundChanged: requestPaint()
    onColorThreshold0Changed: requestPaint()
    onColorThreshold1Changed: requestPaint()
    onColorThreshold2Changed: requestPaint()
    onColorTicksChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
}
