/*
 * Pins the arithmetic of the grid layout without a Quick scene. The GridMatrix tests call the
 * steps directly: which sizes could hold the items, whether the items fill a size row by row, and
 * which size scores best. The GridLogic tests feed item counts, a canvas and options through the
 * setters and read back the pixel rectangles, with signal spies counting the recomputations. Where
 * a test sets neither spacing nor aspect ratio, the expected numbers come from a spacing of 5 and
 * items of 4:3.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "videogrid/grid_logic.h"
#include "videogrid/grid_matrix.h"

// GoogleTest finds PrintTo through the argument's own namespace, so both overloads stand outside
// the unnamed namespace below. Without them a failed comparison would show the raw bytes of the
// values.
inline void PrintTo(const GridItemRect& r, std::ostream* out)
{
    *out << (r.vip ? "vip" : "") << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

inline void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << "x" << s.height();
}

namespace {

// Copies the rectangles in item order, so a whole layout can be compared at once or kept while the
// grid changes.
std::vector<GridItemRect> rects(const GridLogic& grid)
{
    std::vector<GridItemRect> list;
    for (int i = 0; i < grid.count(); ++i) {
        list.push_back(grid.itemAt(i));
    }
    return list;
}

// The leading false is the vip flag; VIP rectangles are written out in full in the tables.
GridItemRect normal(int x, int y, int w, int h)
{
    return { false, x, y, w, h };
}

// One layout on a canvas of 1600 x 900. The field grid counts cells, item is the size of a single
// cell in pixels, and offset is the top left corner of the whole grid on the canvas.
struct LayoutCase {
    std::string name;
    int vips;
    int normals;
    int vipFactor;
    bool maxPro;
    bool lastRowCentered;
    QSize grid; // columns x rows
    QSize item;
    QPoint offset;
    std::vector<GridItemRect> expected;
};

class GridLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The items are set while there is no canvas yet, so setting the canvas size causes the first
// layout, and with it the one expected signal.
TEST_P(GridLayoutTest, OnTheStageCanvas)
{
    const LayoutCase& c = GetParam();
    GridLogic grid;
    grid.setVipFactor(c.vipFactor);
    grid.setMaxProMode(c.maxPro);
    grid.setLastRowCenterAligned(c.lastRowCentered);
    grid.setItems(c.vips, c.normals);
    QSignalSpy changed(&grid, &GridLogic::gridChanged);
    grid.setCanvasSize(QSize(1600, 900));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSize(grid.matrix().columns, grid.matrix().rows), c.grid);
    EXPECT_EQ(QSize(grid.itemWidth(), grid.itemHeight()), c.item);
    EXPECT_EQ(QPoint(grid.offsetX(), grid.offsetY()), c.offset);
    EXPECT_EQ(rects(grid), c.expected);
    // An index just past the end or below 0 yields a default rectangle instead of failing.
    EXPECT_EQ(grid.itemAt(grid.count()), GridItemRect {});
    EXPECT_EQ(grid.itemAt(-1), GridItemRect {});
}

// FiveNormal traced: three columns leave (1600 - 2 * 5) / 3 = 530 in width, and 530 * 3 / 4 gives
// 397 in height. Two rows take 2 * 397 + 5 = 799, so the grid starts at (900 - 799) / 2 = 50 and
// the second row at 50 + 397 + 5 = 452. A centred last row of two items is 1065 wide and starts at
// 267. A VIP of factor 2 spans two cells and the gap between them: 2 * 396 + 5 = 797. Max-pro
// cells have no gaps and ignore the aspect ratio: 1600 / 4 = 400 by 900 / 2 = 450.
INSTANTIATE_TEST_SUITE_P(Layouts, GridLayoutTest,
    ::testing::Values(
        LayoutCase { "FiveNormal", 0, 5, 2, false, false, { 3, 2 }, { 530, 397 }, { 0, 50 },
            { normal(0, 50, 530, 397), normal(535, 50, 530, 397), normal(1070, 50, 530, 397),
                normal(0, 452, 530, 397), normal(535, 452, 530, 397) } },
        LayoutCase { "FiveNormalLastRowCentered", 0, 5, 2, false, true, { 3, 2 }, { 530, 397 }, { 0, 50 },
            { normal(0, 50, 530, 397), normal(535, 50, 530, 397), normal(1070, 50, 530, 397),
                normal(267, 452, 530, 397), normal(802, 452, 530, 397) } },
        LayoutCase { "OneVipFourNormal", 1, 4, 2, false, false, { 4, 2 }, { 396, 297 }, { 0, 150 },
            { GridItemRect { true, 0, 150, 797, 599 }, normal(802, 150, 396, 297), normal(1203, 150, 396, 297),
                normal(802, 452, 396, 297), normal(1203, 452, 396, 297) } },
        // A VIP factor of 1 lays VIPs out as normal items.
        LayoutCase { "VipFactorOne", 1, 4, 1, false, false, { 3, 2 }, { 530, 397 }, { 0, 50 },
            { normal(0, 50, 530, 397), normal(535, 50, 530, 397), normal(1070, 50, 530, 397),
                normal(0, 452, 530, 397), normal(535, 452, 530, 397) } },
        LayoutCase { "OneItem", 0, 1, 2, false, false, { 1, 1 }, { 1200, 900 }, { 200, 0 },
            { normal(200, 0, 1200, 900) } },
        LayoutCase { "MaxProOneFreeCell", 0, 7, 2, true, false, { 4, 2 }, { 400, 450 }, { 0, 0 },
            { normal(0, 0, 800, 450), normal(800, 0, 400, 450), normal(1200, 0, 400, 450), normal(0, 450, 400, 450),
                normal(400, 450, 400, 450), normal(800, 450, 400, 450), normal(1200, 450, 400, 450) } },
        // VIPs count as normal items in the max-pro mode.
        LayoutCase { "MaxProNoFreeCell", 1, 3, 2, true, false, { 4, 1 }, { 400, 900 }, { 0, 0 },
            { normal(0, 0, 400, 900), normal(400, 0, 400, 900), normal(800, 0, 400, 900),
                normal(1200, 0, 400, 900) } }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// With two free cells the first item and the one in the third column from the right of the
// last row span two cells: every cell of the canvas is covered exactly once.
TEST(GridLogic, MaxProTilesCoverTheCanvas)
{
    // Totals that cannot fill a grid exactly are what matters here: 7 items on 4 x 2 leave one
    // cell free, which the first item takes over.
    for (int total : { 1, 2, 5, 7, 19, 22, 34, 38 }) {
        SCOPED_TRACE(total);
        GridLogic grid;
        grid.setMaxProMode(true);
        grid.setCanvasSize(QSize(1600, 900));
        grid.setItems(0, total);
        const GridMatrix& m = grid.matrix();
        ASSERT_FALSE(m.isEmpty());
        // Only the first item and one in the last row can widen, by one cell each, so a third free
        // cell would stay uncovered.
        ASSERT_LE(m.freeCells(), 2);
        ASSERT_EQ(grid.count(), total);
        std::vector<int> covered(static_cast<std::size_t>(m.columns * m.rows), 0);
        for (const GridItemRect& r : rects(grid)) {
            ASSERT_EQ(r.height, grid.itemHeight());
            // Steps through a rectangle one cell width at a time, so a double tile counts in both
            // of its cells. On 4 x 2 the first tile, 800 wide, marks cells 0 and 1; a tile at
            // (800, 450) marks 2 + 1 * 4 = 6.
            for (int x = r.x; x < r.x + r.width; x += grid.itemWidth()) {
                ++covered[static_cast<std::size_t>(x / grid.itemWidth() + (r.y / grid.itemHeight()) * m.columns)];
            }
        }
        // A 0 here would be a hole and a 2 an overlap.
        EXPECT_EQ(covered, std::vector<int>(covered.size(), 1));
    }
}

// vipSize is the side of a VIP's square block in cells. maxFree limits the cells a size may leave
// empty, and -1 sets no limit.
struct CandidateCase {
    std::string name;
    int vips;
    int normals;
    int vipSize;
    int maxFree;
    std::vector<QSize> expected;
};

class GridCandidatesTest : public ::testing::TestWithParam<CandidateCase> {};

// The order matters as well as the set: rows ascend, and within equal rows columns ascend, as in 3
// x 3 before 4 x 3.
TEST_P(GridCandidatesTest, InRowThenColumnOrder)
{
    const CandidateCase& c = GetParam();
    EXPECT_EQ(GridMatrix::candidateSizes(c.vips, c.normals, c.vipSize, c.maxFree), c.expected);
}

// One VIP and four normal items need 2 * 2 + 4 = 8 cells, so 4 x 2 is full and 3 x 3 has one free.
// Seven items with none free allow only 7 x 1 and 1 x 7. A candidate need not be usable: 2 x 4 is
// listed for five items, though fill() refuses it in the table below.
INSTANTIATE_TEST_SUITE_P(Candidates, GridCandidatesTest,
    ::testing::Values(CandidateCase { "FiveNormal", 0, 5, 2, -1, { { 5, 1 }, { 3, 2 }, { 2, 3 }, { 2, 4 }, { 1, 5 } } },
        CandidateCase { "OneVipFourNormal", 1, 4, 2, -1, { { 4, 2 }, { 3, 3 }, { 4, 3 }, { 2, 4 } } },
        CandidateCase { "SevenAtMostTwoFree", 0, 7, 2, 2, { { 7, 1 }, { 4, 2 }, { 3, 3 }, { 2, 4 }, { 1, 7 } } },
        CandidateCase { "SevenNoneFree", 0, 7, 2, 0, { { 7, 1 }, { 1, 7 } } },
        CandidateCase { "Nothing", 0, 0, 2, -1, {} }),
    [](const ::testing::TestParamInfo<CandidateCase>& info) { return info.param.name; });

// The cells are listed row after row: 1 belongs to a VIP block, 2 is a normal item and 0 is free.
struct FillCase {
    std::string name;
    QSize size;
    int vips;
    int normals;
    int vipSize;
    bool filled;
    std::vector<int> cells;
};

class GridFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(GridFillTest, RowByRow)
{
    const FillCase& c = GetParam();
    GridMatrix m(c.size);
    EXPECT_EQ(m.fill(c.vips, c.normals, c.vipSize), c.filled);
    // The VIP size is stored even when the fill is refused.
    EXPECT_EQ(m.vipSize, c.vipSize);
    // What a refused fill leaves in the cells is not part of the contract tested here.
    if (c.filled) {
        EXPECT_EQ(m.cells, c.cells);
    }
}

// In VipBlockFirst the block takes columns 0 and 1 of the first two rows; the normal items then
// take the free cells in reading order, and the ninth cell remains free.
INSTANTIATE_TEST_SUITE_P(Fills, GridFillTest,
    ::testing::Values(FillCase { "VipBlockFirst", { 3, 3 }, 1, 4, 2, true, { 1, 1, 2, 1, 1, 2, 2, 2, 0 } },
        // The last row stays empty.
        FillCase { "BottomLeftEmpty", { 2, 4 }, 0, 5, 2, false, {} },
        // The second VIP block does not fit beside the first: a gap in the first row.
        FillCase { "GapInFirstRow", { 3, 2 }, 2, 0, 2, false, {} },
        FillCase { "ItemsLeftOver", { 2, 2 }, 0, 5, 2, false, {} },
        FillCase { "OneColumn", { 1, 5 }, 0, 5, 2, true, { 2, 2, 2, 2, 2 } }),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(GridMatrix, SizesAndPlacement)
{
    // A negative count of columns becomes 0, the rows are kept, and the matrix has no cells.
    GridMatrix negative(QSize(-2, 3));
    EXPECT_EQ(negative.columns, 0);
    EXPECT_EQ(negative.rows, 3);
    EXPECT_TRUE(negative.cells.empty());

    GridMatrix m(QSize(3, 3));
    ASSERT_TRUE(m.fill(1, 4, 2));
    std::vector<QPoint> vips;
    std::vector<QPoint> normals;
    // Points are (column, row). A VIP is reported once, by the top left cell of its block,
    // although it marks four cells; the free cell at (2, 2) is not reported.
    m.place(vips, normals);
    EXPECT_EQ(vips, std::vector<QPoint>({ { 0, 0 } }));
    EXPECT_EQ(normals, std::vector<QPoint>({ { 2, 0 }, { 2, 1 }, { 0, 2 }, { 1, 2 } }));
    // The step goes right, then to the start of the next row, and from the last cell back to the
    // first.
    EXPECT_EQ(m.nextCell({ 2, 0 }), QPoint(0, 1));
    EXPECT_EQ(m.nextCell({ 1, 2 }), QPoint(2, 2));
    EXPECT_EQ(m.nextCell({ 2, 2 }), QPoint(0, 0));
}

struct BestCase {
    std::string name;
    QSize canvas;
    int vips;
    int normals;
    QSize expected;
};

class GridBestLayoutTest : public ::testing::TestWithParam<BestCase> {};

// A lower score is better. The scores quoted in the table agree with the canvas area that the
// items leave uncovered when spacing is ignored: 3 x 2 for five items gives 1600 * 900 - 5 *
// (533.3 * 400) = 373333.
TEST_P(GridBestLayoutTest, ScoresAndTies)
{
    const BestCase& c = GetParam();
    const GridMatrix m = GridMatrix::bestLayout(c.vips, c.normals, c.canvas, 4.0 / 3.0, 2, -1);
    EXPECT_EQ(QSize(m.columns, m.rows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Best, GridBestLayoutTest,
    ::testing::Values(
        // 3x3 scores 4166 with two free cells, the later 2x4 4167 with one: within the tolerance,
        // fewer free cells win.
        BestCase { "WithinToleranceFewerFree", { 100, 100 }, 0, 7, { 2, 4 } },
        // 2x2 scores 17601 with one free cell, 1x3 17623 with none.
        BestCase { "HigherWithinToleranceFewerFree", { 177, 199 }, 0, 3, { 1, 3 } },
        // 4x2 and 3x3 both score 480000; 3x3 has a free cell more and is not taken.
        BestCase { "EqualScoreMoreFree", { 1600, 900 }, 1, 4, { 4, 2 } },
        // 3x2 scores 373333 against 5x1's 1056000: lower by far more than the tolerance.
        BestCase { "ClearlyLower", { 1600, 900 }, 0, 5, { 3, 2 } },
        BestCase { "ZeroCanvas", { 0, 900 }, 0, 5, { 0, 0 } },
        BestCase { "NoItems", { 1600, 900 }, 0, 0, { 0, 0 } }),
    [](const ::testing::TestParamInfo<BestCase>& info) { return info.param.name; });

// A layout needs both items and a canvas with an area. Until then the setters keep their values
// and signal no grid change, so the first usable canvas size lays out the items set earlier.
TEST(GridLogic, NothingIsLaidOutWithoutCanvasOrItems)
{
    GridLogic grid;
    QSignalSpy changed(&grid, &GridLogic::gridChanged);
    grid.setItems(0, 3);
    EXPECT_EQ(changed.count(), 0);
    grid.setCanvasSize(QSize(0, 900));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(grid.count(), 0);
    grid.setCanvasSize(QSize(1600, 900));
    ASSERT_EQ(changed.count(), 1);
    const std::vector<GridItemRect> before = rects(grid);
    ASSERT_EQ(before.size(), 3u);

    // No items left and a canvas without size: the last rectangles stay, nothing is signalled.
    grid.setItems(0, 0);
    grid.setCanvasSize(QSize(-1, -1));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rects(grid), before);
}

// With gaps of 20 the three columns get (1600 - 40) / 3 = 520 and the height 520 * 3 / 4 = 390.
// The second item then starts at 520 + 20 = 540.
TEST(GridLogic, SpacingAloneRecomputes)
{
    GridLogic grid;
    grid.setCanvasSize(QSize(1600, 900));
    grid.setItems(0, 5);
    QSignalSpy changed(&grid, &GridLogic::gridChanged);
    QSignalSpy spacing(&grid, &GridLogic::gridSpacingChanged);
    grid.setGridSpacing(QSize(20, 20));
    EXPECT_EQ(spacing.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSize(grid.matrix().columns, grid.matrix().rows), QSize(3, 2));
    EXPECT_EQ(QSize(grid.itemWidth(), grid.itemHeight()), QSize(520, 390));
    EXPECT_EQ(grid.itemAt(1).x, 540);
}

// The same five items as in FiveNormal, but with the first row at 0 instead of 50 and the second
// at 397 + 5 = 402.
TEST(GridLogic, CenterVerticallyOff)
{
    GridLogic grid;
    grid.setCenterVertically(false);
    grid.setCanvasSize(QSize(1600, 900));
    grid.setItems(0, 5);
    EXPECT_EQ(grid.itemAt(0), normal(0, 0, 530, 397));
    EXPECT_EQ(grid.itemAt(3), normal(0, 402, 530, 397));
}

// Each setter signals once per change and nothing for an unchanged value.
TEST(GridLogic, SettersSignalOnlyChanges)
{
    GridLogic grid;
    QSignalSpy canvas(&grid, &GridLogic::canvasSizeChanged);
    QSignalSpy items(&grid, &GridLogic::itemsChanged);
    QSignalSpy spacing(&grid, &GridLogic::gridSpacingChanged);
    QSignalSpy center(&grid, &GridLogic::centerVerticallyChanged);
    QSignalSpy aspect(&grid, &GridLogic::itemAspectRatioChanged);
    QSignalSpy maxPro(&grid, &GridLogic::maxProModeChanged);
    QSignalSpy maxProRatio(&grid, &GridLogic::maxProInitialRatioChanged);
    QSignalSpy vip(&grid, &GridLogic::vipFactorChanged);
    QSignalSpy lastRow(&grid, &GridLogic::lastRowCenterAlignedChanged);
    // The first round changes every property, and the second repeats the same values and must stay
    // silent. Each value has to differ from the default, or its spy would count 0: vipFactor
    // starts at 2, hence the 3.
    for (int round = 0; round < 2; ++round) {
        grid.setCanvasSize(QSize(800, 600));
        grid.setItems(1, 2);
        grid.setGridSpacing(QSize(3, 4));
        grid.setCenterVertically(false);
        grid.setItemAspectRatio(16.0 / 9.0);
        grid.setMaxProMode(true);
        grid.setMaxProInitialRatio(0.8);
        grid.setVipFactor(3);
        grid.setLastRowCenterAligned(true);
    }
    // Differences in the last bits of a double are no change.
    grid.setItemAspectRatio(std::nextafter(16.0 / 9.0, 2.0));
    grid.setMaxProInitialRatio(std::nextafter(0.8, 1.0));
    for (QSignalSpy* spy : { &canvas, &items, &spacing, &center, &aspect, &maxPro, &maxProRatio, &vip, &lastRow }) {
        EXPECT_EQ(spy->count(), 1);
    }
    // These signals also carry the new value as their first argument.
    EXPECT_EQ(canvas.at(0).at(0).toSize(), QSize(800, 600));
    EXPECT_EQ(spacing.at(0).at(0).toSize(), QSize(3, 4));
    EXPECT_EQ(vip.at(0).at(0).toInt(), 3);
}

// Setter and getter are member pointers, so that one test body serves both ratios. message is the
// expected log text and field the name under which the record holds the value.
struct RefusedCase {
    std::string name;
    void (GridLogic::*apply)(double);
    double (GridLogic::*read)() const;
    double value;
    const char* message;
    const char* field;
};

class GridRefusedRatioTest : public ::testing::TestWithParam<RefusedCase> {};

// A ratio that is not a finite number above 0 would make every score NaN and the item sizes
// undefined conversions: it is refused and logged, and the layout stays.
TEST_P(GridRefusedRatioTest, KeepsTheLayout)
{
    const RefusedCase& c = GetParam();
    GridLogic grid;
    // The initial ratio is tested with max-pro mode on, the aspect ratio with it off.
    grid.setMaxProMode(c.apply == &GridLogic::setMaxProInitialRatio);
    grid.setCanvasSize(QSize(1600, 900));
    grid.setItems(0, 5);
    const std::vector<GridItemRect> before = rects(grid);
    const double old = (grid.*c.read)();
    QSignalSpy changed(&grid, &GridLogic::gridChanged);
    LogCapture& logs = LogCapture::instance();
    // The log capture is shared by all tests, so earlier records must go before the call that is
    // expected to log.
    logs.clear();
    (grid.*c.apply)(c.value);
    // This also catches a stored NaN, since NaN equals nothing, not even itself.
    EXPECT_EQ((grid.*c.read)(), old);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rects(grid), before);
    const auto records = logs.withMessage(c.message);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::error_level);
    EXPECT_TRUE(records[0].hasField("obj"));
    EXPECT_TRUE(records[0].hasField(c.field));
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Refused, GridRefusedRatioTest,
    ::testing::Values(
        RefusedCase { "AspectNaN", &GridLogic::setItemAspectRatio, &GridLogic::itemAspectRatio, nan,
            "itemAspectRatio must be a finite number above 0", "itemAspectRatio" },
        RefusedCase { "AspectInfinite", &GridLogic::setItemAspectRatio, &GridLogic::itemAspectRatio, inf,
            "itemAspectRatio must be a finite number above 0", "itemAspectRatio" },
        RefusedCase { "AspectZero", &GridLogic::setItemAspectRatio, &GridLogic::itemAspectRatio, 0.0,
            "itemAspectRatio must be a finite number above 0", "itemAspectRatio" },
        RefusedCase { "AspectNegative", &GridLogic::setItemAspectRatio, &GridLogic::itemAspectRatio, -1.5,
            "itemAspectRatio must be a finite number above 0", "itemAspectRatio" },
        RefusedCase { "MaxProNaN", &GridLogic::setMaxProInitialRatio, &GridLogic::maxProInitialRatio, nan,
            "maxProInitialRatio must be a finite number above 0", "maxProInitialRatio" },
        RefusedCase { "MaxProNegativeInfinite", &GridLogic::setMaxProInitialRatio, &GridLogic::maxProInitialRatio,
            -inf, "maxProInitialRatio must be a finite number above 0", "maxProInitialRatio" }),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// A new grid starts with a factor of 2, which has to survive the refusal. 1 is still valid: the
// layout table uses it to lay VIPs out like normal items.
TEST(GridLogic, VipFactorBelowOneRefused)
{
    for (int factor : { 0, -3 }) {
        GridLogic grid;
        QSignalSpy vip(&grid, &GridLogic::vipFactorChanged);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        grid.setVipFactor(factor);
        EXPECT_EQ(grid.vipFactor(), 2);
        EXPECT_EQ(vip.count(), 0);
        const auto records = logs.withMessage("vipFactor must be 1 or more");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("vipFactor"), std::to_string(factor));
        EXPECT_TRUE(records[0].hasField("obj"));
    }
}

} // namespace
