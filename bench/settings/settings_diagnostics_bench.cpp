// The expert audio page's diagnostics against bare Qt Quick, in one offscreen window under the
// real application object: CPU time of the whole process per second of wall time.
// - ours: GaugeAudioCPU, GaugeRNN and GaugeVAD in a row above LineGraphVAD, reading a stand-in
//   audio device manager that C++ drives as the audio back end does: the voice probability and
//   the microphone amplitude every 10 ms, the input level every 100 ms, the load on request.
// - baseline: a bare LineGraph with four GraphData fed from C++ every 10 ms (one repaint per
//   feed), and three bare Canvas gauges that draw the same strokes, repainted every 66 ms.
// Goal: ours at most 1.5x the baseline.
//
//   build/bench/settings/settings_diagnostics_bench --benchmark_repetitions=3

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "qml_test_app.h"
#include "ratio_reporter.h"

namespace {

// Wall time of one iteration: the CPU time it takes is the load of one second.
constexpr int iterationMs = 1000;
// At this interval about 100 feeds fall into one iteration of 1000 ms.
constexpr int feedIntervalMs = 10;
// Used as a whole number of feeds: 100 / 10 = 10. It must not be smaller than feedIntervalMs, or
// the quotient becomes 0 and the modulo in the feed divides by zero.
constexpr int levelIntervalMs = 100;

// BM_Diagnostics finds the manager by its objectName and reaches its properties and signals by
// name as strings, so a rename here compiles and shows up only at run time. The gauges and the
// graph share this one manager, so a single change in C++ can reach several of them. The maximum
// of 0.85 matches the factor with which the C++ feed scales the decibel value.
const char* oursDocument = R"(
import QtQuick
import Korvanta.Components.Metric

Item {
    width: 780
    height: 500

    // What the gauges and the graph read of the audio device manager; C++ moves it.
    QtObject {
        id: manager
        objectName: "manager"
        property real cpu: 0
        property real decibel: 0
        readonly property real vadLevelMaximum: 0.85
        property bool voiceActivityDetected: false
        property bool inputSendEnabled: true
        property bool pushToTalkActive: true
        signal vadProbabilityChanged(real vadProbability)
        signal microphoneAmpChanged(real microphoneAmp)
        function getCPU() { return cpu }
    }

    Column {
        width: parent.width
        spacing: 10
        Row {
            spacing: 10
            GaugeAudioCPU { width: 250; audioDeviceManager: manager }
            GaugeRNN { width: 250; audioDeviceManager: manager }
            GaugeVAD { width: 250; audioDeviceManager: manager; levelVAD: 0.4 }
        }
        LineGraphVAD { audioDeviceManager: manager; levelVAD: 0.4 }
    }
}
)";

// A gauge repaints when its value changes, which the Timer at the end causes. The needle angle is
// Math.PI + value * Math.PI: 0 points left, 0.5 straight up and 1 right. With 250 x 125 the radius
// is 124, so at 0.5 the tip lies about 106 above the centre. The Timer skips children without a
// value because the Repeater is itself a child of the Row. C++ looks up graph and data0 to data3
// by objectName, so those names must stay in step with BM_Diagnostics_baseline.
const char* baselineDocument = R"(
import QtQuick
import Quintel.Datavis

Item {
    width: 780
    height: 500

    Component {
        id: bareGauge
        Canvas {
            id: canvas
            width: 250
            height: 125
            property real value: 0
            onValueChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.clearRect(0, 0, width, height)
                const cx = width / 2, cy = height, r = Math.min(width, height) - 1
                ctx.lineWidth = 0.2 * r
                ctx.strokeStyle = "#1a1c1f"
                ctx.beginPath(); ctx.arc(cx, cy, 0.9 * r, Math.PI, 2 * Math.PI, false); ctx.stroke()
                ctx.lineWidth = 1
                ctx.strokeStyle = "#80ffffff"
                ctx.beginPath(); ctx.arc(cx, cy, r, Math.PI, 2 * Math.PI, false); ctx.stroke()
                ctx.lineWidth = 0.15 * r
                ctx.strokeStyle = "#24BDFF"
                ctx.beginPath(); ctx.arc(cx, cy, r / 1.3, Math.PI, 1.3 * Math.PI, false); ctx.stroke()
                ctx.strokeStyle = "#FFBF42"
                ctx.beginPath(); ctx.arc(cx, cy, r / 1.3, 1.3 * Math.PI, 1.7 * Math.PI, false); ctx.stroke()
                ctx.strokeStyle = "#FF4A8B"
                ctx.beginPath(); ctx.arc(cx, cy, r / 1.3, 1.7 * Math.PI, 2 * Math.PI, false); ctx.stroke()
                ctx.lineWidth = 1
                ctx.strokeStyle = "#80ffffff"
                ctx.beginPath()
                for (let k = 0; k < 6; ++k) {
                    const a = Math.PI + k / 5 * Math.PI
                    ctx.moveTo(cx + r * Math.cos(a), cy + r * Math.sin(a))
                    ctx.lineTo(cx + 0.9 * r * Math.cos(a), cy + 0.9 * r * Math.sin(a))
                }
                ctx.stroke()
                const a = Math.PI + value * Math.PI, l = cy - 0.15 * r, h = 0.05 * r
                ctx.fillStyle = "#ffffff"
                ctx.beginPath()
                ctx.moveTo(cx + h * Math.cos(a + Math.PI / 2), cy + h * Math.sin(a + Math.PI / 2))
                ctx.lineTo(cx + l * Math.cos(a), cy + l * Math.sin(a))
                ctx.lineTo(cx - h * Math.cos(a + Math.PI / 2), cy - h * Math.sin(a + Math.PI / 2))
                ctx.closePath()
                ctx.fill()
                ctx.textAlign = "center"
                ctx.textBaseline = "middle"
                ctx.font = "bold " + Math.round(0.2 * r) + "px sans-serif"
                ctx.fillText(value.toFixed(2) + " %", cx, cy / 2 + 0.15 * r)
                ctx.fillStyle = "#80ffffff"
                ctx.font = "bold " + Math.round(0.13 * r) + "px sans-serif"
                ctx.fillText("Demo", cx, cy / 2 + 0.3 * r)
            }
        }
    }

    Column {
        width: parent.width
        spacing: 10
        Row {
            id: gauges
            spacing: 10
            Repeater { model: 3; delegate: bareGauge }
        }
        LineGraph {
            objectName: "graph"
            width: parent.width
            height: Math.round(0.3 * width)
            min: 0
            max: 1
            numColumns: 5
            numRows: 10
            dataColors: ["#BFE577F9", "#BF2979FF", "#FFFFFFFF", "#FF40FF80"]
            thresholds: [0.47, 0.95]
            thresholdColors: ["#2979FF", "#E577F9"]
        }
    }

    GraphData { objectName: "data0"; bufferSize: 400; forcedUpdateInterval: 0 }
    GraphData { objectName: "data1"; bufferSize: 400; forcedUpdateInterval: 0 }
    GraphData { objectName: "data2"; bufferSize: 400; forcedUpdateInterval: 0 }
    GraphData { objectName: "data3"; bufferSize: 400; forcedUpdateInterval: 0 }

    Timer {
        interval: 66
        repeat: true
        running: true
        property int tick: 0
        onTriggered: {
            ++tick
            for (let i = 0; i < gauges.children.length; ++i)
                if (gauges.children[i].value !== undefined)
                    gauges.children[i].value = 0.5 + 0.4 * Math.sin(tick / 7 + i)
        }
    }
}
)";

// Neither pointer owns its object. The callback in main owns the engine and the window, sets both
// pointers before make or a benchmark runs, and clears them at the end.
QQmlEngine* runEngine = nullptr;
QQuickWindow* window = nullptr;

// Returns 1 so that a caller can report the message and leave with a failing exit status in one
// statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "settings_diagnostics_bench: %s\n", qPrintable(message));
    return 1;
}

// Builds a document from its text and shows it in the shared window; runEngine and window must be
// set. On failure it returns null and puts the reason in error, which is left untouched on
// success.
std::unique_ptr<QObject> make(const char* text, const char* name, QString& error)
{
    QQmlComponent component(runEngine);
    // The URL only gives the document a name and a base for relative paths. The text comes from
    // memory, so no such file has to exist.
    component.setData(text, QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        error = component.errorString();
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        error = QStringLiteral("the document is not an item");
        return nullptr;
    }
    // This sets the visual parent, not the owner. The returned pointer still owns the item, and
    // destroying it takes the item out of the window, so the next document starts with an empty
    // one.
    item->setParentItem(window->contentItem());
    return object;
}

// A smooth signal between 0 and 1 for the samples: every input changes each time it is read.
double wave(int step, double phase)
{
    // The result stays between 0.05 and 0.95. One period is 2 * pi * 13, about 82 steps or 0.8 s
    // at the feed interval, and the phase keeps the signals apart.
    return 0.5 + 0.45 * std::sin(static_cast<double>(step) / 13.0 + phase);
}

// Keeps the thread's events running for the given time. Feeding, QML timers and drawing on this
// thread happen inside this loop, so a plain sleep would measure nothing.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The work is done by the feed timer and the window's repaints while runFor waits. The wall time
// of an iteration is therefore fixed, and the CPU time is what carries the result.
void BM_Diagnostics(benchmark::State& state)
{
    QString error;
    std::unique_ptr<QObject> root = make(oursDocument, "ours", error);
    // A failed document gives a null root and so a null manager, which lets one check cover both
    // that and a missing object name.
    QObject* manager = root ? root->findChild<QObject*>(QStringLiteral("manager")) : nullptr;
    if (!manager) {
        state.SkipWithError(qPrintable(QStringLiteral("the document failed: ") + error));
        return;
    }
    int step = 0;
    QTimer feed;
    feed.setInterval(feedIntervalMs);
    // The lambda holds references to step and manager. The timer is declared after both and is
    // thus destroyed before them.
    QObject::connect(&feed, &QTimer::timeout, manager, [&] {
        ++step;
        // Invoking a signal by name emits it. A QML real is a C++ double, so the argument type has
        // to be double to match.
        QMetaObject::invokeMethod(manager, "vadProbabilityChanged", Q_ARG(double, wave(step, 0)));
        QMetaObject::invokeMethod(manager, "microphoneAmpChanged", Q_ARG(double, wave(step, 1)));
        // The wave crosses 0.5 twice in a period, so the flag flips about every 41 steps, or 0.4
        // s.
        manager->setProperty("voiceActivityDetected", wave(step, 2) > 0.5);
        manager->setProperty("cpu", 100 * wave(step, 3));
        // True on every tenth step, which makes 100 ms between two levels.
        if (step % (levelIntervalMs / feedIntervalMs) == 0)
            manager->setProperty("decibel", 0.85 * wave(step, 4));
    });
    feed.start();
    runFor(iterationMs / 4); // settle: the first frames and the canvases' buffers
    // The timer feeds only while an event loop runs, so the signal pauses between iterations and
    // goes on from the same step.
    for (auto _ : state)
        runFor(iterationMs);
    feed.stop();
}

// Follows the same course as BM_Diagnostics, with the same feed interval, settling time and
// iteration length, so that the difference lies in what is drawn. The gauges here are driven by
// the document's own Timer, and C++ feeds the graph alone.
void BM_Diagnostics_baseline(benchmark::State& state)
{
    QString error;
    std::unique_ptr<QObject> root = make(baselineDocument, "baseline", error);
    QObject* graph = root ? root->findChild<QObject*>(QStringLiteral("graph")) : nullptr;
    // The entries start as null and the loop is skipped without a root, so the check below catches
    // a failed document as well as a single missing object.
    QObject* data[4] = {};
    for (int i = 0; i < 4 && root; ++i)
        data[i] = root->findChild<QObject*>(QStringLiteral("data%1").arg(i));
    if (!graph || !data[0] || !data[1] || !data[2] || !data[3]) {
        state.SkipWithError(qPrintable(QStringLiteral("the document failed: ") + error));
        return;
    }
    int step = 0;
    QTimer feed;
    feed.setInterval(feedIntervalMs);
    QObject::connect(&feed, &QTimer::timeout, graph, [&] {
        ++step;
        QVariantList sets;
        for (int i = 0; i < 4; ++i) {
            // The argument is matched by type, so the double from wave is converted to float
            // first.
            QMetaObject::invokeMethod(data[i], "setInputValue", Q_ARG(float, static_cast<float>(wave(step, i))));
            sets.append(data[i]->property("dataset"));
        }
        // Assigned after the four inputs are in, so the graph gets one write per tick and its
        // lines belong to the same step.
        graph->setProperty("datasets", sets);
    });
    feed.start();
    runFor(iterationMs / 4);
    for (auto _ : state)
        runFor(iterationMs);
    feed.stop();
}

} // namespace

// The fixed count becomes part of the benchmark's name. Changing it here also means changing
// "/iterations:3" in the lookup in main, and the same goes for the baseline below.
BENCHMARK(BM_Diagnostics)->MeasureProcessCPUTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diagnostics_baseline)->MeasureProcessCPUTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // These defaults have to be in place before withApp creates the application and the first
    // window. A value that is already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software scene graph on the main thread: it draws offscreen, and the process's CPU time
    // holds all of the work.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // The engine and the window are created inside the callback because they need the application
    // object, and they are gone again before it returns.
    return qmltest::withApp(argv[0], "settings_diagnostics_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        auto view = std::make_unique<QQuickWindow>();
        window = view.get();
        window->resize(800, 520);
        // A window that isn't shown isn't rendered, and then the benchmarks would miss the
        // drawing. Its 800 x 520 leaves room for the 780 x 500 documents.
        window->show();

        // Both documents compile before any run.
        for (const auto& [text, name] : { std::pair { oursDocument, "ours" }, std::pair { baselineDocument, "baseline" } }) {
            QString error;
            // The returned object is a temporary and is destroyed at the end of the condition. The
            // call serves to find a broken document before a benchmark starts and to load what the
            // documents import.
            if (!make(text, name, error))
                return fail(QStringLiteral("%1: %2").arg(QLatin1String(name), error));
        }

        benchratio::Options options;
        // Wall time would be about 1000 ms for both benchmarks and the ratio close to 1 whatever
        // they draw, so the comparison needs the CPU clock.
        options.clock = benchratio::Clock::Cpu;
        const int result = benchratio::run(
            argc, argv,
            [](const benchratio::Times& times) {
                // The process's CPU time puts "/process_time" after each benchmark's name; each
                // iteration is one second, so its time is the CPU load.
                const auto seconds
                    = [&times](const std::string& name) { return times.seconds(name + "/iterations:3/process_time"); };
                // For example, 300 ms of CPU time against 240 ms gives 1.25, which is within the
                // limit of 1.5.
                return std::vector<benchratio::Ratio> { benchratio::atMost("BM_Diagnostics / BM_Diagnostics_baseline",
                    benchratio::quotient(seconds("BM_Diagnostics"), seconds("BM_Diagnostics_baseline")), 1.5,
                    "CPU per second: three gauges and the voice graph against bare canvases and a graph fed from C++") };
            },
            options);
        // The pointer is cleared before its window goes, so it never dangles, and the window is
        // destroyed while the engine still exists.
        window = nullptr;
        view.reset();
        runEngine = nullptr;
        return result;
    });
}
