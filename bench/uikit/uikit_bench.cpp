// 200 kit Buttons and 200 kit ListItemSingleLines created against 200 of the component library's
// Button (Quintel.Controls) and ListItemSingleLine with the same texts, each document compiled once before the
// measured creations. Goal: at most 2x the library's (the "_baseline" rows of the same run).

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

QQmlEngine* engine()
{
    return runEngine;
}

void createAll(benchmark::State& state, const QString& text, const char* name)
{
    QQmlComponent component(engine());
    component.setData(text.toUtf8(), QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(object.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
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

BENCHMARK(BM_Button)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Button_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListItemSingleLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListItemSingleLine_baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qmltest::withApp(argv[0], "uikit_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        const int result = benchratio::run(argc, argv, [](const benchratio::Times& times) {
            std::vector<benchratio::Ratio> ratios;
            for (const char* name : { "BM_Button", "BM_ListItemSingleLine" }) {
                const std::string baseline = std::string(name) + "_baseline";
                ratios.push_back(benchratio::atMost(std::string(name) + " / " + baseline,
                    benchratio::quotient(times.seconds(name), times.seconds(baseline)), 2.0));
            }
            return ratios;
        });
        runEngine = nullptr;
        return result;
    });
}
