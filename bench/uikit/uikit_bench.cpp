// The kit against the component library (Quintel.Controls, Quintel) and bare Qt Quick, under the
// application object, each document compiled once before the measured runs; CPU time, no window:
// - 200 kit Buttons and 200 kit ListItemSingleLines created against 200 of the library's Button
//   and ListItemSingleLine with the same texts. Goal: at most 2x the library's (the "_baseline"
//   rows of the same run).
// - create: 200 buttons cycling through the colour schemes, shapes and heights the client uses
//   (base, accent, warning, danger; text buttons of every token height, chips, round and custom
//   buttons), with a label each, against the library's buttons and a bare Rectangle with a Text
//   and a MouseArea of the same heights and labels. Reported.
// - update: those 200 buttons created once, then every button moves on to the next scheme, shape
//   and height and turns enabled or disabled, 20 times per iteration; the library's and the bare
//   ones change their heights and enabled flags alike. Reported: the kit's buttons do more on such
//   a change (their colours, radius and label weight follow), the library's keep their look.
//
//   sh tools/with-session-bus.sh build/ci/bin/uikit_bench --benchmark_repetitions=3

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

QString document(const char* module, const char* type, const char* textProperty)
{
    return QStringLiteral(R"(
import QtQuick
import %1
Column {
    width: 400
    Repeater {
        model: %2
        %3 { width: 400; %4: "Participant " + index }
    }
})")
        .arg(QLatin1String(module))
        .arg(count)
        .arg(QLatin1String(type))
        .arg(QLatin1String(textProperty));
}

// One engine for the run, made after the application object (the first engine to reach its
// singleton gets it) and deleted before it.
QQmlEngine* runEngine = nullptr;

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

QString variantsDocument(const char* imports, const char* delegate)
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

void BM_Button(benchmark::State& state)
{
    createAll(state, document("Korvanta.UIKit", "Button", "text"), "kit_button");
}
void BM_Button_baseline(benchmark::State& state)
{
    createAll(state, document("Quintel.Controls", "Button", "text"), "library_button");
}
void BM_ListItemSingleLine(benchmark::State& state)
{
    createAll(state, document("Korvanta.UIKit", "ListItemSingleLine", "text"), "kit_list_item");
}
void BM_ListItemSingleLine_baseline(benchmark::State& state)
{
    createAll(state, document("Quintel", "ListItemSingleLine", "text"), "library_list_item");
}

const char* kitImports = "";
const char* libraryImports = "import Quintel.Controls as QC";

void BM_ButtonCreate(benchmark::State& state)
{
    createAll(state, variantsDocument(kitImports, kitDelegate), "kit_create");
}
void BM_ButtonCreate_library(benchmark::State& state)
{
    createAll(state, variantsDocument(libraryImports, libraryDelegate), "library_create");
}
void BM_ButtonCreate_bare(benchmark::State& state)
{
    createAll(state, variantsDocument(kitImports, bareDelegate), "bare_create");
}
void BM_ButtonUpdate(benchmark::State& state)
{
    updateAll(state, variantsDocument(kitImports, kitDelegate), "kit_update");
}
void BM_ButtonUpdate_library(benchmark::State& state)
{
    updateAll(state, variantsDocument(libraryImports, libraryDelegate), "library_update");
}
void BM_ButtonUpdate_bare(benchmark::State& state)
{
    updateAll(state, variantsDocument(kitImports, bareDelegate), "bare_update");
}

BENCHMARK(BM_Button)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Button_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListItemSingleLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListItemSingleLine_baseline)->Unit(benchmark::kMillisecond);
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
    return qmltest::withApp(argv[0], "uikit_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        benchratio::Options options;
        options.clock = benchratio::Clock::Cpu;
        const int result = benchratio::run(argc, argv,
            [](const benchratio::Times& times) {
                std::vector<benchratio::Ratio> ratios;
                for (const char* name : { "BM_Button", "BM_ListItemSingleLine" }) {
                    const std::string baseline = std::string(name) + "_baseline";
                    ratios.push_back(benchratio::atMost(std::string(name) + " / " + baseline,
                        benchratio::quotient(times.seconds(name), times.seconds(baseline)), 2.0));
                }
                // The variants' pairs: each kit case against the library's and the bare one.
                for (const char* name : { "BM_ButtonCreate", "BM_ButtonUpdate" }) {
                    for (const char* side : { "_library", "_bare" }) {
                        const std::string other = std::string(name) + side;
                        ratios.push_back(benchratio::reported(std::string(name) + " / " + other,
                            benchratio::quotient(times.seconds(name), times.seconds(other))));
                    }
                }
                ratios.push_back(benchratio::reported("BM_ButtonCreate_library / BM_ButtonCreate_bare",
                    benchratio::quotient(times.seconds("BM_ButtonCreate_library"), times.seconds("BM_ButtonCreate_bare"))));
                return ratios;
            },
            options);
        runEngine = nullptr;
        return result;
    });
}
