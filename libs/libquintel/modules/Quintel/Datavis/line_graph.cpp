/*
 * Turns the item's properties into a scene-graph tree. The setters store a value and announce it,
 * and a scheduled repaint leads to updatePaintNode(), which hands over to buildNodeTree(). That
 * function keeps the root node but rebuilds its children each time: it reads the data sets,
 * settles the value range, then appends background, grid, thresholds and data lines in that order.
 * The range must be settled before any threshold or data line is built, because both are placed by
 * the same mapping from value to height.
 */
#include "line_graph.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGNode>

#include <algorithm>

namespace {

// Takes ownership of `geometry`: the two ownership flags make the node delete its geometry and
// material with itself, so deleting a child node is all the cleanup a rebuild needs.
QSGGeometryNode* makeNode(QSGGeometry* geometry, const QColor& color)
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

// A value that does not convert gives 0 and sets `ok` to false. Text that holds a number, such as
// "2.5", converts.
float toFloat(const QVariant& value, bool* ok)
{
    return value.toFloat(ok);
}

// One data set: its numeric elements in order, the number of all its elements, and whether
// some element was not a number (it counts as 0 for the automatic range).
struct DataSet {
    QList<float> numbers;
    qsizetype elements = 0;
    bool hasNonNumbers = false;
};

// Elements that are not numbers are dropped from `numbers` but still counted: [1, "x", 3] gives
// numbers [1, 3], elements 3 and hasNonNumbers true. The element count later sets the horizontal
// step, the numbers become the points.
DataSet readDataSet(const QVariant& set)
{
    DataSet result;
    // GraphData's float lists (and plain number lists) are read without a variant per sample.
    if (set.metaType() == QMetaType::fromType<QList<float>>()) {
        result.numbers = set.value<QList<float>>();
        result.elements = result.numbers.size();
        return result;
    }
    if (set.metaType() == QMetaType::fromType<QList<double>>()) {
        const QList<double> values = set.value<QList<double>>();
        result.numbers.reserve(values.size());
        for (double v : values) {
            result.numbers.append(static_cast<float>(v));
        }
        result.elements = values.size();
        return result;
    }
    const QVariantList values = set.toList();
    result.elements = values.size();
    result.numbers.reserve(values.size());
    for (const QVariant& value : values) {
        bool ok = false;
        const float v = toFloat(value, &ok);
        if (ok) {
            result.numbers.append(v);
        } else {
            result.hasNonNumbers = true;
        }
    }
    return result;
}

} // namespace

LineGraph::LineGraph(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph would not call updatePaintNode() for the item.
    setFlag(QQuickItem::ItemHasContents);
    // setDatasets() has no update() call of its own; this connection schedules its repaint.
    connect(this, &LineGraph::datasetsChanged, this, &QQuickItem::update);
}

void LineGraph::setDatasets(const QVariantList& value)
{
    if (value != _datasets) {
        _datasets = value;
        emit datasetsChanged();
    }
}

void LineGraph::setThresholds(const QVariantList& value)
{
    if (value != _thresholds) {
        _thresholds = value;
        emit thresholdsChanged();
    }
}

void LineGraph::setMin(float value)
{
    // The comparison keeps an unchanged value from causing signals and repaints. update() only
    // schedules a repaint, so several property changes before the next frame share one rebuild.
    if (value != _min) {
        _min = value;
        emit minChanged();
        update();
    }
}

void LineGraph::setMax(float value)
{
    if (value != _max) {
        _max = value;
        emit maxChanged();
        update();
    }
}

void LineGraph::setAutoScaleMax(bool value)
{
    if (value != _autoScaleMax) {
        _autoScaleMax = value;
        emit autoScaleMaxChanged();
        update();
    }
}

void LineGraph::setNumColumns(int value)
{
    if (value != _numColumns) {
        _numColumns = value;
        emit numColumnsChanged();
        update();
    }
}

void LineGraph::setNumRows(int value)
{
    if (value != _numRows) {
        _numRows = value;
        emit numRowsChanged();
        update();
    }
}

void LineGraph::setDataColors(const QVariantList& value)
{
    if (value != _dataColors) {
        _dataColors = value;
        emit dataColorsChanged();
        update();
    }
}

void LineGraph::setThresholdColors(const QVariantList& value)
{
    if (value != _thresholdColors) {
        _thresholdColors = value;
        emit thresholdColorsChanged();
        update();
    }
}

void LineGraph::setGridLineColor(const QColor& value)
{
    if (value != _gridLineColor) {
        _gridLineColor = value;
        emit gridLineColorChanged();
        update();
    }
}

void LineGraph::setBackgroundColor(const QColor& value)
{
    if (value != _backgroundColor) {
        _backgroundColor = value;
        emit backgroundColorChanged();
        update();
    }
}

void LineGraph::setPadding(float value)
{
    if (value != _padding) {
        _padding = value;
        emit paddingChanged();
        update();
    }
}

// `index` must not be negative; the callers pass loop counters that start at 0. An entry that does
// not convert to a valid colour falls back in the same way as a missing one.
QColor LineGraph::colorAt(const QVariantList& colors, qsizetype index) const
{
    // A missing colour entry draws in the grid colour.
    if (index >= colors.size()) {
        return _gridLineColor;
    }
    const QColor color = colors[index].value<QColor>();
    return color.isValid() ? color : _gridLineColor;
}

// With the threaded render loop this runs on the render thread while the GUI thread is blocked,
// which is why the item's members can be read here without a lock.
QSGNode* LineGraph::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    return buildNodeTree(oldNode);
}

QSGNode* LineGraph::buildNodeTree(QSGNode* oldNode)
{
    QSGNode* root = oldNode;
    if (root != nullptr) {
        // A deleted node leaves its parent; it frees its own geometry and material.
        while (QSGNode* child = root->firstChild()) {
            delete child;
        }
    } else {
        root = new QSGNode;
    }
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const float p = _padding;

    QList<DataSet> sets;
    sets.reserve(_datasets.size());
    for (const QVariant& set : _datasets) {
        sets.append(readDataSet(set));
    }

    // Automatic scaling starts from the set limits and can only widen them: with 0 to 100, samples
    // from 20 to 40 leave the range as it is, while samples -5 and 120 make it -5 to 120.
    // Thresholds do not take part.
    float rangeMin = _min;
    float rangeMax = _max;
    if (_autoScaleMax) {
        for (const DataSet& set : sets) {
            for (float v : set.numbers) {
                rangeMin = std::min(rangeMin, v);
                rangeMax = std::max(rangeMax, v);
            }
            if (set.hasNonNumbers) {
                rangeMin = std::min(rangeMin, 0.0f);
                rangeMax = std::max(rangeMax, 0.0f);
            }
        }
    }
    _effectiveMin = rangeMin;
    _effectiveMax = rangeMax;

    // Children are drawn in the order they are appended, so the background has to come first and
    // the data lines end up on top.
    auto* background = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
    QSGGeometry::updateRectGeometry(background, QRectF(0, 0, w, h));
    background->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    root->appendChildNode(makeNode(background, _backgroundColor));

    // Counts below 0 act as 0.
    const int columns = std::max(0, _numColumns);
    const int rows = std::max(0, _numRows);
    if (columns >= 1 || rows >= 1) {
        // Each line takes two vertices: 6 columns and 6 rows need 24, and the two loops below fill
        // exactly that many through `k`. A change to either loop must keep this count in step.
        auto* grid = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 2 * (columns + rows), 0,
            QSGGeometry::UnsignedShortType);
        grid->setDrawingMode(QSGGeometry::DrawLines);
        grid->setLineWidth(1);
        QSGGeometry::Point2D* v = grid->vertexDataAsPoint2D();
        int k = 0;
        for (int i = 0; i < columns; ++i) {
            const float x = p + (w / static_cast<float>(columns)) * static_cast<float>(i);
            v[k++].set(x, p);
            v[k++].set(x, h - p);
        }
        for (int i = 0; i < rows; ++i) {
            const float y = p + (h / static_cast<float>(rows)) * static_cast<float>(i);
            v[k++].set(p, y);
            v[k++].set(w - p, y);
        }
        root->appendChildNode(makeNode(grid, _gridLineColor));
    }

    const float bottom = h - p;
    const float span = rangeMax - rangeMin;
    // Maps rangeMin to the bottom padding edge and rangeMax to the top one, since y grows
    // downwards. With h = 120, p = 10 and a range of 0 to 100, the value 25 gives 110 - 0.25 * 100
    // = 85. A zero span would divide by zero, so every value then maps to y = 0.
    auto mapY = [&](float value) {
        return span == 0.0f ? 0.0f : bottom - (value - rangeMin) / span * (bottom - p);
    };

    for (qsizetype i = 0; i < _thresholds.size(); ++i) {
        bool ok = false;
        // An entry that is not a number is drawn as the threshold 0, because the failed conversion
        // yields 0.
        const float y = mapY(toFloat(_thresholds[i], &ok));
        auto* line = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 2);
        line->setDrawingMode(QSGGeometry::DrawLines);
        line->setLineWidth(1);
        line->vertexDataAsPoint2D()[0].set(p, y);
        line->vertexDataAsPoint2D()[1].set(w - p, y);
        root->appendChildNode(makeNode(line, colorAt(_thresholdColors, i)));
    }

    // All data sets share the step of the first one, so equal indexes line up. With w = 220, p =
    // 10 and 5 elements the step is 200 / 4 = 50, which puts the points at x = 10, 60, 110, 160
    // and 210.
    const qsizetype firstCount = sets.isEmpty() ? 0 : sets.first().elements;
    // A first data set of fewer than two elements gives no usable step: every point lies at x = P.
    const float step = firstCount >= 2 ? (w - 2 * p) / static_cast<float>(firstCount - 1) : 0.0f;
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const QList<float>& selected = sets[i].numbers;
        // A set without numbers draws nothing but still uses up its index, so the sets after it
        // keep their colours.
        if (selected.isEmpty()) {
            continue;
        }
        auto* strip
            = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), static_cast<int>(selected.size()));
        strip->setDrawingMode(QSGGeometry::DrawLineStrip);
        strip->setLineWidth(1);
        QSGGeometry::Point2D* v = strip->vertexDataAsPoint2D();
        for (qsizetype j = 0; j < selected.size(); ++j) {
            v[j].set(p + static_cast<float>(j) * step, mapY(selected[j]));
        }
        root->appendChildNode(makeNode(strip, colorAt(_dataColors, i)));
    }
    return root;
}
