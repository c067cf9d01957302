/*
 * Picks a grid by trial. bestLayout takes column and row counts from candidateSizes, lets fill
 * place the items in each, and keeps the one that layoutScore rates as wasting the least canvas.
 * place then turns the winning matrix into item positions, relying on the block size that fill
 * stored in it.
 */
#include "videogrid/grid_matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QSizeF>

namespace {

// The score of a filled candidate: canvas area the grid leaves uncovered plus the area of its
// free cells. Lower is better.
std::int64_t layoutScore(const GridMatrix& matrix, QSize canvas, double aspect, int freeCells)
{
    // On an 800 x 600 canvas with aspect 4/3, three items in a 2 x 2 grid leave nothing uncovered,
    // and the free cell costs about 300 * 400 = 120000. Both matrix dimensions must be above 0 for
    // the divisions below; bestLayout scores only grids that fill accepted, and those have cells.
    const QSizeF fitted = QSizeF(matrix.columns * aspect, matrix.rows).scaled(QSizeF(canvas), Qt::KeepAspectRatio);
    const double w = fitted.width();
    const double h = fitted.height();
    const std::int64_t area = static_cast<std::int64_t>(canvas.width()) * canvas.height();
    return area - static_cast<std::int64_t>(w * h)
        + static_cast<std::int64_t>(freeCells * (h / matrix.rows) * (w / matrix.columns));
}

constexpr std::int64_t scoreTolerance = 25;

} // namespace

GridMatrix::GridMatrix(QSize size)
    : columns(std::max(size.width(), 0))
    , rows(std::max(size.height(), 0))
    , cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Free)
{
}

int GridMatrix::freeCells() const
{
    return static_cast<int>(std::count(cells.begin(), cells.end(), static_cast<int>(Free)));
}

std::vector<QSize> GridMatrix::candidateSizes(int vips, int normals, int vipSize, int maxFree)
{
    std::vector<QSize> sizes;
    const int needed = normals + vips * vipSize * vipSize;
    const auto consider = [&](int rows, int lo, int hi) {
        for (int k = lo; k <= std::max(lo, hi); ++k) {
            const int cellCount = k * rows;
            if (cellCount >= needed && (maxFree < 0 || cellCount - needed <= maxFree)) {
                sizes.emplace_back(k, rows);
            }
        }
    };
    if (vips < 1) {
        // Five items in 2 rows try 5 / 2 = 2 up to the rounded-up 3 columns: 2 x 2 is too small, 3
        // x 2 stays with one spare cell unless maxFree is 0.
        for (int r = 1; r <= normals; ++r) {
            consider(r, std::max(needed / r, 0), (normals + r - 1) / r);
        }
        return sizes;
    }
    if (vipSize < 1) {
        return sizes;
    }
    // The tallest case stacks all VIP blocks and puts the normal items below in rows of vipSize:
    // one VIP of size 2 and 5 normal items give 2 + 3 = 5 rows.
    const int maxRows = vips * vipSize + (normals + vipSize - 1) / vipSize;
    for (int r = vipSize; r <= maxRows; ++r) {
        // At least 1, because r starts at vipSize. In the same example, r = 3 holds one block per
        // stack, so the columns run from max(9 / 3, 2) = 3 to 5.
        const int stacked = r / vipSize;
        const int vipColumns = vipSize * ((vips + stacked - 1) / stacked);
        consider(r, std::max(needed / r, vipColumns), (maxRows + stacked - 1) / stacked);
    }
    return sizes;
}

bool GridMatrix::fill(int vips, int normals, int size)
{
    vipSize = size;
    const auto blockFits = [&](int column, int row) {
        if (column + size > columns || row + size > rows) {
            return false;
        }
        for (int r = row; r < row + size; ++r) {
            for (int k = column; k < column + size; ++k) {
                if (at(k, r) != Free) {
                    return false;
                }
            }
        }
        return true;
    };
    if (vips <= 0 && !cells.empty()) {
        // Normal items alone take the first cells in reading order; the walk below would end
        // the same way.
        if (normals <= 0 || static_cast<std::size_t>(normals) > cells.size()) {
            std::fill_n(cells.begin(), std::min(static_cast<std::size_t>(std::max(normals, 0)), cells.size()),
                static_cast<int>(Normal));
            return false;
        }
        std::fill_n(cells.begin(), normals, static_cast<int>(Normal));
        // The last row must get an item: 5 items reach the second row of a 3 x 2 grid (5 > 3) but
        // not the third of 3 x 3 (5 > 6 fails).
        return normals > (rows - 1) * columns;
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int& cell = cells[static_cast<std::size_t>(column + row * columns)];
            if (vips > 0 && size > 0 && blockFits(column, row)) {
                for (int r = row; r < row + size; ++r) {
                    std::fill_n(cells.begin() + (column + r * columns), size, static_cast<int>(Vip));
                }
                --vips;
            } else if (normals > 0 && cell == Free) {
                cell = Normal;
                --normals;
            } else if (row == 0 && cell == Free) {
                return false;
            }
            if (vips <= 0 && normals <= 0) {
                return at(0, rows - 1) != Free;
            }
        }
    }
    // Reached when items are left over or the matrix has no cells.
    return false;
}

GridMatrix GridMatrix::bestLayout(int vips, int normals, QSize canvas, double aspect, int vipSize, int maxFree)
{
    GridMatrix best;
    const std::int64_t area = static_cast<std::int64_t>(canvas.width()) * canvas.height();
    if (area <= 0) {
        return best;
    }
    std::int64_t bestScore = 0;
    int bestFree = 0;
    bool found = false;
    GridMatrix candidate; // one buffer, cleared for every candidate
    for (const QSize& size : candidateSizes(vips, normals, vipSize, maxFree)) {
        candidate.columns = size.width();
        candidate.rows = size.height();
        candidate.cells.assign(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()), Free);
        if (!candidate.fill(vips, normals, vipSize)) {
            continue;
        }
        const int freeCount = candidate.freeCells();
        const std::int64_t score = layoutScore(candidate, canvas, aspect, freeCount);
        // Within the tolerance fewer free cells win, even at a slightly higher score: 1010 with
        // one free cell replaces 1000 with two. If those are equal too, the earlier candidate
        // stays, which never has more rows.
        const bool better = score < bestScore - scoreTolerance
            || (std::llabs(score - bestScore) <= scoreTolerance && freeCount < bestFree);
        if (!found || better) {
            // The swap hands the old winner's buffer to candidate, whose dimensions and cells are
            // reset before the next fill.
            std::swap(best, candidate);
            bestScore = score;
            bestFree = freeCount;
            found = true;
        }
    }
    return best;
}

void GridMatrix::place(std::vector<QPoint>& vipPositions, std::vector<QPoint>& normalPositions) const
{
    vipPositions.clear();
    normalPositions.clear();
    // A copy, since each block is erased once its top-left cell is recorded. Two blocks of size 2
    // in a 4 x 2 grid thus give (0, 0) and (2, 0), though all eight cells hold the same value.
    std::vector<int> work = cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int value = work[static_cast<std::size_t>(column + row * columns)];
            if (value == Free) {
                continue;
            }
            const int block = value == Vip ? vipSize : 1;
            (value == Vip ? vipPositions : normalPositions).emplace_back(column, row);
            for (int r = row; r < std::min(row + block, rows); ++r) {
                for (int k = column; k < std::min(column + block, columns); ++k) {
                    work[static_cast<std::size_t>(k + r * columns)] = Free;
                }
            }
        }
    }
}

QPoint GridMatrix::nextCell(QPoint cell) const
{
    if (cell.x() + 1 < columns) {
        return { cell.x() + 1, cell.y() };
    }
    if (cell.y() + 1 < rows) {
        return { 0, cell.y() + 1 };
    }
    return { 0, 0 };
}
