import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "Metrics"

    function createObject(text) {
        return Qt.createQmlObject("import qtvexo 1.0; " + text, testCase)
    }

    function spyOn(target, signalName) {
        var spy = Qt.createQmlObject("import QtTest; SignalSpy {}", testCase)
        spy.target = target
        spy.signalName = signalName
        return spy
    }

    function test_aMetricWithoutFieldsNeverEmits() {
        var metric = createObject("EventMetrics { measurement: \"m\"; MetricsTag { name: \"b\"; value: \"2\" }"
                                  + " MetricsTag { name: \"a\"; value: \"1\" } }")
        var spy = spyOn(metric, "samplePoint")
        metric.createSamplePoint()
        compare(spy.count, 0)
        metric.destroy()
    }

    function test_laterNamesWinAndUnsetValuesStayInvalid() {
        var metric = createObject("EventMetrics { measurement: \"m\";"
                                  + " MetricsTag { name: \"t\"; value: \"old\" } MetricsTag { name: \"t\"; value: \"new\" }"
                                  + " MetricsField { name: \"f\"; value: 1 } MetricsField { name: \"f\"; value: 2 }"
                                  + " MetricsField { name: \"unset\" } }")
        var spy = spyOn(metric, "samplePoint")
        metric.createSamplePoint()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "m")
        compare(spy.signalArguments[0][2].f, 2)
        verify("unset" in spy.signalArguments[0][2])
        compare(spy.signalArguments[0][2].unset, undefined)
        metric.destroy()
    }

    function test_aFieldForcesASamplePointOnlyWhenItChanges() {
        var metric = createObject("EventMetrics { measurement: \"m\"; property alias field: f;"
                                  + " MetricsField { id: f; name: \"f\"; value: 1; forceSampleOnChange: true } }")
        var spy = spyOn(metric, "samplePoint")
        metric.field.value = 1
        compare(spy.count, 0)
        metric.field.value = 2
        compare(spy.count, 1)
        // Cleared children no longer sample this metric.
        metric.data = []
        metric.field.value = 3
        compare(spy.count, 1)
        metric.destroy()
    }

    function test_histogramStatistics_data() {
        return [
            { tag: "none", values: [], stats: { count: 0, min: 0, max: 0, median: 0, mean: 0, variance: 0,
                      stddev: 0, p75: 0, p90: 0, p95: 0 } },
            { tag: "one", values: [7], stats: { count: 1, min: 7, max: 7, median: 7, mean: 7, variance: 0,
                      stddev: 0, p75: 7, p90: 7, p95: 7 } },
            { tag: "four", values: [4, 1, 3, 2], stats: { count: 4, min: 1, max: 4, median: 2.5, mean: 2.5,
                      variance: 1.25, p75: 3, p90: 3, p95: 3 } },
            { tag: "odd", values: [5, 1, 9], stats: { count: 3, median: 5, mean: 5 } }
        ]
    }

    function test_histogramStatistics(data) {
        var histogram = createObject("HistogramMetrics { measurement: \"h\" }")
        var spy = spyOn(histogram, "samplePoint")
        for (var i = 0; i < data.values.length; ++i)
            histogram.value = data.values[i]
        histogram.createSamplePoint()
        compare(spy.count, 1)
        var fields = spy.signalArguments[0][2]
        for (var key in data.stats)
            fuzzyCompare(fields[key], data.stats[key], 1e-9, key)
        if (data.tag === "four")
            fuzzyCompare(fields.stddev, 1.118, 0.001)
        // The next sample point starts afresh.
        histogram.createSamplePoint()
        compare(spy.signalArguments[1][2].count, 0)
        histogram.destroy()
    }

    function test_histogramValueAndPercentiles() {
        var histogram = createObject("HistogramMetrics { measurement: \"h\" }")
        var changed = spyOn(histogram, "valueChanged")
        var spy = spyOn(histogram, "samplePoint")
        histogram.value = 5
        histogram.value = 5
        compare(changed.count, 1)
        histogram.percentiles = [1.5, -0.2]
        histogram.createSamplePoint()
        var fields = spy.signalArguments[0][2]
        compare(fields.count, 2)
        compare(fields.p100, 5)
        compare(fields.p0, 5)
        histogram.destroy()
    }

    function test_bindingsFollowTheHistogramValue() {
        // Nothing but a binding listens: its value still follows every change.
        var holder = Qt.createQmlObject("import QtQml; import qtvexo 1.0; QtObject { "
                                        + "property HistogramMetrics histogram: HistogramMetrics {}; "
                                        + "property real shown: histogram.value * 2 }", testCase)
        holder.histogram.value = 3
        compare(holder.shown, 6)
        holder.histogram.value = 4.5
        compare(holder.shown, 9)
        holder.destroy()
    }

    function test_gaugeIntervalAndTimer() {
        var gauge = createObject("GaugeMetrics {}")
        compare(gauge.interval, 10000)
        var intervalSpy = spyOn(gauge, "intervalChanged")
        gauge.interval = 0
        compare(gauge.interval, 1)
        gauge.interval = 1
        compare(intervalSpy.count, 1)
        var enabledSpy = spyOn(gauge, "enabledChanged")
        gauge.enabled = true
        gauge.enabled = true
        compare(enabledSpy.count, 1)
        gauge.enabled = false
        gauge.destroy()
    }

    function test_anEnabledGaugeSamplesOnItsOwn() {
        var gauge = createObject("GaugeMetrics { measurement: \"g\"; interval: 1; MetricsField { name: \"f\"; value: 1 } }")
        var spy = spyOn(gauge, "samplePoint")
        gauge.enabled = true
        tryVerify(function() { return spy.count >= 2 })
        gauge.enabled = false
        gauge.destroy()
    }

    function test_receiverIsNativeOnly() {
        var message = ""
        try {
            createObject("MetricsReceiver {}")
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }
}
