/*
 * Declares the properties through which QML feeds and styles the graph. Data and colours travel as
 * variant lists, so QML arrays can be assigned directly, and colours are matched to data sets and
 * thresholds by position. The setters only change state on the item; the drawing nodes are created
 * later, when the scene graph asks for them, and no pointer to them is kept here. buildNodeTree()
 * is public and returns the root, so the tree can also be built without a render pass.
 */
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The forward declaration is enough here, as the header uses the type only through pointers.
class QSGNode;

// A scene-graph item that draws a background, a grid, horizontal threshold lines and one
// polyline per data set.
class LineGraph : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList datasets READ datasets WRITE setDatasets NOTIFY datasetsChanged)
    Q_PROPERTY(QVariantList thresholds READ thresholds WRITE setThresholds NOTIFY thresholdsChanged)
    Q_PROPERTY(float min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(float max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(bool autoScaleMax READ autoScaleMax WRITE setAutoScaleMax NOTIFY autoScaleMaxChanged)
    Q_PROPERTY(int numColumns READ numColumns WRITE setNumColumns NOTIFY numColumnsChanged)
    Q_PROPERTY(int numRows READ numRows WRITE setNumRows NOTIFY numRowsChanged)
    Q_PROPERTY(QVariantList dataColors READ dataColors WRITE setDataColors NOTIFY dataColorsChanged)
    Q_PROPERTY(QVariantList thresholdColors READ thresholdColors WRITE setThresholdColors NOTIFY
            thresholdColorsChanged)
    Q_PROPERTY(QColor gridLineColor READ gridLineColor WRITE setGridLineColor NOTIFY gridLineColorChanged)
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(float padding READ padding WRITE setPadding NOTIFY paddingChanged)

public:
    explicit LineGraph(QQuickItem* parent = nullptr);

    QVariantList datasets() const { return _datasets; }
    void setDatasets(const QVariantList& value);
    QVariantList thresholds() const { return _thresholds; }
    void setThresholds(const QVariantList& value);
    float min() const { return _min; }
    void setMin(float value);
    float max() const { return _max; }
    void setMax(float value);
    bool autoScaleMax() const { return _autoScaleMax; }
    void setAutoScaleMax(bool value);
    int numColumns() const { return _numColumns; }
    void setNumColumns(int value);
    int numRows() const { return _numRows; }
    void setNumRows(int value);
    QVariantList dataColors() const { return _dataColors; }
    void setDataColors(const QVariantList& value);
    QVariantList thresholdColors() const { return _thresholdColors; }
    void setThresholdColors(const QVariantList& value);
    QColor gridLineColor() const { return _gridLineColor; }
    void setGridLineColor(const QColor& value);
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor& value);
    float padding() const { return _padding; }
    void setPadding(float value);

    // Builds the node tree into `oldNode` (or a new root); what updatePaintNode does.
    QSGNode* buildNodeTree(QSGNode* oldNode);

signals:
    void datasetsChanged();
    void thresholdsChanged();
    void minChanged();
    void maxChanged();
    void autoScaleMaxChanged();
    void numColumnsChanged();
    void numRowsChanged();
    void dataColorsChanged();
    void thresholdColorsChanged();
    void gridLineColorChanged();
    void backgroundColorChanged();
    void paddingChanged();

protected:
    // The returned root comes back as `oldNode` at the next call, which lets it be reused.
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    // Picks the colour for the data set or threshold at the same position, with the grid colour as
    // fallback.
    QColor colorAt(const QVariantList& colors, qsizetype index) const;

    QVariantList _datasets;
    QVariantList _thresholds;
    // The lower and upper ends of the value range, used as they are unless automatic scaling
    // widens them.
    float _min = 0;
    float _max = 100;
    // Despite the name, scaling can lower the minimum as well as raise the maximum.
    bool _autoScaleMax = false;
    // The number of vertical grid lines, as _numRows is the number of horizontal ones. With both
    // at 0 or below, no grid node is made.
    int _numColumns = 6;
    int _numRows = 6;
    // May be shorter than the list of data sets; extra entries have no effect.
    QVariantList _dataColors;
    QVariantList _thresholdColors;
    QColor _gridLineColor { QStringLiteral("#333333") };
    QColor _backgroundColor { QStringLiteral("#000000") };
    // The distance in item coordinates that insets the value mapping and the ends of the grid and
    // threshold lines. The background ignores it and fills the whole item.
    float _padding = 10;
    float _effectiveMin = 0;
    float _effectiveMax = 100;
};
