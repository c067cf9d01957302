import QtQuick

// One render benchmark run: samples the frame rate every 16 ms while circles are added in
// twenty steps, then rates the samples with a score from 0 to 100 and writes the result text.
// The page supplies the frame rate, the circles and the system details.
Item {
    id: runner

    property bool active: false
    property int duration: 20
    property real progress: 0
    property string results: ""
    property var statistics: ({})
    property int benchmarkScore: 0
    property real droppedFramePercentage: 0
    property real badFramePercentage: 0
    property real framerateVarianceScore: 0

    property var samples: []
    property var timestamps: []

    // The current frame rate (-1 while no meter is loaded).
    property var frameRate: function () { return -1 }
    // The details of the system the result text lists (see resultText()).
    property var systemInfo: function () { return ({}) }

    signal addCirclesRequested(int count)
    signal resetRequested()
    signal finished()

    // Dropped, bad and good frames of the gaps between consecutive timestamps, and the stability
    // score they give. Needs at least 2 samples and a timestamp for each.
    function frameStability(sampleList, stampList) {
        const none = { "score": 0, "dropped": 0, "bad": 0, "good": 0, "droppedPercentage": 0, "badPercentage": 0 }
        if (!sampleList || !stampList || sampleList.length < 2 || stampList.length !== sampleList.length)
            return none
        let dropped = 0
        let bad = 0
        let good = 0
        for (let i = 1; i < stampList.length; ++i) {
            // The gap in frames, without dividing by the rounded frame time: 50 ms are exactly
            // three frames, not 2.9999.
            const frames = (stampList[i] - stampList[i - 1]) * 60 / 1000
            if (frames > 2.5) {
                bad += 1
                dropped += Math.floor(frames) - 1
            } else if (frames > 1.5) {
                bad += 1
            } else {
                good += 1
            }
        }
        const total = (stampList.length - 1) + dropped
        const droppedPct = dropped / total * 100
        const badPct = bad / total * 100
        const goodPct = 100 - droppedPct - badPct
        return {
            "score": Math.max(0, Math.min(100, goodPct + 0.3 * badPct - 2 * droppedPct)),
            "dropped": dropped, "bad": bad, "good": good,
            "droppedPercentage": droppedPct, "badPercentage": badPct
        }
    }

    // The mean, variance and coefficient of variation (population) of the values.
    function spread(values) {
        const n = values.length
        let sum = 0
        for (const v of values)
            sum += v
        const mean = n > 0 ? sum / n : 0
        let squares = 0
        for (const v of values)
            squares += (v - mean) * (v - mean)
        const variance = n > 0 ? squares / n : 0
        const stdDev = Math.sqrt(variance)
        // A mean of 0 (a window that never drew) would divide by zero.
        const cv = mean !== 0 ? stdDev / mean * 100 : 0
        return { "mean": mean, "variance": variance, "stdDev": stdDev, "cv": cv }
    }

    function varianceScore(sampleList) {
        if (!sampleList || sampleList.length < 2)
            return 0
        return Math.max(0, Math.min(100, 100 - 5 * spread(sampleList).cv))
    }

    // The statistics of the frame-rate samples; empty without samples.
    function computeStatistics(sampleList, stampList) {
        if (!sampleList || sampleList.length === 0)
            return ({})
        const sorted = sampleList.slice().sort(function (a, b) { return a - b })
        const n = sorted.length
        const s = spread(sorted)
        const median = n % 2 === 0 ? (sorted[n / 2 - 1] + sorted[n / 2]) / 2 : sorted[(n - 1) / 2]
        const stability = frameStability(sampleList, stampList)
        return {
            "min": sorted[0],
            "max": sorted[n - 1],
            "mean": s.mean,
            "median": median,
            "variance": s.variance,
            "stdDev": s.stdDev,
            "coefficientOfVariation": s.cv,
            "p95": sorted[Math.floor(n * 0.95)],
            "p99": sorted[Math.floor(n * 0.99)],
            "sampleCount": n,
            "frameStabilityScore": stability.score,
            "framerateVarianceScore": varianceScore(sampleList),
            "droppedFramePercentage": stability.droppedPercentage,
            "badFramePercentage": stability.badPercentage
        }
    }

    // The score of the statistics: the mean frame rate weighs half, stability and variance a
    // quarter each; above 60 frames per second stability weighs most.
    function computeScore(stats) {
        if (!stats || stats.sampleCount === undefined)
            return 0
        const highRate = stats.mean > 60
        const w1 = highRate ? 0.25 : 0.5
        const w2 = highRate ? 0.6 : 0.25
        const w3 = highRate ? 0.15 : 0.25
        const meanScore = Math.min(100, stats.mean / 60 * 100)
        return Math.round(meanScore * w1 + stats.frameStabilityScore * w2 + stats.framerateVarianceScore * w3)
    }

    // The lines of the report. `info` holds version, renderBackend, os, dpr, fullscreen,
    // userCount, blurMode and blurStrength.
    function resultText(stats, score, info) {
        const st = stats || {}
        const i = info || {}
        const num = function (v) { return v === undefined || v === null || isNaN(v) ? 0 : v }
        const dashes = "-".repeat(40)
        const stars = "*".repeat(40)
        return [
            dashes,
            "Benchmark Score: " + score + "/100",
            stars,
            "Sample Count: " + num(st.sampleCount),
            "FPS Statistics:",
            "  Mean: " + num(st.mean).toFixed(2),
            "  Median: " + num(st.median).toFixed(2),
            "  Min: " + num(st.min),
            "  Max: " + num(st.max),
            "  p95: " + num(st.p95),
            "  p99: " + num(st.p99),
            "Frame Stability Metrics:",
            "  Frame Stability Score: " + num(st.frameStabilityScore).toFixed(0) + "/100",
            "  Dropped Frames: " + num(st.droppedFramePercentage).toFixed(1) + "%",
            "  Bad Frames: " + num(st.badFramePercentage).toFixed(1) + "%",
            "Framerate Variance Metrics:",
            "  Framerate Variance Score: " + num(st.framerateVarianceScore).toFixed(0) + "/100",
            "  Coefficient of Variation: " + num(st.coefficientOfVariation).toFixed(2) + "%",
            "  Standard Deviation: " + num(st.stdDev).toFixed(2),
            stars,
            "AppInfo: " + (i.version !== undefined ? i.version : ""),
            "RenderBackend: " + (i.renderBackend ? i.renderBackend : "auto"),
            "OS: " + (i.os !== undefined ? i.os : ""),
            "DPR: " + (i.dpr !== undefined ? i.dpr : ""),
            "Fullscreen: " + (i.fullscreen !== undefined ? i.fullscreen : ""),
            "UserCount: " + (i.userCount !== undefined ? i.userCount : ""),
            stars,
            "VideoBlurMode: " + (i.blurMode !== undefined ? i.blurMode : ""),
            "VideoBlurStrength: " + (i.blurStrength !== undefined ? i.blurStrength : ""),
            dashes
        ].join("\n")
    }

    function runBenchmark() {
        if (active)
            return
        resetRequested()
        samples = []
        timestamps = []
        statistics = ({})
        benchmarkScore = 0
        progress = 0
        results = ""
        droppedFramePercentage = 0
        badFramePercentage = 0
        framerateVarianceScore = 0
        active = true
        runTimer.restart()
        sampleTimer.restart()
        circleTimer.restart()
    }

    function finish() {
        sampleTimer.stop()
        circleTimer.stop()
        const stats = computeStatistics(samples, timestamps)
        statistics = stats
        droppedFramePercentage = stats.droppedFramePercentage !== undefined ? stats.droppedFramePercentage : 0
        badFramePercentage = stats.badFramePercentage !== undefined ? stats.badFramePercentage : 0
        framerateVarianceScore = stats.framerateVarianceScore !== undefined ? stats.framerateVarianceScore : 0
        benchmarkScore = computeScore(stats)
        results = resultText(stats, benchmarkScore, systemInfo())
        resetRequested()
        active = false
        progress = 0
        console.log(results)
        finished()
    }

    Timer {
        id: runTimer
        objectName: "benchmarkRunTimer"
        interval: runner.duration * 1000
        repeat: false
        onTriggered: runner.finish()
    }

    Timer {
        id: sampleTimer
        interval: 16
        repeat: true
        onTriggered: {
            const rate = runner.frameRate()
            runner.samples.push(Math.round(rate))
            runner.timestamps.push(Date.now())
        }
    }

    Timer {
        id: circleTimer
        interval: Math.max(1, runner.duration * 1000 / 20)
        repeat: true
        onTriggered: runner.addCirclesRequested(100)
    }

    Timer {
        interval: 100
        repeat: true
        running: runner.active
        onTriggered: runner.progress = Math.min(1, runner.samples.length * 16 / (runner.duration * 1000))
    }
}
