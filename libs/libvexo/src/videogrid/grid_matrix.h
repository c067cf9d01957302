#pragma once

// The occupancy matrix of the video grid: which cells a layout of VIP blocks and normal items
// covers, the search for the best grid size and the positions of the placed items.

#include <vector>

#include <QPoint>
#include <QSize>

struct GridMatrix {
    enum Cell { Free = 0, Vip = 1, Normal = 2 };

    GridMatrix() = default;
    // A matrix of size.width() columns and size.height() rows, all cells free; negative
    // dimensions count as 0.
    explicit GridMatrix(QSize size);

    int columns = 0;
    int rows = 0;
    int vipSize = 0;
    std::vector<int> cells; // row-major: column k of row r at k + r * columns

    bool isEmpty() const { return columns <= 0 || rows <= 0; }
    int at(int column, int row) const { return cells[static_cast<std::size_t>(column + row * columns)]; }
    int freeCells() const;

    // The sizes (columns, rows) worth trying for vips VIP blocks of vipSize x vipSize cells and
    // normals single cells, in ascending rows, then ascending columns. maxFree < 0 allows any
    // number of free cells.
    static std::vector<QSize> candidateSizes(int vips, int normals, int vipSize, int maxFree);

    // Fills this (empty) matrix row by row; false when the items leave a gap in the first row or
    // do not reach the bottom-left cell.
    bool fill(int vips, int normals, int vipSize);

    // The filled matrix of the candidate that covers the canvas best; 0 x 0 when none fits.
    static GridMatrix bestLayout(int vips, int normals, QSize canvas, double aspect, int vipSize, int maxFree);

    // The top-left cells of the VIP blocks and the cells of the normal items, in reading order.
    void place(std::vector<QPoint>& vipPositions, std::vector<QPoint>& normalPositions) const;

    // The cell after `cell` in reading order; after the last one, (0, 0).
    QPoint nextCell(QPoint cell) const;
};
