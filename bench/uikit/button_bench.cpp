// The kit's Button against the component library's push button (Quintel.Controls) and against a
// bare Rectangle with a Text and a MouseArea, 200 at a time, each document compiled once before
// the measured runs:
// - create: 200 buttons cycling through the colour schemes, shapes and heights the client uses
//   (base, accent, warning, danger; text buttons of every token height, chips, round and custom
//   buttons), with a label each. The library's and the bare buttons get the same heights and
//   labels. Goal: the kit at most 1.5x the library's.
// - update: the 200 buttons created once, then every button moves on to the next scheme, shape and
//   height and turns enabled or disabled, 20 times per iteration. The library's and the bare ones
//   change their heights and enabled flags alike. Reported only: the kit's buttons do more on such
//   a change (their colours, radius and label weight follow), the library's keep their look.
// CPU time, no window.
//
//   build/bench/uikit/button_bench --benchmark_repetitions=3

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "qml_test_app.h"
#include "ratio_reporter.h"

namespace {

constexpr int count = 200;
constexpr int updatesPerIteration = 20;

// The variants, each a scheme (ComponentStyle.ButtonType), a shape (ComponentStyle.ButtonShape) and
// a height; a delegate takes variant (index + phase) mod their number.
const char* variants = R"(
    readonly property var variants: [
        { type: ComponentStyle.ButtonType.Base, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonLarge },
        { type: ComponentStyle.ButtonType.Accent, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonMedium },
        { type: ComponentStyle.ButtonType.Base, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonSmall },
        { type: ComponentStyle.ButtonType.Warning, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonXLarge },
        { type: ComponentStyle.ButtonType.Accent, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonXxLarge },
        { type: ComponentStyle.ButtonType.Danger, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonXxxLarge },
        { type: ComponentStyle.ButtonType.Base, shape: ComponentStyle.ButtonShape.Chip, height: DesignTokens.sizeHeightChipMedium },
        { type: ComponentStyle.ButtonType.Accent, shape: ComponentStyle.ButtonShape.Chip, height: DesignTokens.sizeHeightChipSmall },
        { type: ComponentStyle.ButtonType.Danger, shape: ComponentStyle.ButtonShape.Base, height: DesignTokens.sizeHeightButtonXSmall },
        { type: ComponentStyle.ButtonType.Accent, shape: ComponentStyle.ButtonShape.Custom, height: DesignTokens.sizeHeightButtonXLarge }
    ]
)";

QString document(const char* imports, const char* delegate)
{
    return QStringLiteral(R"(
import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
%1
Column {
    id: root
    width: 400
    property int phase: 0
    %2
    Repeater {
        model: %3
        %4
    }
}
)")
        .arg(QLatin1String(imports))
        .arg(QLatin1String(variants))
        .arg(count)
        .arg(QLatin1String(delegate));
}

// The delegates: `v` is the button's variant in the current phase.
const char* kitDelegate = R"(
        Button {
            readonly property var v: root.variants[(index + root.phase) % root.variants.length]
            type: v.type
            shape: v.shape
            height: v.height
            enabled: (index + root.phase) % 3 !== 0
            text: "Participant " + index
        })";
const char* libraryDelegate = R"(
        QC.Button {
            readonly property var v: root.variants[(index + root.phase) % root.variants.length]
            height: v.height
            enabled: (index + root.phase) % 3 !== 0
            text: "Participant " + index
        })";
const char* bareDelegate = R"(
        Rectangle {
            readonly property var v: root.variants[(index + root.phase) % root.variants.length]
            width: label.implicitWidth + 32
            height: v.height
            radius: height / 2
            enabled: (index + root.phase) % 3 !== 0
            color: mouse.pressed ? "#444" : mouse.containsMouse ? "#666" : enabled ? "#555" : "#999"
            Text {
                id: label
                anchors.centerIn: parent
                text: "Participant " + index
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
            }
        })";

QQmlEngine* runEngine = nullptr;

std::unique_ptr<QQmlComponent> compile(benchmark::State& state, const QString& text, const char* name)
{
    auto component = std::make_unique<QQmlComponent>(runEngine);
    component->setData(text.toUtf8(), QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    if (component->isError()) {
        state.SkipWithError(component->errorString().toStdString().c_str());
        return nullptr;
    }
    return component;
}

std::unique_ptr<QObject> make(benchmark::State& state, QQmlComponent& component)
{
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        state.SkipWithError(component.errorString().toStdString().c_str());
    return object;
}

void destroy(std::unique_ptr<QObject>& object)
{
    object.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void createAll(benchmark::State& state, const QString& text, const char* name)
{
    auto component = compile(state, text, name);
    if (!component)
        return;
    for (auto _ : state) {
        auto object = make(state, *component);
        if (!object)
            return;
        benchmark::DoNotOptimize(object.get());
        state.PauseTiming();
        destroy(object);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void updateAll(benchmark::State& state, const QString& text, const char* name)
{
    auto component = compile(state, text, name);
    if (!component)
        return;
    auto object = make(state, *component);
    if (!object)
        return;
    int phase = 0;
    for (auto _ : state) {
        for (int i = 0; i < updatesPerIteration; ++i)
            object->setProperty("phase", ++phase);
        benchmark::DoNotOptimize(object.get());
    }
    destroy(object);
    state.SetItemsProcessed(state.iterations() * updatesPerIteration * count);
}

const char* kitImports = "";
const char* libraryImports = "import Quintel.Controls as QC";

void BM_ButtonCreate(benchmark::State& state)
{
    createAll(state, document(kitImports, kitDelegate), "kit_create");
}
void BM_ButtonCreate_library(benchmark::State& state)
{
    createAll(state, document(libraryImports, libraryDelegate), "library_create");
}
void BM_ButtonCreate_bare(benchmark::State& state)
{
    createAll(state, document(kitImports, bareDelegate), "bare_create");
}
void BM_ButtonUpdate(benchmark::State& state)
{
    updateAll(state, document(kitImports, kitDelegate), "kit_update");
}
void BM_ButtonUpdate_library(benchmark::State& state)
{
    updateAll(state, document(libraryImports, libraryDelegate), "library_update");
}
void BM_ButtonUpdate_bare(benchmark::State& state)
{
    updateAll(state, document(kitImports, bareDelegate), "bare_update");
}

BENCHMARK(BM_ButtonCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonCreate_library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonCreate_bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonUpdate_library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonUpdate_bare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qmltest::withApp(argv[0], "button_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        benchratio::Options options;
        options.clock = benchratio::Clock::Cpu;
        const int result = benchratio::run(argc, argv,
            [](const benchratio::Times& times) {
                return std::vector<benchratio::Ratio> {
                    benchratio::atMost("BM_ButtonCreate / BM_ButtonCreate_library",
                        benchratio::quotient(times.seconds("BM_ButtonCreate"), times.seconds("BM_ButtonCreate_library")),
                        1.5),
                    benchratio::reported("BM_ButtonCreate / BM_ButtonCreate_bare",
                        benchratio::quotient(times.seconds("BM_ButtonCreate"), times.seconds("BM_ButtonCreate_bare"))),
                    benchratio::reported("BM_ButtonCreate_library / BM_ButtonCreate_bare",
                        benchratio::quotient(
                            times.seconds("BM_ButtonCreate_library"), times.seconds("BM_ButtonCreate_bare"))),
                    benchratio::reported("BM_ButtonUpdate / BM_ButtonUpdate_library",
                        benchratio::quotient(times.seconds("BM_ButtonUpdate"), times.seconds("BM_ButtonUpdate_library"))),
                    benchratio::reported("BM_ButtonUpdate / BM_ButtonUpdate_bare",
                        benchratio::quotient(times.seconds("BM_ButtonUpdate"), times.seconds("BM_ButtonUpdate_bare"))),
                };
            },
            options);
        runEngine = nullptr;
        return result;
    });
}
