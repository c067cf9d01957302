// 500 interactive ListItemTwoLines in a ListItemColumn against 500 Basic ItemDelegates showing the
// same two texts in a Column, in the client's mode (QML_DISABLE_DISK_CACHE=1: every document
// compiled from its text). Goal: at most 6x the baseline. The same pair with the engine's
// compiled units runs in a child process (the engine takes the mode once per process) and its
// ratio is printed after the report, for information.

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qmltypes/register_all_types.h"
#include "ratio_reporter.h"
#include "registration/register_quintel_types.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)

namespace {

const char* const listItems = R"(
import QtQuick
import Quintel
ListItemColumn {
    width: 400
    Repeater {
        model: 500
        ListItemTwoLine { interactive: true; text: "Participant " + index; description: "In the lobby" }
    }
})";

const char* const delegates = R"(
import QtQuick
import QtQuick.Controls.Basic
Column {
    width: 400
    Repeater {
        model: 500
        ItemDelegate {
            width: 400
            contentItem: Column {
                Text { text: "Participant " + index }
                Text { text: "In the lobby" }
            }
        }
    }
})";

const char* const compiledModeVariable = "KORVANTA_QML_BENCH_COMPILED_UNITS";

bool compiledUnits()
{
    return !qEnvironmentVariableIsEmpty(compiledModeVariable);
}

QQmlEngine* engine()
{
    static std::unique_ptr<QQmlEngine> instance;
    if (!instance) {
        instance = std::make_unique<QQmlEngine>();
        instance->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return instance.get();
}

void createAll(benchmark::State& state, const char* document)
{
    QQmlEngine* qml = engine();
    for (auto _ : state) {
        // A fresh component each time, so the documents are compiled as a first use compiles them.
        qml->clearComponentCache();
        QQmlComponent component(qml);
        component.setData(document, QUrl::fromLocalFile(QStringLiteral("/bench/bench.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(object.get());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}

void BM_ListItemTwoLine(benchmark::State& state)
{
    createAll(state, listItems);
}
void BM_ListItemTwoLine_baseline(benchmark::State& state)
{
    createAll(state, delegates);
}

BENCHMARK(BM_ListItemTwoLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListItemTwoLine_baseline)->Unit(benchmark::kMillisecond);

// The ratio line of the same pair with compiled units, from a child run of this program.
void printCompiledUnitsRatio(const char* program)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QML_DISABLE_DISK_CACHE"));
    environment.insert(QString::fromLatin1(compiledModeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QString::fromLocal8Bit(program), { QStringLiteral("--benchmark_format=console") });
    if (!child.waitForFinished(600000)) {
        std::printf("ratio with compiled units: not measured\n");
        return;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("ratio "))
            std::printf("%s\n", line.constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The client's mode unless this is the child run with compiled units.
    if (!compiledUnits())
        qputenv("QML_DISABLE_DISK_CACHE", "1");
    QApplication app(argc, argv);
    libvexo::registerAllTypes();
    registerQuintelTypes();
    const bool withCompiledUnits = compiledUnits();
    const int result = benchratio::run(argc, argv, [withCompiledUnits](const benchratio::Times& times) {
        const double ratio = benchratio::quotient(
            times.seconds("BM_ListItemTwoLine"), times.seconds("BM_ListItemTwoLine_baseline"));
        const std::string name = "BM_ListItemTwoLine / BM_ListItemTwoLine_baseline";
        return std::vector<benchratio::Ratio> { withCompiledUnits
                ? benchratio::reported(name, ratio, "with compiled units, for information")
                : benchratio::atMost(name, ratio, 6.0, "client mode, compiled from text") };
    });
    if (!withCompiledUnits && result == 0)
        printCompiledUnitsRatio(argv[0]);
    return result;
}
