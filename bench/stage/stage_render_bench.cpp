// Drawing the stage's face tiles: N tiles (UserVideoElement of the self user, their names in a
// layer above all tiles as the gallery's grid draws them) showing the test source's 640x360
// frames at 30 fps, against N bare VideoOutputs fed by VideoOutputAdapter from the same source,
// each side on the rectangles of the gallery's grid for N users at 1600x900.
// Measured is the render thread's time per frame, from the start of the scene graph's sync to the
// end of its rendering (the buffer swap is left out: it is the same on both sides), for N = 1, 4,
// 9, 25 and 49. The program starts an Xvfb of its own and draws with OpenGL through Mesa on the
// threaded render loop.
// Each side has a window of its own, and each benchmark holds both scenes. Only one window is
// shown at a time, so the sides never draw at once: every iteration shows each side in turn for a
// short batch of frames (the tiles first in even iterations, the bare outputs first in odd ones),
// so a load change on the machine hits both alike. A repetition's ratios compare the 50th and
// 95th percentiles of the frames each side drew in it; a ratio line is the median of the
// repetitions' ratios. The time of an iteration is the mean frame of each side added up; the
// counters give each side's percentiles (ms) and the ratios of the repetition.
// Goal at 25 tiles: p50 at most 1.5x and p95 at most 2x the bare outputs'.
//
//   build/ci/bin/stage_render_bench --benchmark_repetitions=3

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "qml_test_app.h"
#include "ratio_reporter.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"
#include "stage_bench.h"
#include "xvfb_server.h"

namespace {

const std::vector<int> tileCounts = { 1, 4, 9, 25, 49 };
const QSize stageSize(1600, 900);
// The frames each side draws in one iteration, and the iterations of a repetition.
constexpr std::size_t framesPerBatch = 15;
constexpr int iterations = 6;
// The frames a side draws before it is measured: in a run, one second (the tiles fade their
// pictures in); each time its window is shown again, the first two (they may redraw what the
// window lost while it was hidden).
constexpr std::size_t warmUpFrames = 30;
constexpr std::size_t settleFrames = 2;
// How long a side may take to show its first pictures, or to draw the frames of one batch,
// before its run is given up (a guard against a stalled server, not a pace).
constexpr int guardMs = 20000;

// The main window's objects a tile reads, the test source, and the places. The two sides differ
// only in what each place holds.
QByteArray document(bool faces)
{
    QByteArray text = R"(
import QtQuick
import QtMultimedia
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
Item {
    id: stage
    property var places: []
    property int radius: 0
    readonly property QtObject camera: camera

)";
    text += stagebench::mainWindowObjects("camera", "null");
    text += R"(
    BlueVideoFrameGenerator {
        id: camera
        width: 640
        height: 360
        fps: 30
    }

    Repeater {
        model: stage.places
)";
    if (faces) {
        text += R"(
        UserVideoElement {
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: stage.radius
            user: App.userModel.self
            nameLabelLayer: nameLabels
        }
)";
    } else {
        text += R"(
        Item {
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            VideoOutput {
                id: output
                anchors.fill: parent
            }
            VideoOutputAdapter {
                videoOutput: output
                videoSource: camera
            }
        }
)";
    }
    text += "    }\n";
    // The tiles' names go above all tiles, as the gallery's grid draws them.
    if (faces)
        text += "    Item { id: nameLabels; anchors.fill: parent; z: 1 }\n";
    text += stagebench::tokenProperties();
    text += "}\n";
    return text;
}

QQmlEngine* runEngine = nullptr;
stagebench::GridTokens tokens;

// The render thread's frames: the sync start of the frame being drawn, and the durations of the
// frames drawn since the last take().
class FrameClock {
public:
    void attach(QQuickWindow* window)
    {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] { _start = std::chrono::steady_clock::now(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterRendering, window,
            [this] {
                const double seconds
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
                const std::lock_guard<std::mutex> lock(_mutex);
                _guiThreadFrames
                    += QThread::currentThread() == QCoreApplication::instance()->thread() ? 1 : 0;
                _frames.push_back(seconds);
            },
            Qt::DirectConnection);
    }
    std::size_t count()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _frames.size();
    }
    // Frames drawn on the GUI thread: the render loop is not the threaded one.
    int guiThreadFrames()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _guiThreadFrames;
    }
    std::vector<double> take()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        std::vector<double> frames;
        frames.swap(_frames);
        return frames;
    }

private:
    std::chrono::steady_clock::time_point _start; // render thread only
    std::mutex _mutex;
    std::vector<double> _frames;
    int _guiThreadFrames = 0;
};

// A side's window and the clock of its render thread.
struct SideWindow {
    QQuickWindow window;
    FrameClock clock;
};
SideWindow* facesWindow = nullptr;
SideWindow* outputsWindow = nullptr;

// The frames each side drew in one repetition of a tile count.
struct Repetition {
    std::vector<double> faces;
    std::vector<double> outputs;
};
std::map<int, std::vector<Repetition>> repetitions;

bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The video outputs under `item` (the items a Repeater makes are its parent's children).
void collectOutputs(QQuickItem* item, std::vector<QQuickItem*>& outputs)
{
    if (item->inherits("QQuickVideoOutput"))
        outputs.push_back(item);
    for (QQuickItem* child : item->childItems())
        collectOutputs(child, outputs);
}

// How many video outputs of the scene show a frame of the source's size.
int showingPictures(QQuickItem* root)
{
    std::vector<QQuickItem*> outputs;
    collectOutputs(root, outputs);
    int showing = 0;
    for (QQuickItem* output : outputs) {
        if (output->property("sourceRect").toRectF().width() >= 640)
            ++showing;
    }
    return showing;
}

// What the first tile shows, for the message of a side that shows no pictures.
std::string firstTileState(QQuickItem* item)
{
    if (item->metaObject()->indexOfProperty("viewState") >= 0) {
        return " (a tile shows \"" + item->property("viewState").toString().toStdString() + "\", its user "
            + (item->property("user").value<QObject*>() ? "set" : "missing") + ", its source "
            + (item->property("source").value<QObject*>() ? "set" : "missing") + ")";
    }
    for (QQuickItem* child : item->childItems()) {
        const std::string state = firstTileState(child);
        if (!state.empty())
            return state;
    }
    return {};
}

// One side's scene for `tiles` places in `window`, or null with the reason in `error`.
std::unique_ptr<QObject> makeScene(bool faces, int tiles, QQuickWindow& window, std::string& error)
{
    QQmlComponent component(runEngine);
    component.setData(document(faces),
        QUrl::fromLocalFile(
            QStringLiteral("/bench/%1.qml").arg(faces ? QLatin1String("faces") : QLatin1String("outputs"))));
    // Qt 6.4 crashes making an object of a document that did not compile: its errors are the reason.
    if (component.isError()) {
        error = component.errorString().toStdString();
        return nullptr;
    }
    QVariantList places;
    for (const GridItemRect& r : stagebench::gridRects(tokens, stageSize, 0, tiles))
        places.append(QVariantMap { { QStringLiteral("x"), r.x }, { QStringLiteral("y"), r.y },
            { QStringLiteral("width"), r.width }, { QStringLiteral("height"), r.height } });
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({ { QStringLiteral("places"), places },
            { QStringLiteral("radius"), stagebench::gridRadius(tokens, tiles) } }));
    auto* root = qobject_cast<QQuickItem*>(object.get());
    if (!root) {
        error = component.errorString().toStdString();
        return nullptr;
    }
    root->setSize(stageSize);
    root->setParentItem(window.contentItem());
    return object;
}

// Shows `side` alone until it has drawn `frames` frames after settling, then hides it again; the
// frames go to `kept` when given. False when the window drew nothing within the guard.
bool drawBatch(SideWindow& side, std::size_t frames, std::vector<double>* kept)
{
    side.window.show();
    // A window shown again may still count as exposed from before: no frame is drawn until it
    // really is, so the settling frames are counted from here.
    side.clock.take();
    bool drawn = spinUntil([&] { return side.clock.count() >= settleFrames; });
    side.clock.take();
    drawn = drawn && spinUntil([&] { return side.clock.count() >= frames; });
    // Hiding lets the render thread finish the frame it is drawing first.
    side.window.hide();
    const std::vector<double> batch = side.clock.take();
    if (drawn && kept)
        kept->insert(kept->end(), batch.begin(), batch.end());
    return drawn;
}

// Shows `side` until every place of `root` shows the source's pictures and a second of frames is
// drawn; the reason in `error` when not.
bool warmUp(SideWindow& side, QQuickItem* root, int tiles, std::string& error)
{
    side.window.show();
    if (!spinUntil([&] { return showingPictures(root) == tiles; })) {
        error = std::to_string(showingPictures(root)) + " of " + std::to_string(tiles)
            + " places show the source's pictures" + firstTileState(root);
        side.window.hide();
        return false;
    }
    if (!drawBatch(side, warmUpFrames, nullptr)) {
        error = "no frames were drawn";
        return false;
    }
    return true;
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Both sides of `tiles` places, in turn: each iteration draws a batch of each.
void runInTurn(benchmark::State& state, int tiles)
{
    std::string error;
    std::unique_ptr<QObject> faces = makeScene(true, tiles, facesWindow->window, error);
    std::unique_ptr<QObject> outputs
        = faces ? makeScene(false, tiles, outputsWindow->window, error) : nullptr;
    const auto dispose = [&] {
        for (std::unique_ptr<QObject>* scene : { &faces, &outputs }) {
            if (auto* root = qobject_cast<QQuickItem*>(scene->get()))
                root->setParentItem(nullptr);
            scene->reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    if (!outputs || !warmUp(*facesWindow, qobject_cast<QQuickItem*>(faces.get()), tiles, error)
        || !warmUp(*outputsWindow, qobject_cast<QQuickItem*>(outputs.get()), tiles, error)) {
        state.SkipWithError(error.c_str());
        dispose();
        return;
    }
    Repetition repetition;
    bool complete = true;
    int iteration = 0;
    for (auto _ : state) {
        const bool facesFirst = iteration++ % 2 == 0;
        double seconds = 0;
        for (const bool face : { facesFirst, !facesFirst }) {
            std::vector<double> batch;
            complete = complete && drawBatch(face ? *facesWindow : *outputsWindow, framesPerBatch, &batch);
            seconds += mean(batch);
            std::vector<double>& pool = face ? repetition.faces : repetition.outputs;
            pool.insert(pool.end(), batch.begin(), batch.end());
        }
        if (!complete) {
            state.SkipWithError("no frames were drawn");
            break;
        }
        state.SetIterationTime(seconds);
    }
    dispose();
    if (!complete)
        return;
    for (const auto& [label, p] : { std::pair<const char*, double> { "p50", 0.50 }, { "p95", 0.95 } }) {
        const double face = percentile(repetition.faces, p);
        const double output = percentile(repetition.outputs, p);
        state.counters[std::string("faces_") + label + "_ms"] = face * 1e3;
        state.counters[std::string("outputs_") + label + "_ms"] = output * 1e3;
        state.counters[std::string(label) + "_ratio"] = benchratio::quotient(face, output);
    }
    repetitions[tiles].push_back(std::move(repetition));
}

// Per tile count and percentile, the median of the repetitions' ratios, with each side's median
// percentile beside it.
std::vector<benchratio::Ratio> ratios(const benchratio::Times&)
{
    const int guiThreadFrames = facesWindow->clock.guiThreadFrames() + outputsWindow->clock.guiThreadFrames();
    std::vector<benchratio::Ratio> result;
    for (int tiles : tileCounts) {
        const std::string n = std::to_string(tiles);
        for (const auto& [label, p, bound] :
            { std::tuple<const char*, double, double> { "p50", 0.50, 1.5 }, { "p95", 0.95, 2.0 } }) {
            std::vector<double> quotients;
            std::vector<double> faces;
            std::vector<double> outputs;
            for (const Repetition& repetition : repetitions[tiles]) {
                faces.push_back(percentile(repetition.faces, p));
                outputs.push_back(percentile(repetition.outputs, p));
                quotients.push_back(benchratio::quotient(faces.back(), outputs.back()));
            }
            const double value = quotients.empty() ? -1 : stagebench::median(quotients);
            const std::string name = "render_" + n + " " + label + " faces / outputs";
            const char* thread = guiThreadFrames > 0 ? "GUI-thread" : "render-thread";
            char note[200];
            if (quotients.empty()) {
                std::snprintf(note, sizeof note, "%s time per frame, the sides in turn", thread);
            } else {
                std::snprintf(note, sizeof note,
                    "%s time per frame, the sides in turn, median of %zu repetitions (faces %.3f ms, outputs "
                    "%.3f ms)",
                    thread, quotients.size(), stagebench::median(faces) * 1e3, stagebench::median(outputs) * 1e3);
            }
            result.push_back(tiles == 25 ? benchratio::atMost(name, value, bound, note)
                                         : benchratio::reported(name, value, note));
        }
    }
    return result;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "stage_render_bench: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    XvfbServer xvfb;
    xvfb.setScreenSize(QSize(1920, 1080));
    if (!xvfb.start())
        return fail(QStringLiteral("Xvfb did not start: ") + xvfb.errorString());
    xvfb.useForQt();
    // OpenGL through Mesa, drawn on the render thread.
    qputenv("QSG_RHI_BACKEND", "opengl");
    qputenv("QSG_RENDER_LOOP", "threaded");
    return qmltest::withApp(argv[0], "stage_render_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        SideWindow faces;
        SideWindow outputs;
        for (SideWindow* side : { &faces, &outputs }) {
            side->window.resize(stageSize);
            side->clock.attach(&side->window);
        }
        facesWindow = &faces;
        outputsWindow = &outputs;
        const auto done = [&](int result) {
            facesWindow = nullptr;
            outputsWindow = nullptr;
            runEngine = nullptr;
            return result;
        };

        QString error;
        {
            QQmlComponent probe(runEngine);
            probe.setData(QByteArray("import QtQml\nimport qtvexo\nimport Korvanta.Style.Tokens\nQtObject {\n"
                                     "    property QtObject users: App.userModel\n")
                    + stagebench::tokenProperties() + "}\n",
                QUrl::fromLocalFile(QStringLiteral("/bench/probe.qml")));
            std::unique_ptr<QObject> probed(probe.create());
            auto* users
                = probed ? qobject_cast<UserModel*>(probed->property("users").value<QObject*>()) : nullptr;
            if (!users)
                return done(fail(QStringLiteral("App.userModel is not reachable: ") + probe.errorString()));
            tokens.spacingFew = probed->property("spacingFew").toInt();
            tokens.radiusFew = probed->property("radiusFew").toInt();
            // The self user, with a camera picture.
            UserInfo self;
            self.id = QStringLiteral("self");
            self.name = QStringLiteral("Ada Lovelace");
            self.self = true;
            self.audioAllowed = true;
            self.videoAllowed = true;
            self.state = UserState::Connected;
            users->userUpdate(self);
        }
        for (SideWindow* side : { &faces, &outputs }) {
            side->window.show();
            if (!spinUntil([&] { return side->window.isExposed(); }))
                return done(fail(QStringLiteral("a window was not shown")));
            side->window.hide();
        }

        for (int tiles : tileCounts) {
            benchmark::RegisterBenchmark(("render_" + std::to_string(tiles)).c_str(),
                [tiles](benchmark::State& state) { runInTurn(state, tiles); })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
        }
        return done(benchratio::run(argc, argv, ratios));
    });
}
