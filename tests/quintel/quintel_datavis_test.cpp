// GraphData's sample window and statistics, and LineGraph's node tree.

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graph_data.h"
#include "line_graph.h"

namespace {

// Checks the data side and the drawing side of the graph separately. The GraphData tests feed in
// values and read back the sliding window, the statistics and the signals; all but the first stop
// the timer, so the samples are exactly those the test adds. The LineGraph tests build the scene
// graph nodes directly, without a window, and read positions and colours from them, with the
// background as the first node and the lines after it.
TEST(GraphDataTest, NewWindowHoldsZerosAndATickAppendsTheInput)
{
    GraphData data;
    EXPECT_EQ(data.dataset(), QList<float>(600, 0.0f));
    EXPECT_TRUE(data.isTimerRunningForTesting());
    data.setProperty("inputValue", 5.0f);
    // With the timer running, setting the input adds no sample by itself; update() does. One 5
    // pushes out one zero and leaves 599, where a sample from both calls would leave 598.
    data.update();
    const QList<float> samples = data.dataset();
    ASSERT_EQ(samples.size(), 600);
    EXPECT_EQ(samples.last(), 5.0f);
    EXPECT_EQ(samples.count(0.0f), 599);
}

TEST(GraphDataTest, BufferSizeRefillsAndSlides)
{
    GraphData data;
    // Interval 0 stops the timer, and from then on each setInputValue appends a sample directly.
    data.setForcedUpdateInterval(0);
    EXPECT_FALSE(data.isTimerRunningForTesting());
    QList<QByteArray> order;
    QObject::connect(&data, &GraphData::bufferSizeChanged, [&order] { order.append("size"); });
    QObject::connect(&data, &GraphData::datasetUpdated, [&order] { order.append("data"); });
    data.setBufferSize(3);
    // The order matters to listeners: the new size is announced before the refilled data.
    EXPECT_EQ(order, (QList<QByteArray> { "size", "data" }));
    EXPECT_EQ(data.dataset(), (QList<float> { 0, 0, 0 }));
    for (float v : { 1.0f, 2.0f, 3.0f, 4.0f }) {
        data.setInputValue(v);
    }
    // 1, 2 and 3 push out the three zeros, then 4 pushes out the 1.
    EXPECT_EQ(data.dataset(), (QList<float> { 2, 3, 4 }));

    data.setBufferSize(-5);
    EXPECT_EQ(data.bufferSize(), 0);
    // A negative size becomes 0, and a window of size 0 must stay empty when a value comes in.
    data.setInputValue(7);
    EXPECT_TRUE(data.dataset().isEmpty());
}

TEST(GraphDataTest, UpdatesDisabledAddNothingButStillSignal)
{
    GraphData data;
    data.setForcedUpdateInterval(0);
    data.setBufferSize(3);
    data.setUpdatesEnabled(false);
    QSignalSpy input(&data, &GraphData::inputValueChanged);
    data.setInputValue(9);
    data.setInputValue(9);
    // Setting the same value again signals again, unlike the setters of LineGraph.
    EXPECT_EQ(input.size(), 2);
    EXPECT_EQ(data.dataset(), (QList<float> { 0, 0, 0 }));
}

TEST(GraphDataTest, StatisticsIgnoreZeros)
{
    GraphData data;
    data.setForcedUpdateInterval(0);
    data.setBufferSize(4);
    data.setEnableStatistics(true);
    QSignalSpy statistics(&data, &GraphData::statisticsChanged);
    data.setInputValue(0);
    // A window of nothing but zeros leaves no values to average, and the result is 0.
    EXPECT_EQ(data.average(), 0.0f);
    data.setInputValue(0);
    data.setInputValue(2);
    data.setInputValue(4);
    // The window is 0, 0, 2, 4. Without the zeros the average is 6 / 2 = 3, with them it would be
    // 1.5, and the minimum would be 0.
    EXPECT_EQ(data.average(), 3.0f);
    EXPECT_EQ(data.max(), 4.0f);
    EXPECT_EQ(data.min(), 2.0f);
    EXPECT_EQ(data.statistics(), QStringLiteral("VAL: 4.00, AVG: 3.00, MAX: 4.00, MIN: 2.00"));
    // One signal per input, even for the zeros that left the figures as they were.
    EXPECT_EQ(statistics.size(), 4);
}

// The geometry nodes of a tree, in order.
std::vector<QSGGeometryNode*> nodesOf(QSGNode* root)
{
    std::vector<QSGGeometryNode*> nodes;
    for (QSGNode* child = root->firstChild(); child != nullptr; child = child->nextSibling()) {
        // The cast is unchecked and holds only while every child of the root is a geometry node.
        nodes.push_back(static_cast<QSGGeometryNode*>(child));
    }
    return nodes;
}

QColor colorOf(QSGGeometryNode* node)
{
    return static_cast<QSGFlatColorMaterial*>(node->material())->color();
}

// With rows and columns at 0 there is no grid node, so a test finds its first line at index 1.
class LineGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.setSize(QSizeF(220, 120));
        graph.setNumColumns(0);
        graph.setNumRows(0);
    }

    std::unique_ptr<QSGNode> build()
    {
        // The caller owns the tree, and the pointers from nodesOf are valid only as long as this
        // root lives.
        std::unique_ptr<QSGNode> root(graph.buildNodeTree(nullptr));
        return root;
    }

    LineGraph graph;
};

TEST_F(LineGraphTest, ValuesMapOntoTheInnerRows)
{
    graph.setDatasets({ QVariant::fromValue(QVariantList { 0, 100, 50 }) });
    graph.setDataColors({ QColor(Qt::red) });
    auto root = build();
    const auto nodes = nodesOf(root.get());
    ASSERT_EQ(nodes.size(), 2u) << "background and one data line";
    const QSGGeometry* line = nodes[1]->geometry();
    ASSERT_EQ(line->vertexCount(), 3);
    EXPECT_EQ(line->drawingMode(), QSGGeometry::DrawLineStrip);
    const QSGGeometry::Point2D* v = line->vertexDataAsPoint2D();
    // The inner area is 100 high and starts at 10, so over the range 0 to 100 y is 110 - value: 50
    // gives 60. Three points across 200 pixels are 100 apart, from 10 to 210.
    EXPECT_FLOAT_EQ(v[0].y, 110);
    EXPECT_FLOAT_EQ(v[1].y, 10);
    EXPECT_FLOAT_EQ(v[2].y, 60);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[2].x, 210);
    EXPECT_EQ(colorOf(nodes[1]), QColor(Qt::red));
    EXPECT_EQ(colorOf(nodes[0]), QColor(Qt::black));
}

TEST_F(LineGraphTest, EqualRangePutsEverythingAtTheTop)
{
    graph.setMin(5);
    graph.setMax(5);
    graph.setThresholds({ 3 });
    graph.setDatasets({ QVariant::fromValue(QVariantList { 1, 7 }) });
    auto root = build();
    const auto nodes = nodesOf(root.get());
    ASSERT_EQ(nodes.size(), 3u);
    // Covers both the threshold and the data line. A range of 5 to 5 has no height to divide by,
    // and y is 0, above the inner area that starts at 10.
    for (int i = 1; i < 3; ++i) {
        const QSGGeometry* g = nodes[i]->geometry();
        for (int k = 0; k < g->vertexCount(); ++k) {
            EXPECT_FLOAT_EQ(g->vertexDataAsPoint2D()[k].y, 0);
        }
    }
    EXPECT_EQ(colorOf(nodes[1]), QColor(QStringLiteral("#333333")))
        << "a missing colour draws in the grid colour";
}

TEST_F(LineGraphTest, AutoScaleWidensToTheData)
{
    graph.setAutoScaleMax(true);
    graph.setDatasets({ QVariant::fromValue(QVariantList { 20, 150, QStringLiteral("not a number") }) });
    auto root = build();
    const auto nodes = nodesOf(root.get());
    ASSERT_EQ(nodes.size(), 2u);
    const QSGGeometry* line = nodes[1]->geometry();
    ASSERT_EQ(line->vertexCount(), 2) << "non-numbers are skipped";
    // The maximum rises from 100 to 150, so 150 now lands on the top of the inner area.
    EXPECT_FLOAT_EQ(line->vertexDataAsPoint2D()[1].y, 10);
}

TEST_F(LineGraphTest, GridLinesAndTheirCounts)
{
    graph.setNumRows(2);
    auto root = build();
    auto nodes = nodesOf(root.get());
    ASSERT_EQ(nodes.size(), 2u);
    const QSGGeometry* grid = nodes[1]->geometry();
    ASSERT_EQ(grid->vertexCount(), 4);
    EXPECT_EQ(grid->drawingMode(), QSGGeometry::DrawLines);
    EXPECT_FLOAT_EQ(grid->vertexDataAsPoint2D()[0].y, 10);
    // Each line takes two vertices, so index 2 starts the second one. The rows are 120 / 2 = 60
    // apart, from 10 to 70.
    EXPECT_FLOAT_EQ(grid->vertexDataAsPoint2D()[2].y, 70);

    graph.setNumRows(-3);
    graph.setNumColumns(-1);
    // release() hands the old tree over for reuse, so the pointers in `nodes` must not be used
    // after this call.
    std::unique_ptr<QSGNode> again(graph.buildNodeTree(root.release()));
    EXPECT_EQ(nodesOf(again.get()).size(), 1u) << "negative counts draw no grid; the old children are gone";
}

TEST_F(LineGraphTest, ShortFirstSetGivesAZeroStep)
{
    graph.setDatasets(
        { QVariant::fromValue(QVariantList { 5 }), QVariant::fromValue(QVariantList { 1, 2, 3 }) });
    auto root = build();
    const auto nodes = nodesOf(root.get());
    ASSERT_EQ(nodes.size(), 3u);
    const QSGGeometry* second = nodes[2]->geometry();
    for (int k = 0; k < second->vertexCount(); ++k) {
        // The first set fixes the horizontal step for all sets. Its single point spans no
        // interval, so the step is 0 and the three points of the second set share x = 10.
        EXPECT_FLOAT_EQ(second->vertexDataAsPoint2D()[k].x, 10);
    }
}

TEST_F(LineGraphTest, SettersSignalOnlyOnChange)
{
    QSignalSpy datasets(&graph, &LineGraph::datasetsChanged);
    QSignalSpy color(&graph, &LineGraph::gridLineColorChanged);
    graph.setDatasets({ QVariant::fromValue(QVariantList { 1 }) });
    // An equal list in a new QVariant counts as unchanged, because the contents are compared.
    graph.setDatasets({ QVariant::fromValue(QVariantList { 1 }) });
    // This is already the default grid colour, so no signal follows.
    graph.setGridLineColor(QColor(QStringLiteral("#333333")));
    EXPECT_EQ(datasets.size(), 1);
    EXPECT_EQ(color.size(), 0);
}

} // namespace
