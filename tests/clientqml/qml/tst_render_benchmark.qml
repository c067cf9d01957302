import QtQuick
import QtTest
import Korvanta.Components

// The render benchmark's rating of frame-rate samples (statistics, frame stability, variance,
// score), its report and a whole run on a stand-in frame-rate meter.
TestCase {
    id: testCase
    name: "RenderBenchmark"
    when: windowShown

    BenchmarkRunner {
        id: runner
    }

    Component {
        id: runnerComponent
        BenchmarkRunner {}
    }

    // Timestamps from a start and the gaps between them.
    function stamps(gaps) {
        const list = [1000]
        for (const g of gaps)
            list.push(list[list.length - 1] + g)
        return list
    }

    function repeated(value, n) {
        const list = []
        for (let i = 0; i < n; ++i)
            list.push(value)
        return list
    }

    function test_frame_stability_data() {
        return [
            { tag: "steady 16 ms", gaps: repeated(16, 9), bad: 0, dropped: 0, score: 100 },
            // 50 ms is above 2.5 frames: one bad frame and floor(50 / 16.67) - 1 = 2 dropped.
            { tag: "one gap of 50 ms", gaps: [16, 16, 50, 16], bad: 1, dropped: 2,
              // total 6: good 3/6, bad 1/6, dropped 2/6
              score: Math.max(0, 50 + 0.3 * 100 / 6 - 2 * 200 / 6) },
            // Between 1.5 and 2.5 frames: bad, nothing dropped.
            { tag: "one gap of 30 ms", gaps: [16, 30, 16, 16], bad: 1, dropped: 0,
              score: 75 + 0.3 * 25 },
            { tag: "exactly 1.5 frames is still good", gaps: [25, 25], bad: 0, dropped: 0, score: 100 },
            { tag: "41 ms, under 2.5 frames, drops nothing", gaps: [16, 41], bad: 1, dropped: 0,
              score: 50 + 0.3 * 50 },
            // 42 ms are 2.52 frames: one dropped; total 3.
            { tag: "42 ms, over 2.5 frames, drops one", gaps: [16, 42], bad: 1, dropped: 1,
              score: Math.max(0, 100 / 3 + 0.3 * 100 / 3 - 2 * 100 / 3) },
            { tag: "long stall clamps at 0", gaps: [500], bad: 1, dropped: 29, score: 0 }
        ]
    }

    function test_frame_stability(data) {
        const ts = stamps(data.gaps)
        const s = runner.frameStability(repeated(60, ts.length), ts)
        compare(s.bad, data.bad)
        compare(s.dropped, data.dropped)
        fuzzyCompare(s.score, data.score, 1e-9)
        const total = data.gaps.length + data.dropped
        fuzzyCompare(s.droppedPercentage, data.dropped / total * 100, 1e-9)
        fuzzyCompare(s.badPercentage, data.bad / total * 100, 1e-9)
    }

    function test_frame_stability_needs_matching_samples_data() {
        return [
            { tag: "one sample", samples: [60], stamps: [1000] },
            { tag: "fewer timestamps than samples", samples: [60, 60, 60], stamps: [1000, 1016] },
            { tag: "no samples", samples: [], stamps: [] }
        ]
    }

    function test_frame_stability_needs_matching_samples(data) {
        compare(runner.frameStability(data.samples, data.stamps).score, 0)
    }

    function test_statistics_data() {
        return [
            { tag: "odd count", samples: [30, 60, 45, 50, 55], min: 30, max: 60, mean: 48, median: 50,
              variance: (18 * 18 + 12 * 12 + 3 * 3 + 2 * 2 + 7 * 7) / 5, p95: 60, p99: 60 },
            { tag: "even count takes the middle mean", samples: [10, 40, 20, 30], min: 10, max: 40, mean: 25,
              median: 25, variance: 125, p95: 40, p99: 40 },
            { tag: "single sample", samples: [42], min: 42, max: 42, mean: 42, median: 42, variance: 0,
              p95: 42, p99: 42 }
        ]
    }

    function test_statistics(data) {
        const st = runner.computeStatistics(data.samples, stamps(repeated(16, data.samples.length - 1)))
        compare(st.sampleCount, data.samples.length)
        compare(st.min, data.min)
        compare(st.max, data.max)
        fuzzyCompare(st.mean, data.mean, 1e-9)
        fuzzyCompare(st.median, data.median, 1e-9)
        fuzzyCompare(st.variance, data.variance, 1e-9)
        fuzzyCompare(st.stdDev, Math.sqrt(data.variance), 1e-9)
        fuzzyCompare(st.coefficientOfVariation, Math.sqrt(data.variance) / data.mean * 100, 1e-9)
        compare(st.p95, data.p95)
        compare(st.p99, data.p99)
    }

    function test_percentiles_pick_by_floor() {
        const samples = []
        for (let i = 100; i > 0; --i)
            samples.push(i)
        const st = runner.computeStatistics(samples, stamps(repeated(16, 99)))
        // Sorted 1..100: index 95 is 96, index 99 is 100.
        compare(st.p95, 96)
        compare(st.p99, 100)
        // The samples given stay in their order.
        compare(samples[0], 100)
    }

    function test_no_samples_give_empty_statistics_and_zero_score() {
        const st = runner.computeStatistics([], [])
        compare(Object.keys(st).length, 0)
        compare(runner.computeScore(st), 0)
        const text = runner.resultText(st, 0, {})
        verify(text.indexOf("Sample Count: 0") >= 0, text)
        verify(text.indexOf("NaN") < 0, text)
        verify(text.indexOf("undefined") < 0, text)
    }

    function test_all_zero_frame_rate_does_not_divide_by_zero() {
        const st = runner.computeStatistics(repeated(0, 5), stamps(repeated(16, 4)))
        compare(st.coefficientOfVariation, 0)
        compare(st.mean, 0)
        verify(!isNaN(runner.computeScore(st)))
    }

    function test_score_data() {
        return [
            { tag: "steady 60 at 16 ms scores 100", samples: repeated(60, 20), gaps: repeated(16, 19),
              score: 100, variance: 100, stability: 100 },
            // Mean score 50, stability 100, variance 100.
            { tag: "steady 30", samples: repeated(30, 10), gaps: repeated(16, 9), score: 75, variance: 100,
              stability: 100 },
            // Above 60: 0.25 x 100 + 0.6 x stability + 0.15 x variance; CV of 100/140 is 100/7 %.
            { tag: "above 60 weighs stability most", samples: [40, 240, 40, 240], gaps: [16, 30, 16],
              // Stability: 2 good and 1 bad of 3 gaps.
              score: Math.round(25 + 0.6 * (200 / 3 + 0.3 * 100 / 3) + 0.15 * Math.max(0, 100 - 5 * 100 / 1.4)),
              variance: Math.max(0, 100 - 5 * 100 / 1.4), stability: 200 / 3 + 0.3 * 100 / 3 },
            // CV of [50, 70]: 10 / 60 = 16.67 %, variance score 100 - 83.3.
            { tag: "uneven rate lowers the variance score", samples: [50, 70], gaps: [16],
              score: Math.round(100 * 0.5 + 100 * 0.25 + (100 - 5 * 100 / 6) * 0.25),
              variance: 100 - 5 * 100 / 6, stability: 100 }
        ]
    }

    function test_score(data) {
        const st = runner.computeStatistics(data.samples, stamps(data.gaps))
        fuzzyCompare(st.framerateVarianceScore, data.variance, 1e-9)
        fuzzyCompare(st.frameStabilityScore, data.stability, 1e-9)
        compare(runner.computeScore(st), data.score)
    }

    function test_result_text_lines() {
        const st = runner.computeStatistics([60, 58, 61, 59], stamps([16, 50, 16]))
        const info = { "version": "9.8.7", "renderBackend": "", "os": "TestOS 1", "dpr": 2, "fullscreen": false,
                       "userCount": 3, "blurMode": 1, "blurStrength": 40 }
        const lines = runner.resultText(st, runner.computeScore(st), info).split("\n")
        const dashes = "-".repeat(40)
        const stars = "*".repeat(40)
        compare(lines, [
            dashes,
            "Benchmark Score: " + runner.computeScore(st) + "/100",
            stars,
            "Sample Count: 4",
            "FPS Statistics:",
            "  Mean: 59.50",
            "  Median: 59.50",
            "  Min: 58",
            "  Max: 61",
            "  p95: 61",
            "  p99: 61",
            "Frame Stability Metrics:",
            "  Frame Stability Score: " + st.frameStabilityScore.toFixed(0) + "/100",
            "  Dropped Frames: 40.0%",
            "  Bad Frames: 20.0%",
            "Framerate Variance Metrics:",
            "  Framerate Variance Score: " + st.framerateVarianceScore.toFixed(0) + "/100",
            "  Coefficient of Variation: " + st.coefficientOfVariation.toFixed(2) + "%",
            "  Standard Deviation: " + st.stdDev.toFixed(2),
            stars,
            "AppInfo: 9.8.7",
            "RenderBackend: auto",
            "OS: TestOS 1",
            "DPR: 2",
            "Fullscreen: false",
            "UserCount: 3",
            stars,
            "VideoBlurMode: 1",
            "VideoBlurStrength: 40",
            dashes
        ])
        const named = runner.resultText(st, 0, { "renderBackend": "opengl" })
        verify(named.indexOf("RenderBackend: opengl") >= 0)
    }

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    // A short run on a meter that always reads 60: twenty steps of 100 circles, the circles
    // reset before and after, the samples rated and the report written.
    function test_a_run_samples_adds_circles_and_reports() {
        const run = createTemporaryObject(runnerComponent, testCase, { "duration": 1 })
        verify(run)
        let added = 0
        let resets = 0
        run.frameRate = function () { return 60.4 }
        run.systemInfo = function () { return { "version": "1.2.3" } }
        run.addCirclesRequested.connect(function (n) { added += n })
        run.resetRequested.connect(function () { resets += 1 })
        finishedSpy.target = run
        finishedSpy.clear()

        run.runBenchmark()
        verify(run.active)
        compare(resets, 1)
        compare(run.results, "")
        // A second start while running changes nothing.
        run.runBenchmark()
        compare(resets, 1)

        finishedSpy.wait(20000)
        verify(!run.active)
        compare(run.progress, 0)
        compare(resets, 2)
        verify(added >= 1500 && added <= 2000, "circles added: " + added)
        verify(run.statistics.sampleCount > 0)
        compare(run.statistics.min, 60)
        compare(run.statistics.max, 60)
        const lines = run.results.split("\n")
        compare(lines.length, 30)
        compare(lines[1], "Benchmark Score: " + run.benchmarkScore + "/100")
        compare(lines[20], "AppInfo: 1.2.3")
        compare(run.benchmarkScore, run.computeScore(run.statistics))
    }
}
