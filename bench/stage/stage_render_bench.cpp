// Drawing the stage's face tiles: N tiles (UserVideoElement of the self user) showing the test
// source's 640x360 frames at 30 fps, against N bare VideoOutputs fed by VideoOutputAdapter from
// the same source, each side on the rectangles of the gallery's grid for N users at 1600x900.
// Measured is the render thread's time per frame, from the start of the scene graph's sync to the
// end of its rendering (the buffer swap is left out: it is the same on both sides), for N = 1, 4,
// 9, 25 and 49. The program starts an Xvfb of its own and draws with OpenGL through Mesa on the
// threaded render loop. The time of a run is the mean frame; the ratios compare the 50th and 95th
// percentiles of all frames of each side.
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
constexpr int framesPerIteration = 30;
// How long a side may take to show its first pictures, or to draw the frames of one iteration,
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
    text += stagebench::tokenProperties();
    text += "}\n";
    return text;
}

QQmlEngine* runEngine = nullptr;
QQuickWindow* runWindow = nullptr;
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
FrameClock frameClock;

// Every frame of each side and tile count over the whole run, by "<N>/<side>".
std::map<std::string, std::vector<double>> allFrames;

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

void runSide(benchmark::State& state, int tiles, bool faces)
{
    QQmlComponent component(runEngine);
    component.setData(document(faces),
        QUrl::fromLocalFile(
            QStringLiteral("/bench/%1.qml").arg(faces ? QLatin1String("faces") : QLatin1String("outputs"))));
    QVariantList places;
    for (const GridItemRect& r : stagebench::gridRects(tokens, stageSize, 0, tiles))
        places.append(QVariantMap { { QStringLiteral("x"), r.x }, { QStringLiteral("y"), r.y },
            { QStringLiteral("width"), r.width }, { QStringLiteral("height"), r.height } });
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({ { QStringLiteral("places"), places },
            { QStringLiteral("radius"), stagebench::gridRadius(tokens, tiles) } }));
    auto* root = qobject_cast<QQuickItem*>(object.get());
    if (!root) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    root->setSize(stageSize);
    root->setParentItem(runWindow->contentItem());
    if (!spinUntil([&] { return showingPictures(root) == tiles; })) {
        const std::string message = std::to_string(showingPictures(root)) + " of " + std::to_string(tiles)
            + " places show the source's pictures" + firstTileState(root);
        state.SkipWithError(message.c_str());
        return;
    }
    // The tiles fade their pictures in: the first second is not measured.
    frameClock.take();
    if (!spinUntil([] { return frameClock.count() >= std::size_t(framesPerIteration); })) {
        state.SkipWithError("no frames were drawn");
        return;
    }
    std::vector<double>& kept = allFrames[std::to_string(tiles) + "/" + (faces ? "faces" : "outputs")];
    for (auto _ : state) {
        frameClock.take();
        if (!spinUntil([] { return frameClock.count() >= std::size_t(framesPerIteration); })) {
            state.SkipWithError("no frames were drawn");
            break;
        }
        const std::vector<double> frames = frameClock.take();
        double sum = 0;
        for (double f : frames)
            sum += f;
        state.SetIterationTime(sum / static_cast<double>(frames.size()));
        kept.insert(kept.end(), frames.begin(), frames.end());
    }
    root->setParentItem(nullptr);
    object.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

std::vector<benchratio::Ratio> ratios(const benchratio::Times&)
{
    std::vector<benchratio::Ratio> result;
    for (int tiles : tileCounts) {
        const std::string n = std::to_string(tiles);
        const std::vector<double>& faces = allFrames[n + "/faces"];
        const std::vector<double>& outputs = allFrames[n + "/outputs"];
        for (const auto& [label, p, bound] :
            { std::tuple<const char*, double, double> { "p50", 0.50, 1.5 }, { "p95", 0.95, 2.0 } }) {
            const double value = benchratio::quotient(percentile(faces, p), percentile(outputs, p));
            const std::string name = "render_" + n + " " + label + " faces / outputs";
            const std::string note
                = std::string(frameClock.guiThreadFrames() > 0 ? "GUI-thread" : "render-thread")
                + " time per frame, " + std::to_string(faces.size()) + " and "
                + std::to_string(outputs.size()) + " frames";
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
        QQuickWindow window;
        window.resize(stageSize);
        frameClock.attach(&window);
        runWindow = &window;
        const auto done = [&](int result) {
            runWindow = nullptr;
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
        window.show();
        if (!spinUntil([&] { return window.isExposed(); }))
            return done(fail(QStringLiteral("the window was not shown")));

        for (int tiles : tileCounts) {
            for (bool faces : { true, false }) {
                benchmark::RegisterBenchmark(
                    ("render_" + std::to_string(tiles) + "/" + (faces ? "faces" : "outputs")).c_str(),
                    [tiles, faces](benchmark::State& state) { runSide(state, tiles, faces); })
                    ->UseManualTime()
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        return done(benchratio::run(argc, argv, ratios));
    });
}
