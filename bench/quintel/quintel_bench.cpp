// LineGraph's node tree for four 600-sample GraphData sets (the voice-activity graph) against a
// baseline that builds the same nodes straight from float arrays, with the ratio printed at the
// end of the run. Goal: at most 2x the baseline.

#include <QGuiApplication>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graph_data.h"
#include "line_graph.h"
#include "ratio_reporter.h"

namespace {

// Times two ways of producing one scene-graph tree and sets them against each other. Both
// benchmarks draw the same sine data from sampleValues: the first loads it into GraphData and
// LineGraph once and then rebuilds from the previous root, while the second deletes and recreates
// the child nodes itself through flatNode. main finds pairs by the "_baseline" suffix, so the
// function names are part of the logic.
constexpr int setCount = 4;
constexpr int samples = 600;
constexpr float width = 600;
constexpr float height = 200;
constexpr float padding = 10;

// Values stay between 10 and 90, inside the 0 to 100 range that the baseline scales by. Set s runs
// 17 * s samples ahead, so set 1 at i = 0 equals set 0 at i = 17 and the four lines differ.
std::vector<std::vector<float>> sampleValues()
{
    std::vector<std::vector<float>> values(setCount, std::vector<float>(samples));
    for (int s = 0; s < setCount; ++s) {
        for (int i = 0; i < samples; ++i) {
            values[s][i] = 50.0f + 40.0f * std::sin(0.05f * static_cast<float>(i + 17 * s));
        }
    }
    return values;
}

void BM_LineGraphNodes(benchmark::State& state)
{
    const auto values = sampleValues();
    std::vector<std::unique_ptr<GraphData>> data;
    QVariantList datasets;
    for (const auto& set : values) {
        auto graphData = std::make_unique<GraphData>();
        graphData->setForcedUpdateInterval(0);
        for (float v : set) {
            graphData->setInputValue(v);
        }
        datasets.append(QVariant::fromValue(graphData->dataset()));
        // Moving the pointer leaves the GraphData at its address. The vector is declared before
        // the graph, so the four objects outlive it.
        data.push_back(std::move(graphData));
    }
    LineGraph graph;
    graph.setSize(QSizeF(width, height));
    graph.setPadding(padding);
    graph.setDatasets(datasets);
    graph.setDataColors({ QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow) });
    std::unique_ptr<QSGNode> root(graph.buildNodeTree(nullptr));
    // Six children are expected: background, grid and four lines. The check keeps an incomplete
    // tree from being timed.
    if (root->childCount() != 2 + setCount) {
        state.SkipWithError("the graph did not build one line per data set");
        return;
    }
    for (auto _ : state) {
        // Ownership is released before the call because the old root may come back as the result.
        // With root still holding it, reset would delete the very tree just returned.
        QSGNode* rebuilt = graph.buildNodeTree(root.release());
        root.reset(rebuilt);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * setCount * samples);
}
BENCHMARK(BM_LineGraphNodes);

// Takes ownership of the geometry: the two flags make the node's destructor delete geometry and
// material.
QSGGeometryNode* flatNode(QSGGeometry* geometry, const QColor& color)
{
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    auto* material = new QSGFlatColorMaterial;
    material->setColor(color);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// The same tree (background, 6 x 6 grid, four line strips) from plain float arrays.
void BM_LineGraphNodes_baseline(benchmark::State& state)
{
    const auto values = sampleValues();
    const QColor colors[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow };
    auto root = std::make_unique<QSGNode>();
    for (auto _ : state) {
        // Deleting a node also unlinks it from its parent, so firstChild moves on until it is
        // null. This teardown is part of the measured time.
        while (QSGNode* child = root->firstChild()) {
            delete child;
        }
        auto* background = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
        QSGGeometry::updateRectGeometry(background, QRectF(0, 0, width, height));
        background->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        root->appendChildNode(flatNode(background, Qt::black));
        // Six vertical and six horizontal lines with two vertices apiece make 24. Vertices 0 to 11
        // are the vertical lines, 12 to 23 the horizontal ones.
        auto* grid = new QSGGeometry(
            QSGGeometry::defaultAttributes_Point2D(), 24, 0, QSGGeometry::UnsignedShortType);
        grid->setDrawingMode(QSGGeometry::DrawLines);
        QSGGeometry::Point2D* g = grid->vertexDataAsPoint2D();
        for (int i = 0; i < 6; ++i) {
            const float x = padding + width / 6 * static_cast<float>(i);
            const float y = padding + height / 6 * static_cast<float>(i);
            g[2 * i].set(x, padding);
            g[2 * i + 1].set(x, height - padding);
            g[12 + 2 * i].set(padding, y);
            g[12 + 2 * i + 1].set(width - padding, y);
        }
        root->appendChildNode(flatNode(grid, QColor(0x33, 0x33, 0x33)));
        // 600 samples span 599 gaps: 580 / 599 is about 0.968, which puts the last sample at x =
        // 590.
        const float step = (width - 2 * padding) / static_cast<float>(samples - 1);
        const float bottom = height - padding;
        for (int s = 0; s < setCount; ++s) {
            auto* strip = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), samples);
            strip->setDrawingMode(QSGGeometry::DrawLineStrip);
            QSGGeometry::Point2D* v = strip->vertexDataAsPoint2D();
            for (int i = 0; i < samples; ++i) {
                // Y grows downwards, so the value is subtracted from the bottom: 50 gives 190 -
                // 0.5 * 180 = 100.
                v[i].set(padding + static_cast<float>(i) * step,
                    bottom - values[s][i] / 100.0f * (bottom - padding));
            }
            root->appendChildNode(flatNode(strip, colors[s]));
        }
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * setCount * samples);
}
BENCHMARK(BM_LineGraphNodes_baseline);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, whose constructor loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Each benchmark's time against its "_baseline" row.
    return benchratio::run(argc, argv, [](const benchratio::Times& times) {
        std::vector<benchratio::Ratio> ratios;
        // A baseline's own name gets the suffix twice, is not found and adds no ratio.
        for (const std::string& name : times.names()) {
            const std::string baseline = name + "_baseline";
            if (times.has(baseline)) {
                ratios.push_back(benchratio::atMost(name + " / " + baseline,
                    benchratio::quotient(times.seconds(name), times.seconds(baseline)), 2.0));
            }
        }
        return ratios;
    });
}
