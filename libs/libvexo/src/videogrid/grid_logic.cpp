/*
 * Works out the rectangles of the items on a canvas. Each setter ignores an unchanged value,
 * stores a new one and emits its signal, and the constructor ties these signals to refreshGrid, so
 * a change is laid out before the setter returns when all runs in one thread. The layout comes
 * from GridMatrix as cell positions; this code finds the cell size in whole pixels and turns
 * positions into rectangles, with VIP items ahead of normal ones. Max-pro mode takes a path of its
 * own, without spacing and with widened tiles in place of free cells.
 */
#include "videogrid/grid_logic.h"

#include <algorithm>
#include <cmath>

#include <QSizeF>

#include "core/flog.h"

namespace {

// Qt's fuzzy comparison, on values that may be 0.
bool fuzzyEqual(double a, double b)
{
    // Adding 1 to both values keeps the tolerance from vanishing near 0. For 0 and 1e-13 the
    // difference scales to 0.1, below 1, so they are equal; for 0 and 1e-11 it scales to 10 and
    // they differ.
    return std::min(std::abs(1 + a), std::abs(1 + b)) >= std::abs(a - b) * 1e12;
}

} // namespace

GridLogic::GridLogic(QObject* parent)
    : QObject(parent)
{
    // These signals carry no argument and so share one pointer type, which lets a loop connect
    // them; the three below pass their new value and need a line each.
    for (auto signal : { &GridLogic::itemAspectRatioChanged, &GridLogic::maxProModeChanged,
             &GridLogic::maxProInitialRatioChanged, &GridLogic::itemsChanged, &GridLogic::centerVerticallyChanged,
             &GridLogic::lastRowCenterAlignedChanged }) {
        connect(this, signal, this, &GridLogic::refreshGrid);
    }
    connect(this, &GridLogic::canvasSizeChanged, this, &GridLogic::refreshGrid);
    connect(this, &GridLogic::gridSpacingChanged, this, &GridLogic::refreshGrid);
    connect(this, &GridLogic::vipFactorChanged, this, &GridLogic::refreshGrid);
}

void GridLogic::setCanvasSize(QSize size)
{
    if (size == _canvasSize) {
        return;
    }
    _canvasSize = size;
    emit canvasSizeChanged(size);
}

void GridLogic::setItems(int numVip, int numNormal)
{
    if (numVip == _numVip && numNormal == _numNormal) {
        return;
    }
    // Both counts are stored before the single signal, so the grid is never laid out with one new
    // and one old count.
    _numVip = numVip;
    _numNormal = numNormal;
    emit itemsChanged();
}

void GridLogic::setGridSpacing(QSize spacing)
{
    if (spacing == _gridSpacing) {
        return;
    }
    _gridSpacing = spacing;
    emit gridSpacingChanged(spacing);
}

void GridLogic::setCenterVertically(bool value)
{
    if (value == _centerVertically) {
        return;
    }
    _centerVertically = value;
    emit centerVerticallyChanged();
}

bool GridLogic::acceptsRatio(const char* name, double ratio)
{
    // A NaN or infinite ratio would turn every candidate's score into NaN and the rectangles
    // into undefined integer conversions.
    if (std::isfinite(ratio) && ratio > 0) {
        return true;
    }
    FLOG_ERROR << (std::string(name) + " must be a finite number above 0") << flog::objField(this)
               << flog::field(name, ratio);
    return false;
}

void GridLogic::setItemAspectRatio(double ratio)
{
    if (!acceptsRatio("itemAspectRatio", ratio) || fuzzyEqual(ratio, _itemAspectRatio)) {
        return;
    }
    _itemAspectRatio = ratio;
    emit itemAspectRatioChanged();
}

void GridLogic::setMaxProMode(bool value)
{
    if (value == _maxProMode) {
        return;
    }
    _maxProMode = value;
    emit maxProModeChanged();
}

void GridLogic::setMaxProInitialRatio(double ratio)
{
    if (!acceptsRatio("maxProInitialRatio", ratio) || fuzzyEqual(ratio, _maxProInitialRatio)) {
        return;
    }
    _maxProInitialRatio = ratio;
    emit maxProInitialRatioChanged();
}

void GridLogic::setVipFactor(int factor)
{
    // A refused factor leaves the old one and the current grid in place.
    if (factor < 1) {
        FLOG_ERROR << "vipFactor must be 1 or more" << flog::objField(this) << flog::field("vipFactor", factor);
        return;
    }
    if (factor == _vipFactor) {
        return;
    }
    _vipFactor = factor;
    emit vipFactorChanged(factor);
}

void GridLogic::setLastRowCenterAligned(bool value)
{
    if (value == _lastRowCenterAligned) {
        return;
    }
    _lastRowCenterAligned = value;
    emit lastRowCenterAlignedChanged();
}

GridItemRect GridLogic::itemAt(int i) const
{
    if (i < 0 || i >= count()) {
        return {};
    }
    return _rects[static_cast<std::size_t>(i)];
}

void GridLogic::reportFailure()
{
    FLOG_ERROR << "failed to compute a valid grid" << flog::objField(this) << flog::field("canvasSize", _canvasSize)
               << flog::field("numVip", _numVip) << flog::field("numNormal", _numNormal)
               << flog::field("vipFactor", _vipFactor);
}

void GridLogic::refreshGrid()
{
    // Without a usable canvas or any item the previous grid stays as it is and gridChanged is not
    // emitted.
    if (_canvasSize.width() < 1 || _canvasSize.height() < 1 || _vipFactor == 0 || _numVip + _numNormal <= 0) {
        return;
    }
    if (_maxProMode) {
        refreshGridMaxPro();
        return;
    }
    int vips = _numVip;
    int normals = _numNormal;
    // At factor 1 a VIP is no larger than the rest, so all items are laid out as normal ones and
    // their rectangles are not marked as VIP.
    if (_vipFactor == 1) {
        vips = 0;
        normals = _numVip + _numNormal;
    }
    _matrix = GridMatrix::bestLayout(vips, normals, _canvasSize, _itemAspectRatio, _vipFactor, -1);
    const int sw = _gridSpacing.width();
    const int sh = _gridSpacing.height();
    if (!_matrix.isEmpty()) {
        const int columns = _matrix.columns;
        const int rows = _matrix.rows;
        // Fits the shape of the whole grid into the canvas, then takes the gaps off before
        // dividing. For 3 columns, 2 rows, ratio 1.5, a canvas of 900 by 600 and spacing 10, the
        // shape 4.5 by 2 scales to 900 by 400; items become 293 by 195, and the offsets are 0 and
        // 100.
        const QSizeF fitted = QSizeF(columns * _itemAspectRatio, rows).scaled(QSizeF(_canvasSize), Qt::KeepAspectRatio);
        _itemWidth = static_cast<int>((fitted.width() - (columns - 1) * sw) / columns);
        _itemHeight = static_cast<int>((fitted.height() - (rows - 1) * sh) / rows);
        _offsetX = (_canvasSize.width() - columns * _itemWidth - (columns - 1) * sw) / 2;
        _offsetY = (_canvasSize.height() - rows * _itemHeight - (rows - 1) * sh) / 2;
    } else {
        reportFailure();
        _itemWidth = _itemHeight = _offsetX = _offsetY = 0;
    }
    _rects.clear();
    _matrix.place(_vipPositions, _normalPositions);
    // All or nothing: if the matrix did not place exactly the expected numbers, the list stays
    // empty, and gridChanged is still emitted.
    if (static_cast<int>(_vipPositions.size()) == vips && static_cast<int>(_normalPositions.size()) == normals) {
        _rects.reserve(_vipPositions.size() + _normalPositions.size());
        for (const QPoint& p : _vipPositions) {
            _rects.push_back(normalRect(p, true));
        }
        for (const QPoint& p : _normalPositions) {
            _rects.push_back(normalRect(p, false));
        }
    }
    emit gridChanged();
}

GridItemRect GridLogic::normalRect(QPoint position, bool vip) const
{
    const int sw = _gridSpacing.width();
    const int sh = _gridSpacing.height();
    GridItemRect rect;
    rect.vip = vip;
    rect.x = (_itemWidth + sw) * position.x() + _offsetX;
    // Without vertical centring the grid starts at the top edge; the horizontal offset applies in
    // both cases.
    rect.y = (_itemHeight + sh) * position.y() + (_centerVertically ? _offsetY : 0);
    // A VIP also covers the gaps between the cells it spans: width 100, spacing 10 and factor 2
    // give 210.
    rect.width = vip ? _itemWidth * _vipFactor + sw * (_vipFactor - 1) : _itemWidth;
    rect.height = vip ? _itemHeight * _vipFactor + sh * (_vipFactor - 1) : _itemHeight;
    if (_lastRowCenterAligned && position.y() == _matrix.rows - 1) {
        const int freeCells = _matrix.freeCells();
        if (freeCells > 0) {
            // Moves the last row right by half of its empty space: 2 free cells of width 100 with
            // spacing 10 shift it by 110.
            rect.x += ((_itemWidth + sw) * freeCells) / 2;
        }
    }
    return rect;
}

void GridLogic::refreshGridMaxPro()
{
    const int total = _numVip + _numNormal;
    // VIPs get no cells of their own in this mode; they are counted in with the normal items.
    _matrix = GridMatrix::bestLayout(0, total, _canvasSize, _maxProInitialRatio, _vipFactor, 2);
    _offsetX = _offsetY = 0;
    if (!_matrix.isEmpty()) {
        // Cells fill the canvas without spacing or offsets. The division drops the remainder, so 3
        // columns on 1000 pixels are 333 wide and leave 1 pixel at the right.
        _itemWidth = _canvasSize.width() / _matrix.columns;
        _itemHeight = _canvasSize.height() / _matrix.rows;
    } else {
        reportFailure();
        _itemWidth = _itemHeight = 0;
    }
    _rects.clear();
    _matrix.place(_vipPositions, _normalPositions);
    if (_vipPositions.empty() && static_cast<int>(_normalPositions.size()) == total) {
        const int freeCells = _matrix.freeCells();
        _rects.reserve(_normalPositions.size());
        for (const QPoint& p : _normalPositions) {
            _rects.push_back(maxProRect(p, freeCells));
        }
    }
    emit gridChanged();
}

// Uses up one or two free cells by widening tiles. The first item spans two cells, and every other
// item moves to the cell that nextCell gives for its own, which makes room for it. With no free
// cell each item keeps its position and a single cell.
GridItemRect GridLogic::maxProRect(QPoint position, int freeCells) const
{
    int span = 1;
    QPoint target = position;
    if (freeCells >= 1) {
        if (position == QPoint(0, 0)) {
            span = 2;
        } else {
            target = _matrix.nextCell(position);
        }
        // With two free cells the last row holds columns - 2 items, so this is its last one. In 4
        // columns and 2 rows it sits at (1, 1); it is widened to take the second free cell.
        if (freeCells == 2 && position == QPoint(_matrix.columns - 3, _matrix.rows - 1)) {
            span = 2;
        }
    }
    GridItemRect rect;
    rect.x = _itemWidth * target.x();
    rect.y = _itemHeight * target.y();
    rect.width = _itemWidth * span;
    rect.height = _itemHeight;
    return rect;
}
