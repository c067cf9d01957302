import QtQuick
import QtTest
import Quintel
import Korvanta.Components.Metric
import Korvanta.Components.Metric.WebRTCAudio
import Korvanta.Style.Tokens

// The audio diagnostics: the gauge's drawing (needle angle, threshold bands clamped to the half
// circle, their colours enabled and disabled, the invalid range) and its pixels, each gauge kind
// over a stand-in audio device manager, the cluster's widths, the line graph's sample rings and
// scale, and the log output's lines, cap and scrolling.
TestCase {
    id: testCase
    name: "AudioGauges"
    visible: true
    width: 600
    height: 600
    when: windowShown

    // What the gauges and the graph read of the audio device manager.
    Component {
        id: managerComponent
        QtObject {
            id: standIn
            property real cpu: 0
            property real decibel: 0
            readonly property real vadLevelMaximum: 0.85
            property bool voiceActivityDetected: false
            property bool inputSendEnabled: false
            property bool pushToTalkActive: false
            property bool aecAvailable: false
            property var stats: ({ delayMs: 0, echoReturnLoss: 0, echoReturnLossEnhancement: 0 })
            property QtObject webRTCAudioProcessor: QtObject {
                function getDebugStats() { return standIn.stats }
            }
            signal vadProbabilityChanged(real vadProbability)
            signal microphoneAmpChanged(real microphoneAmp)
            function getCPU() { return cpu }
        }
    }

    Component {
        id: gaugeComponent
        Gauge {
            width: 200
            animationTime: 0
        }
    }
    Component { id: cpuComponent; GaugeAudioCPU { width: 200; animationTime: 0 } }
    Component { id: rnnComponent; GaugeRNN { width: 200; animationTime: 0 } }
    Component { id: vadComponent; GaugeVAD { width: 200; animationTime: 0 } }
    Component { id: delayComponent; GaugeWebRTCAudioDelayMs { width: 200; animationTime: 0 } }
    Component { id: erlComponent; GaugeWebRTCAudioEchoReturnLoss { width: 200; animationTime: 0 } }
    Component { id: erleComponent; GaugeWebRTCAudioEchoReturnLossEnhancement { width: 200; animationTime: 0 } }
    Component { id: clusterComponent; ListItemAudioGaugeCluster { width: 400 } }
    Component { id: clusterWebRTCComponent; ListItemAudioGaugeClusterWebRTCAudio { width: 400 } }
    Component {
        id: graphHolderComponent
        Item {
            width: 300
            height: 200
            property alias graph: graph
            LineGraphVAD { id: graph }
        }
    }
    Component {
        id: logComponent
        LogOutput {
            width: 300
            height: 120
        }
    }

    function cleanup() {
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
    }

    function near(actual, expected, what) {
        verify(Math.abs(actual - expected) < 1e-6, what + ": " + actual + " != " + expected)
    }

    function sameColour(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + " != " + expected)
    }

    // A pixel shows `colour` drawn over `back`, within a rounding step or two.
    function seenOver(pixel, colour, back, what) {
        const c = Qt.color(colour)
        const over = function (a, b) { return a * c.a + b * (1 - c.a) }
        verify(Math.abs(pixel.r - over(c.r, back.r)) < 0.03 && Math.abs(pixel.g - over(c.g, back.g)) < 0.03
               && Math.abs(pixel.b - over(c.b, back.b)) < 0.03, what + " pixel " + pixel + " is not " + colour)
    }

    // The gauge's own pixel at angle `a` and distance `r` from its centre.
    function pixelAt(image, d, a, r) {
        return image.pixel(Math.round(d.cx + r * Math.cos(a)), Math.round(d.cy + r * Math.sin(a)))
    }

    function test_geometry() {
        const gauge = createTemporaryObject(gaugeComponent, testCase, { min: 0, max: 100, value: 25, borderWidth: 2 })
        compare(gauge.height, 100)
        const d = gauge.drawing()
        compare(d.cx, 100)
        compare(d.cy, 100)
        compare(d.radius, 98)
        near(d.backgroundRadius, 88.2, "background radius")
        near(d.backgroundWidth, 19.6, "background width")
        near(d.bandRadius, 98 / 1.3, "band radius")
        near(d.bandWidth, 14.7, "band width")
        near(d.tickInner, 88.2, "tick inner radius")
        // Needle: from the centre, centre y less 0.15 radius long, 0.05 radius wide either side.
        const length = 100 - 0.15 * 98
        near(d.needle[1].x, 100 + length * Math.cos(1.25 * Math.PI), "needle tip x")
        near(d.needle[1].y, 100 + length * Math.sin(1.25 * Math.PI), "needle tip y")
        const base = Math.hypot(d.needle[0].x - d.needle[2].x, d.needle[0].y - d.needle[2].y)
        near(base, 2 * 0.05 * 98, "needle base")
        compare(d.valueText, "25.00 %")
        compare(d.valueFont, "bold 20px sans-serif")
        near(d.valueY, 50 + 0.15 * 98, "value text y")
        compare(d.labelFont, "bold 13px sans-serif")
        near(d.labelY, 50 + 0.3 * 98, "label y")
        // The needle, value and label items lie where the drawing puts them.
        const pivot = findChild(gauge, "gaugeNeedlePivot")
        compare(pivot.x, d.cx)
        compare(pivot.y, d.cy)
        near(pivot.rotation, d.needleAngle * 180 / Math.PI, "needle rotation")
        const needle = findChild(gauge, "gaugeNeedle")
        compare(needle.width, Math.ceil(length))
        near(needle.y, -0.05 * 98, "needle half width")
        const valueText = findChild(gauge, "gaugeValueText")
        compare(valueText.text, d.valueText)
        compare(valueText.font.pixelSize, 20)
        near(valueText.y + valueText.height / 2, d.valueY, "value text centre")
        near(valueText.x + valueText.width / 2, d.cx, "value text centre x")
        const labelText = findChild(gauge, "gaugeLabelText")
        compare(labelText.text, "Demo")
        compare(labelText.font.pixelSize, 13)
        near(labelText.y + labelText.height / 2, d.labelY, "label centre")
        sameColour(labelText.color, gauge.colorTicks, "label colour")
        sameColour(valueText.color, gauge.colorNeedle, "value colour")
    }

    function test_needleAngle_data() {
        return [
            { tag: "min at the left end", min: 0, max: 100, value: 0, angle: Math.PI },
            { tag: "middle straight up", min: 0, max: 100, value: 50, angle: 1.5 * Math.PI },
            { tag: "max at the right end", min: 0, max: 100, value: 100, angle: 2 * Math.PI },
            { tag: "negative range", min: -100, max: 100, value: -50, angle: 1.25 * Math.PI },
            { tag: "above max passes the right end", min: 0, max: 1, value: 1.5, angle: 2.5 * Math.PI },
            { tag: "below min passes the left end", min: 0, max: 1, value: -0.5, angle: 0.5 * Math.PI },
        ]
    }

    function test_needleAngle(data) {
        const gauge = createTemporaryObject(gaugeComponent, testCase, { min: data.min, max: data.max, value: data.value })
        near(gauge.drawing().needleAngle, data.angle, "needle angle")
    }

    function test_ticks_data() {
        return [
            { tag: "six over 0..100", ticks: 6, min: 0, max: 100, positions: [0, 0.2, 0.4, 0.6, 0.8, 1] },
            { tag: "three over -100..100", ticks: 3, min: -100, max: 100, positions: [0, 0.5, 1] },
            { tag: "one at min", ticks: 1, min: 0, max: 1, positions: [0] },
            { tag: "none", ticks: 0, min: 0, max: 1, positions: [] },
        ]
    }

    function test_ticks(data) {
        const gauge = createTemporaryObject(gaugeComponent, testCase, { ticks: data.ticks, min: data.min, max: data.max })
        const angles = gauge.drawing().ticks
        compare(angles.length, data.positions.length)
        for (let i = 0; i < angles.length; ++i)
            near(angles[i], Math.PI + data.positions[i] * Math.PI, "tick " + i)
    }

    function test_thresholdBands_data() {
        return [
            { tag: "load bands", min: 0, max: 100, thresholds: [[0, 30, 0], [30, 70, 1], [70, 100, 2]],
              bands: [[0, 0.3, "#24BDFF"], [0.3, 0.7, "#FFBF42"], [0.7, 1, "#FF4A8B"]] },
            { tag: "clamped to the half circle", min: 0, max: 1, thresholds: [[-0.5, 0.25, 2], [0.75, 3, 0]],
              bands: [[0, 0.25, "#FF4A8B"], [0.75, 1, "#24BDFF"]] },
            { tag: "a colour of its own", min: -100, max: 100, thresholds: [[0, 50, "#123456"]],
              bands: [[0.5, 0.75, "#123456"]] },
        ]
    }

    function test_thresholdBands(data) {
        const gauge = createTemporaryObject(gaugeComponent, testCase,
                                            { min: data.min, max: data.max, thresholds: data.thresholds })
        const bands = gauge.drawing().bands
        compare(bands.length, data.bands.length)
        for (let i = 0; i < bands.length; ++i) {
            near(bands[i].start, Math.PI + data.bands[i][0] * Math.PI, "band " + i + " start")
            near(bands[i].end, Math.PI + data.bands[i][1] * Math.PI, "band " + i + " end")
            sameColour(bands[i].color, data.bands[i][2], "band " + i + " colour")
        }
    }

    function test_disabledColours() {
        const gauge = createTemporaryObject(gaugeComponent, testCase, { thresholds: [[0, 1, 0]] })
        sameColour(gauge.colorNeedle, DesignTokens.colorIconPrimary, "enabled needle")
        gauge.enabled = false
        sameColour(gauge.colorNeedle, DesignTokens.colorIconHint, "disabled needle")
        for (const c of [gauge.colorThreshold0, gauge.colorThreshold1, gauge.colorThreshold2])
            sameColour(c, DesignTokens.colorBackgroundControlDisabled, "disabled threshold")
        sameColour(gauge.drawing().bands[0].color, DesignTokens.colorBackgroundControlDisabled, "disabled band")
    }

    function test_invalidRangeDrawsNothingAndLogsOnce() {
        const gauge = createTemporaryObject(gaugeComponent, testCase, { value: 0.5, thresholds: [[0, 1, 2]] })
        const spy = createTemporaryObject(paintedSpy, testCase, { target: gauge })
        const needleSpy = createTemporaryObject(paintedSpy, testCase, { target: findChild(gauge, "gaugeNeedle") })
        spy.wait()
        tryVerify(function () { return needleSpy.count > 0 })
        ignoreWarning(new RegExp("Gauge: invalid range 1 1$"))
        gauge.min = 1
        compare(gauge.drawing(), null)
        tryVerify(function () { return spy.count >= 2 })
        // A cleared canvas: not one pixel left of the earlier band and needle, only the window.
        const image = grabImage(gauge)
        const empty = image.pixel(0, 0)
        for (let x = 0; x < gauge.width; x += 3)
            for (let y = 0; y < gauge.height; y += 3)
                verify(Qt.colorEqual(image.pixel(x, y), empty), "pixel " + x + "," + y + " " + image.pixel(x, y))
        compare(findChild(gauge, "gaugeNeedleLayer").visible, false)
        // The same broken range painted again, or with new values, logs nothing more.
        failOnWarning(new RegExp("invalid range"))
        const before = spy.count
        gauge.value = 0.7
        gauge.thresholds = [[0, 0.5, 1]]
        tryVerify(function () { return spy.count > before })
        compare(gauge.drawing(), null)
        // A valid range draws again.
        gauge.max = 2
        verify(gauge.drawing() !== null)
        compare(findChild(gauge, "gaugeNeedleLayer").visible, true)
        tryVerify(function () { return spy.count > before + 1 })
    }

    Component {
        id: paintedSpy
        SignalSpy { signalName: "painted" }
    }

    function test_pixels_data() {
        return [
            { tag: "enabled", enabled: true, band: "#24BDFF" },
            { tag: "disabled", enabled: false, band: DesignTokens.colorBackgroundControlDisabled },
        ]
    }

    function test_pixels(data) {
        const gauge = createTemporaryObject(gaugeComponent, testCase, {
            min: 0, max: 100, value: 50, thresholds: [[0, 30, 0]], enabled: data.enabled,
            colorBackground: "#102030"
        })
        const spy = createTemporaryObject(paintedSpy, testCase, { target: gauge })
        const needleSpy = createTemporaryObject(paintedSpy, testCase, { target: findChild(gauge, "gaugeNeedle") })
        spy.wait()
        tryVerify(function () { return needleSpy.count > 0 })
        const d = gauge.drawing()
        const image = grabImage(gauge)
        // The window behind the canvas, where nothing is drawn.
        const empty = image.pixel(1, 1)
        // Inside the first band, away from its ends and inside the background arc's inner edge:
        // the band's colour over the window.
        seenOver(pixelAt(image, d, Math.PI * 1.15, d.bandRadius - 0.02 * d.radius), data.band, empty, "band")
        // The background arc where no band covers it.
        seenOver(pixelAt(image, d, Math.PI * 1.85, d.backgroundRadius), "#102030", empty, "background arc")
        // The needle points straight up from the centre at 50 %.
        const needle = image.pixel(Math.round(d.cx), Math.round(d.cy - 0.5 * d.radius))
        seenOver(needle, gauge.colorNeedle, empty, "needle")
        verify(!Qt.colorEqual(needle, empty), "needle drawn")
    }

    function test_cpuGaugePollsTheLoad() {
        const manager = createTemporaryObject(managerComponent, testCase, { cpu: 42.4567 })
        const gauge = createTemporaryObject(cpuComponent, testCase, { audioDeviceManager: manager })
        compare(gauge.label, "Workload")
        compare(gauge.unit, "%")
        compare(gauge.decimals, 0)
        compare(gauge.max, 100)
        tryCompare(gauge, "value", 42.46)
        compare(gauge.drawing().valueText, "42 %")
        manager.cpu = 87.001
        tryCompare(gauge, "value", 87)
        // A load that is no number leaves the needle where it was.
        manager.cpu = NaN
        const polls = createTemporaryObject(triggeredSpy, testCase, { target: findChild(gauge, "audioCPUPoll") })
        tryVerify(function () { return polls.count >= 2 })
        compare(gauge.value, 87)
        // Hidden, the poll stands still; shown again, it picks up the load.
        const poll = findChild(gauge, "audioCPUPoll")
        gauge.visible = false
        compare(poll.running, false)
        manager.cpu = 10
        gauge.visible = true
        compare(poll.running, true)
        tryCompare(gauge, "value", 10)
    }

    function test_rnnGaugeFollowsTheProbability() {
        const manager = createTemporaryObject(managerComponent, testCase)
        const gauge = createTemporaryObject(rnnComponent, testCase, { audioDeviceManager: manager })
        compare(gauge.label, "RNN")
        compare(gauge.thresholds, [[0.9, 1.0, 0]])
        manager.vadProbabilityChanged(0.93)
        near(gauge.value, 0.93, "probability")
        compare(gauge.drawing().valueText, "0.93 ")
    }

    function test_vadGauge_data() {
        return [
            { tag: "half way", level: 0.425, decibel: 0.17, value: 0.2, split: 0.5 },
            { tag: "level at the maximum", level: 0.85, decibel: 0.85, value: 1, split: 1 },
            { tag: "input above the maximum", level: 0.2125, decibel: 2, value: 1, split: 0.25 },
            { tag: "silent", level: 0, decibel: 0, value: 0, split: 0 },
        ]
    }

    function test_vadGauge(data) {
        const manager = createTemporaryObject(managerComponent, testCase, { decibel: data.decibel })
        const gauge = createTemporaryObject(vadComponent, testCase, { audioDeviceManager: manager, levelVAD: data.level })
        compare(gauge.label, "VAD")
        near(gauge.value, data.value, "normalised level")
        const bands = gauge.thresholds
        near(bands[0][1], data.split, "warning band end")
        near(bands[1][0], data.split, "voice band start")
        compare(bands[0][2], 1)
        compare(bands[1][2], 0)
    }

    function test_echoGauges_data() {
        return [
            { tag: "delay", component: delayComponent, label: "Delay", min: 0, max: 500, unit: "ms",
              stats: { delayMs: 123.5, echoReturnLoss: 7, echoReturnLossEnhancement: 9 }, value: 123.5 },
            { tag: "echo return loss", component: erlComponent, label: "ERL", min: -100, max: 100, unit: "%",
              stats: { delayMs: 123.5, echoReturnLoss: -12.25, echoReturnLossEnhancement: 9 }, value: -12.25 },
            { tag: "enhancement", component: erleComponent, label: "ERLE", min: -100, max: 100, unit: "%",
              stats: { delayMs: 123.5, echoReturnLoss: 7, echoReturnLossEnhancement: 33.5 }, value: 33.5 },
        ]
    }

    function test_echoGauges(data) {
        const manager = createTemporaryObject(managerComponent, testCase, { aecAvailable: false, stats: data.stats })
        const gauge = createTemporaryObject(data.component, testCase, { audioDeviceManager: manager })
        compare(gauge.label, data.label)
        compare(gauge.min, data.min)
        compare(gauge.max, data.max)
        compare(gauge.unit, data.unit)
        // Without echo cancellation: grey and still.
        compare(gauge.enabled, false)
        sameColour(gauge.colorNeedle, DesignTokens.colorIconHint, "needle")
        const poll = findChild(gauge, "webRTCAudioPoll")
        compare(poll.running, false)
        compare(gauge.value, 0)
        manager.aecAvailable = true
        compare(gauge.enabled, true)
        tryCompare(gauge, "value", data.value)
    }

    function test_echoGaugeKeepsItsValueOnMissingFigures() {
        const manager = createTemporaryObject(managerComponent, testCase, { aecAvailable: true, stats: { delayMs: 40 } })
        const gauge = createTemporaryObject(delayComponent, testCase, { audioDeviceManager: manager })
        tryCompare(gauge, "value", 40)
        manager.stats = {}
        const poll = findChild(gauge, "webRTCAudioPoll")
        const spy = createTemporaryObject(triggeredSpy, testCase, { target: poll })
        tryVerify(function () { return spy.count >= 2 })
        compare(gauge.value, 40)
    }

    Component {
        id: triggeredSpy
        SignalSpy { signalName: "triggered" }
    }

    function test_clusterWidths_data() {
        return [
            { tag: "gauges", component: clusterComponent,
              names: ["gaugeAudioCPU", "gaugeRNN", "gaugeVAD"], row: "audioGaugeClusterRow" },
            { tag: "echo gauges", component: clusterWebRTCComponent,
              names: ["gaugeWebRTCAudioDelayMs", "gaugeWebRTCAudioEchoReturnLoss",
                      "gaugeWebRTCAudioEchoReturnLossEnhancement"], row: "audioGaugeClusterWebRTCAudioRow" },
        ]
    }

    function test_clusterWidths(data) {
        const item = createTemporaryObject(data.component, testCase)
        const row = findChild(item, data.row)
        verify(row.width > 0)
        row.forceLayout()
        const spacing = 0.03 * row.width
        const itemWidth = (row.width + spacing) / 3 - spacing
        near(row.spacing, spacing, "spacing")
        let right = 0
        for (const name of data.names) {
            const gauge = findChild(item, name)
            near(gauge.width, itemWidth, name + " width")
            compare(gauge.height, Math.round(itemWidth / 2))
            right = gauge.x + gauge.width
        }
        near(right, row.width, "the row's right edge")
        verify(item.height >= Math.round(itemWidth / 2))
    }

    function test_lineGraphSetUp() {
        const holder = createTemporaryObject(graphHolderComponent, testCase)
        const graph = holder.graph
        compare(graph.width, 300)
        compare(graph.height, 90)
        compare(graph.min, 0)
        compare(graph.max, 1)
        compare(graph.numColumns, 5)
        compare(graph.numRows, 10)
        sameColour(graph.backgroundColor, Qt.darker(DesignTokens.colorBaseCharcoal20, 1.5), "background")
        compare(graph.dataColors, ["#BFE577F9", "#BF2979FF", "#FFFFFFFF", "#FF40FF80"])
        compare(graph.thresholdColors, ["#2979FF", "#E577F9"])
        compare(graph.datasets.length, 4)
    }

    function test_lineGraphBufferSize_data() {
        return [
            { tag: "desktop", mode: Platform.UIMode.UIModeAutomatic, samples: 400 },
            { tag: "phone", mode: Platform.UIMode.UIModePhone, samples: 50 },
        ]
    }

    function test_lineGraphBufferSize(data) {
        Platform.forcedUIMode = data.mode
        const holder = createTemporaryObject(graphHolderComponent, testCase, { visible: false })
        const graph = holder.graph
        compare(graph.bufferSize, data.samples)
        for (const set of graph.datasets)
            compare(set.length, data.samples)
        // The ring keeps its length: the newest sample at the end, the oldest dropped.
        for (let i = 1; i <= data.samples + 3; ++i) {
            graph.__lastVadProbability = i / 1000
            graph.sample()
        }
        const rnn = graph.datasets[0]
        compare(rnn.length, data.samples)
        near(rnn[rnn.length - 1], (data.samples + 3) / 1000, "newest")
        near(rnn[0], 4 / 1000, "oldest kept")
    }

    function test_lineGraphSamples_data() {
        return [
            { tag: "talking", vad: true, send: true, ptt: true, talking: 1 },
            { tag: "no voice", vad: false, send: true, ptt: true, talking: 0 },
            { tag: "sending off", vad: true, send: false, ptt: true, talking: 0 },
            { tag: "gate closed", vad: true, send: true, ptt: false, talking: 0 },
        ]
    }

    function test_lineGraphSamples(data) {
        const manager = createTemporaryObject(managerComponent, testCase, {
            decibel: 0.425, voiceActivityDetected: data.vad, inputSendEnabled: data.send, pushToTalkActive: data.ptt
        })
        const holder = createTemporaryObject(graphHolderComponent, testCase, { visible: false })
        const graph = holder.graph
        graph.audioDeviceManager = manager
        manager.vadProbabilityChanged(0.75)
        manager.microphoneAmpChanged(0.3)
        graph.sample()
        const last = function (set) { return set[set.length - 1] }
        near(last(graph.datasets[0]), 0.75, "voice probability")
        near(last(graph.datasets[1]), 0.5, "normalised input level")
        compare(last(graph.datasets[2]), data.talking)
        near(last(graph.datasets[3]), 0.3, "microphone amplitude")
        // The statistics count the samples that are not zero.
        verify(graph.rnnStatistics.length > 0)
        verify(graph.vadLevelStatistics.length > 0)
    }

    function test_lineGraphThresholds_data() {
        return [
            { tag: "half the maximum", level: 0.425, line: 0.5 },
            { tag: "at the maximum", level: 0.85, line: 1 },
            { tag: "none", level: 0, line: 0 },
        ]
    }

    function test_lineGraphThresholds(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        const holder = createTemporaryObject(graphHolderComponent, testCase, { visible: false })
        const graph = holder.graph
        graph.audioDeviceManager = manager
        graph.levelVAD = data.level
        compare(graph.thresholds.length, 2)
        near(graph.thresholds[0], data.line, "voice-activation line")
        near(graph.thresholds[1], 0.95, "neural detector line")
    }

    function test_lineGraphFeedsOnlyWhileShownAndEnabled() {
        const manager = createTemporaryObject(managerComponent, testCase)
        const holder = createTemporaryObject(graphHolderComponent, testCase, { visible: false })
        const graph = holder.graph
        graph.audioDeviceManager = manager
        manager.vadProbabilityChanged(0.6)
        const newest = function () { const set = graph.datasets[0]; return set[set.length - 1] }
        const spy = createTemporaryObject(datasetsSpy, testCase, { target: graph })
        holder.visible = true
        tryVerify(function () { return Math.abs(newest() - 0.6) < 1e-6 })
        const feed = findChild(graph, "lineGraphVADFeed")
        compare(feed.interval, 10)
        graph.enabled = false
        compare(feed.running, false)
        holder.visible = false
        graph.enabled = true
        compare(feed.running, false)
        holder.visible = true
        const fed = spy.count
        tryVerify(function () { return spy.count > fed })
    }

    Component {
        id: datasetsSpy
        SignalSpy { signalName: "datasetsChanged" }
    }

    function test_logLine_data() {
        const date = new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6))
        return [
            { tag: "with time", prefix: true, args: ["mic", 3, true], date: date, line: "[03:04:05.006 UTC]  mic 3 true\n" },
            { tag: "time only", prefix: true, args: [], date: date, line: "[03:04:05.006 UTC] \n" },
            { tag: "without time", prefix: false, args: ["a", "b"], date: date, line: " a b\n" },
            { tag: "late in the day", prefix: true, args: ["x"], date: new Date(Date.UTC(2026, 5, 30, 23, 59, 59, 999)),
              line: "[23:59:59.999 UTC]  x\n" },
        ]
    }

    function test_logLine(data) {
        const output = createTemporaryObject(logComponent, testCase, { prefixWithTime: data.prefix })
        compare(output.formatLine(data.args, data.date), data.line)
    }

    function test_logAppendsInsertsAndClears() {
        const output = createTemporaryObject(logComponent, testCase, { prefixWithTime: false })
        output.log("first")
        output.log("second", 2)
        output.insertLogs(["third", "fourth"])
        compare(output.text, " first\n second 2\n third\n fourth\n")
        compare(output.lineCount, 4)
        compare(findChild(output, "logOutputText").text, output.text)
        output.clear()
        compare(output.text, "")
        compare(output.lineCount, 0)
        output.log("again")
        compare(output.text, " again\n")
    }

    function test_logTimePrefixIsNow() {
        const output = createTemporaryObject(logComponent, testCase)
        const before = Date.now()
        output.log("now")
        const after = Date.now()
        const match = /^\[(\d\d):(\d\d):(\d\d)\.(\d\d\d) UTC\]  now\n$/.exec(output.text)
        verify(match, output.text)
        const ms = ((Number(match[1]) * 60 + Number(match[2])) * 60 + Number(match[3])) * 1000 + Number(match[4])
        const day = 24 * 3600 * 1000
        const inDay = function (t) { return ((t % day) + day) % day }
        verify(inDay(before) <= ms && ms <= inDay(after) || inDay(after) < inDay(before), "time " + output.text)
    }

    function test_logKeepsTheNewestLines_data() {
        return [
            { tag: "under the cap", cap: 5, count: 4, first: 1 },
            { tag: "at the cap", cap: 5, count: 5, first: 1 },
            { tag: "over the cap", cap: 5, count: 12, first: 8 },
            { tag: "cap of one", cap: 1, count: 3, first: 3 },
        ]
    }

    function test_logKeepsTheNewestLines(data) {
        const output = createTemporaryObject(logComponent, testCase, { prefixWithTime: false, maximumLineCount: data.cap })
        const lines = []
        for (let i = 1; i <= data.count; ++i)
            output.log("line", i)
        for (let i = data.first; i <= data.count; ++i)
            lines.push(" line " + i + "\n")
        compare(output.text, lines.join(""))
        compare(output.lineCount, data.count - data.first + 1)
    }

    function test_logScrollsToTheEnd() {
        const output = createTemporaryObject(logComponent, testCase)
        const flickable = findChild(output, "logOutputFlickable")
        // Lines that fit leave the view at the start.
        output.log("short")
        tryCompare(flickable, "contentY", 0)
        // The line that makes the text longer than the view already scrolls.
        let count = 1
        while (flickable.contentHeight <= flickable.height && count < 500)
            output.log("line", count++)
        verify(count > 2 && count < 500, "lines until the view scrolls: " + count)
        tryCompare(flickable, "contentY", flickable.contentHeight - flickable.height)
        output.clear()
        compare(flickable.contentY, 0)
    }

    function test_logFont() {
        const output = createTemporaryObject(logComponent, testCase)
        const text = findChild(output, "logOutputText")
        compare(text.font.pixelSize, 9)
        compare(text.font.family, output.consoleFontFamily)
        compare(text.readOnly, true)
        compare(text.textFormat, TextEdit.PlainText)
        compare(text.wrapMode, TextEdit.Wrap)
        // The system's fixed-pitch family stands in for Consolas here: narrow and wide letters
        // are equally wide.
        verify(output.consoleFontFamily !== "" && output.consoleFontFamily !== "monospace", output.consoleFontFamily)
        const narrow = createTemporaryQmlObject("import QtQuick; TextMetrics { text: 'iiiiiiii' }", testCase)
        const wide = createTemporaryQmlObject("import QtQuick; TextMetrics { text: 'WWWWWWWW' }", testCase)
        narrow.font.family = output.consoleFontFamily
        wide.font.family = output.consoleFontFamily
        narrow.font.pixelSize = 9
        wide.font.pixelSize = 9
        verify(narrow.advanceWidth > 0)
        compare(narrow.advanceWidth, wide.advanceWidth)
    }

    function test_logColours() {
        const output = createTemporaryObject(logComponent, testCase)
        sameColour(output.color, DesignTokens.colorBaseCharcoal20, "background")
        compare(output.radius, DesignTokens.sizeRadiusMedium)
        sameColour(findChild(output, "logOutputText").color, DesignTokens.colorBaseSilver1, "text")
        output.fancy = true
        sameColour(output.color, "#222", "fancy background")
    }
}
