#pragma once

// The layout of the stage's video grid: from the canvas size, the numbers of VIP and normal
// items, the spacing, the aspect ratio of one item and the VIP size factor it chooses a grid,
// places every item in a cell (a VIP covers a square block of cells) and hands out one rectangle
// per item. Every input change recomputes the layout at once. The max-pro mode fills the canvas
// edge to edge, stretching items over the (at most two) empty cells.

#include <vector>

#include <QObject>
#include <QSize>

#include "videogrid/grid_matrix.h"

struct GridItemRect {
    bool vip = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const GridItemRect& other) const
    {
        return vip == other.vip && x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

class GridLogic : public QObject {
    Q_OBJECT

public:
    explicit GridLogic(QObject* parent = nullptr);

    void setCanvasSize(QSize size);
    void setItems(int numVip, int numNormal);
    void setGridSpacing(QSize spacing);
    void setCenterVertically(bool value);
    // A ratio that is not a finite number above 0 is refused (logged), like a vipFactor below 1.
    void setItemAspectRatio(double ratio);
    void setMaxProMode(bool value);
    void setMaxProInitialRatio(double ratio);
    // Values below 1 are refused (logged).
    void setVipFactor(int factor);
    void setLastRowCenterAligned(bool value);

    QSize canvasSize() const { return _canvasSize; }
    int numVip() const { return _numVip; }
    int numNormal() const { return _numNormal; }
    QSize gridSpacing() const { return _gridSpacing; }
    bool centerVertically() const { return _centerVertically; }
    double itemAspectRatio() const { return _itemAspectRatio; }
    bool maxProMode() const { return _maxProMode; }
    double maxProInitialRatio() const { return _maxProInitialRatio; }
    int vipFactor() const { return _vipFactor; }
    bool lastRowCenterAligned() const { return _lastRowCenterAligned; }

    const GridMatrix& matrix() const { return _matrix; }
    int itemWidth() const { return _itemWidth; }
    int itemHeight() const { return _itemHeight; }
    int offsetX() const { return _offsetX; }
    int offsetY() const { return _offsetY; }
    int count() const { return static_cast<int>(_rects.size()); }
    // The rectangle at position i; all zero outside the list.
    GridItemRect itemAt(int i) const;

signals:
    void canvasSizeChanged(QSize canvasSize);
    void gridSpacingChanged(QSize gridSpacing);
    void itemAspectRatioChanged();
    void maxProModeChanged();
    void maxProInitialRatioChanged();
    void vipFactorChanged(int vipFactor);
    void itemsChanged();
    void gridChanged();
    void centerVerticallyChanged();
    void lastRowCenterAlignedChanged();

private slots:
    void refreshGrid();
    void refreshGridMaxPro();

private:
    bool acceptsRatio(const char* name, double ratio);
    GridItemRect normalRect(QPoint position, bool vip) const;
    GridItemRect maxProRect(QPoint position, int freeCells) const;
    void reportFailure();

    QSize _canvasSize { -1, -1 };
    int _numVip = 0;
    int _numNormal = 0;
    int _vipFactor = 2;
    QSize _gridSpacing { 5, 5 };
    bool _centerVertically = true;
    double _itemAspectRatio = 4.0 / 3.0;
    bool _maxProMode = false;
    double _maxProInitialRatio = 0.6;
    bool _lastRowCenterAligned = false;

    GridMatrix _matrix;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _offsetX = 0;
    int _offsetY = 0;
    std::vector<GridItemRect> _rects;
    std::vector<QPoint> _vipPositions;
    std::vector<QPoint> _normalPositions;
};
