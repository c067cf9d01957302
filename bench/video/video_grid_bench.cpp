// The video grid: one layout of 4, 16 and 49 tiles (0 and 2 VIPs) by GridLogic beside the same
// search on plain vectors without signals; and one participant joining a 16- and 49-tile grid
// item (counts, layout, one new delegate, every tile placed) beside creating one delegate and
// placing the tiles in a loop. Both sides of the second pair add the row to the same model.
// Runs offscreen on one thread:
//     build/ci/bench/video/video_grid_bench

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSizeF>
#include <QVariantMap>
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"
#include "shutdown/shutdown_handler.h"
#include "videogrid/grid_logic.h"
#include "videogrid/video_auto_grid.h"

namespace {

// The layout search written straight on vectors: candidates, fill, score, placement and the
// rectangles of the normal layout.
struct PlainRect {
    // Marks a rectangle that covers a block of s by s cells instead of a single one.
    bool vip;
    int x, y, w, h;
};

// Fills the grid row by row, greedily: a VIP block goes wherever s by s free cells start,
// otherwise a normal tile takes the free cell. Cells hold 0 for free, 1 for VIP and 2 for normal.
// It fails if a hole appears in the first row, if tiles are left over, or if the last row starts
// empty. The caller must pass cells zeroed and of size cols * rows.
bool plainFill(std::vector<int>& cells, int cols, int rows, int v, int n, int s)
{
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < cols; ++k) {
            int& cell = cells[static_cast<std::size_t>(k + r * cols)];
            bool fits = v > 0 && k + s <= cols && r + s <= rows;
            for (int rr = r; fits && rr < r + s; ++rr) {
                for (int kk = k; fits && kk < k + s; ++kk) {
                    fits = cells[static_cast<std::size_t>(kk + rr * cols)] == 0;
                }
            }
            if (fits) {
                for (int rr = r; rr < r + s; ++rr) {
                    std::fill_n(cells.begin() + (k + rr * cols), s, 1);
                }
                --v;
            } else if (n > 0 && cell == 0) {
                cell = 2;
                --n;
            } else if (r == 0 && cell == 0) {
                // A hole in the first row means that nothing left fits there, so the candidate is
                // wider than its content. In later rows holes are allowed and cost points in the
                // score.
                return false;
            }
            if (v <= 0 && n <= 0) {
                // With everything placed, an empty first cell in the last row shows a row too
                // many. Four normal tiles in 2 columns and 3 rows end in the second row, so that
                // shape is refused.
                return cells[static_cast<std::size_t>((rows - 1) * cols)] != 0;
            }
        }
    }
    return false;
}

// Tries grid shapes, keeps the one with the lowest score and turns its cells into pixel
// rectangles, VIPs first. Here v and n count VIP and normal tiles, s is the side of a VIP block in
// cells, and sw and sh are the gaps. The result is empty when no shape works, as with no tiles at
// all.
std::vector<PlainRect> plainLayout(int v, int n, int cw, int ch, double aspect, int s, int sw, int sh)
{
    const int need = n + v * s * s;
    const std::int64_t area = static_cast<std::int64_t>(cw) * ch;
    std::vector<int> best;
    int bestCols = 0, bestRows = 0, bestFree = 0;
    std::int64_t bestScore = 0;
    std::vector<int> cells;
    const auto tryCandidate = [&](int k, int r) {
        if (k * r < need) {
            return;
        }
        // Also clears what the swap below leaves behind, since after a new best this vector holds
        // the cells of the previous one.
        cells.assign(static_cast<std::size_t>(k * r), 0);
        if (!plainFill(cells, k, r, v, n, s)) {
            return;
        }
        const int free = static_cast<int>(std::count(cells.begin(), cells.end(), 0));
        const QSizeF fit = QSizeF(k * aspect, r).scaled(QSizeF(cw, ch), Qt::KeepAspectRatio);
        // The score is the canvas area not covered by tiles: the margin around the fitted grid
        // plus the area of its free cells. For four tiles on 1600x900 at 4:3, a 2x2 grid fits as
        // 1200x900 and scores about 360,000, while 4x1 fits as 1600x300 and scores about 960,000,
        // so 2x2 wins.
        const std::int64_t score = area - static_cast<std::int64_t>(fit.width() * fit.height())
            + static_cast<std::int64_t>(free * (fit.height() / r) * (fit.width() / k));
        // Scores within 25 of each other count as equal, and then fewer free cells decide. If
        // those are equal too, the shape found first stays.
        if (best.empty() || score < bestScore - 25 || (std::llabs(score - bestScore) <= 25 && free < bestFree)) {
            best.swap(cells);
            bestCols = k;
            bestRows = r;
            bestScore = score;
            bestFree = free;
        }
    };
    if (v < 1) {
        for (int r = 1; r <= n; ++r) {
            // The lower bound rounds down and may be too small, which tryCandidate catches. For 16
            // tiles in 5 rows it tries 3 and 4 columns: 15 cells are too few, and 4 columns leave
            // the fifth row empty, so both drop out.
            const int lo = std::max(need / r, 0);
            for (int k = lo; k <= std::max(lo, (n + r - 1) / r); ++k) {
                tryCandidate(k, r);
            }
        }
    } else {
        // The tallest shape stacks all VIP blocks and puts the normal tiles below, s to a row. Two
        // VIPs of side 2 with two normal tiles give 4 + 1 = 5 rows.
        const int maxRows = v * s + (n + s - 1) / s;
        for (int r = s; r <= maxRows; ++r) {
            const int l = r / s;
            // The columns must provide enough cells and also room for the blocks, of which l fit
            // above one another. With two VIPs, two normal tiles and 4 rows, both bounds give 2
            // columns; 8 cells are fewer than the 10 needed, so 3 columns is the first shape
            // filled.
            const int lo = std::max(need / r, s * ((v + l - 1) / l));
            for (int k = lo; k <= std::max(lo, (maxRows + l - 1) / l); ++k) {
                tryCandidate(k, r);
            }
        }
    }
    std::vector<PlainRect> rects;
    if (best.empty()) {
        return rects;
    }
    const QSizeF fit = QSizeF(bestCols * aspect, bestRows).scaled(QSizeF(cw, ch), Qt::KeepAspectRatio);
    // Gaps are taken out of the fitted size before dividing, and the rounding remainder goes into
    // the centring offsets. The 2x2 grid in 1200x900 with gaps of 5 gives tiles of 597x447,
    // starting at x = 200 and y = 0.
    const int iw = static_cast<int>((fit.width() - (bestCols - 1) * sw) / bestCols);
    const int ih = static_cast<int>((fit.height() - (bestRows - 1) * sh) / bestRows);
    const int ox = (cw - bestCols * iw - (bestCols - 1) * sw) / 2;
    const int oy = (ch - bestRows * ih - (bestRows - 1) * sh) / 2;
    std::vector<PlainRect> normals;
    for (int r = 0; r < bestRows; ++r) {
        for (int k = 0; k < bestCols; ++k) {
            const int value = best[static_cast<std::size_t>(k + r * bestCols)];
            if (value == 0) {
                continue;
            }
            const int block = value == 1 ? s : 1;
            const PlainRect rect { value == 1, (iw + sw) * k + ox, (ih + sh) * r + oy,
                value == 1 ? iw * s + sw * (s - 1) : iw, value == 1 ? ih * s + sh * (s - 1) : ih };
            (value == 1 ? rects : normals).push_back(rect);
            // Clearing the whole block makes the scan meet each VIP once, at its top left cell.
            for (int rr = r; rr < std::min(r + block, bestRows); ++rr) {
                std::fill_n(best.begin() + (k + rr * bestCols), std::min(block, bestCols - k), 0);
            }
        }
    }
    rects.insert(rects.end(), normals.begin(), normals.end());
    return rects;
}

// Registers a pair for each combination of tile and VIP count. The VIPs are part of the tile
// count, so 16 tiles with 2 VIPs means 14 normal ones.
void registerLayouts()
{
    for (int tiles : { 4, 16, 49 }) {
        for (int vips : { 0, 2 }) {
            const std::string name = "layout_" + std::to_string(tiles) + "_vip" + std::to_string(vips);
            benchmark::RegisterBenchmark((name + "/ours").c_str(), [tiles, vips](benchmark::State& state) {
                GridLogic grid;
                grid.setItems(vips, tiles - vips);
                int width = 1600;
                for (auto _ : state) {
                    // The width flips between 1601 and 1600, so no pass repeats the canvas of the
                    // one before and a layout kept from the last pass can't be reused. The bare
                    // side goes through the same widths.
                    width = width == 1600 ? 1601 : 1600;
                    grid.setCanvasSize(QSize(width, 900));
                    benchmark::DoNotOptimize(grid.itemAt(0));
                }
            })->MeasureProcessCPUTime();
            benchmark::RegisterBenchmark((name + "/bare").c_str(), [tiles, vips](benchmark::State& state) {
                int width = 1600;
                for (auto _ : state) {
                    width = width == 1600 ? 1601 : 1600;
                    // The aspect ratio, the block side of 2 and the gaps of 5 are fixed here; the
                    // pair compares the same search only while GridLogic works with the same
                    // values.
                    std::vector<PlainRect> rects = plainLayout(vips, tiles - vips, width, 900, 4.0 / 3.0, 2, 5, 5);
                    benchmark::DoNotOptimize(rects.data());
                }
            })->MeasureProcessCPUTime();
        }
    }
}

// A minimal tile: it reads the user from the context like a real delegate, so the time goes into
// creating and placing items and not into their content.
const char* delegateSource = "import QtQuick\nItem { property var user: model.user }\n";

// The id follows the index, so participant(tiles) is new to a stage filled with 0 to tiles - 1.
// The name is padded to four digits, as in "User 0007", which keeps text order equal to numeric
// order.
UserInfo participant(int i)
{
    UserInfo info;
    info.id = QString::number(i);
    info.name = QStringLiteral("User %1").arg(i, 4, 10, QLatin1Char('0'));
    info.state = UserState::Connected;
    return info;
}

// Model, proxy and QML engine for one run, filled with the given number of participants. The order
// of the members matters: the model takes the registry of shutdown and the component takes the
// engine, so each is built after what it needs and destroyed before it.
struct Stage {
    explicit Stage(int tiles)
    {
        component.setData(delegateSource, QUrl(QStringLiteral("qrc:/Tile.qml")));
        proxy.setSourceModel(&model);
        for (int i = 0; i < tiles; ++i) {
            model.userUpdate(participant(i));
        }
    }
    ShutdownHandler shutdown { nullptr };
    UserModel model { &shutdown.registry(), nullptr };
    UserProxyModel proxy;
    QQmlEngine engine;
    QQmlComponent component { &engine };
};

void registerJoins()
{
    for (int tiles : { 16, 49 }) {
        const std::string name = "join_" + std::to_string(tiles);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), [tiles](benchmark::State& state) {
            Stage stage(tiles);
            // Declared after the stage, so it is destroyed while the model and the component it
            // was given still exist.
            VideoAutoGrid grid;
            grid.setSize(QSizeF(1600, 900));
            grid.setModel(&stage.proxy);
            grid.setDelegate(&stage.component);
            const UserInfo joining = participant(tiles);
            for (auto _ : state) {
                stage.model.userUpdate(joining);
                // Taking the participant out again restores the starting count for the next pass
                // and is left out of the timing. No event loop runs in between, so pending
                // deferred deletes have to be sent by hand or they would pile up.
                state.PauseTiming();
                stage.model.userLeft(joining.id);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                state.ResumeTiming();
            }
        })->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/bare").c_str(), [tiles](benchmark::State& state) {
            Stage stage(tiles);
            QQuickItem parent;
            std::vector<QQuickItem*> items;
            for (int i = 0; i < tiles; ++i) {
                auto* item = qobject_cast<QQuickItem*>(stage.component.create());
                item->setParentItem(&parent);
                items.push_back(item);
            }
            // The tiles before and after the join, as the grid item places them.
            const auto rectsFor = [](int count) {
                GridLogic layout;
                layout.setCanvasSize(QSize(1600, 900));
                layout.setItems(0, count);
                std::vector<GridItemRect> rects;
                for (int i = 0; i < layout.count(); ++i) {
                    rects.push_back(layout.itemAt(i));
                }
                return rects;
            };
            // Both layouts are computed before the loop, so the bare side pays for placing tiles
            // but not for searching the layout.
            const std::vector<GridItemRect> before = rectsFor(tiles);
            const std::vector<GridItemRect> after = rectsFor(tiles + 1);
            const auto place = [&](const std::vector<GridItemRect>& rects) {
                // Runs over the items, not the rectangles, so there must be at least as many
                // rectangles as items.
                for (std::size_t i = 0; i < items.size(); ++i) {
                    items[i]->setPosition(QPointF(rects[i].x, rects[i].y));
                    items[i]->setSize(QSizeF(rects[i].width, rects[i].height));
                }
            };
            place(before);
            const UserInfo joining = participant(tiles);
            for (auto _ : state) {
                stage.model.userUpdate(joining);
                // The context has to carry the model before create(), because the delegate's
                // binding to model.user is evaluated during creation.
                auto* context = new QQmlContext(stage.engine.rootContext());
                context->setContextProperty(QStringLiteral("model"),
                    QVariantMap { { QStringLiteral("index"), tiles },
                        { QStringLiteral("user"), QVariant::fromValue(stage.model.getUserById(joining.id)) } });
                auto* item = qobject_cast<QQuickItem*>(stage.component.create(context));
                // Gives the context to the item as its QObject parent, so it is deleted along with
                // the item.
                context->setParent(item);
                item->setParentItem(&parent);
                items.push_back(item);
                place(after);
                state.PauseTiming();
                stage.model.userLeft(joining.id);
                items.back()->setParentItem(nullptr);
                items.back()->deleteLater();
                // The joined item must leave the vector before the old layout is applied, which
                // has one rectangle fewer.
                items.pop_back();
                place(before);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                state.ResumeTiming();
            }
            // setParentItem sets only the visual parent and passes no ownership, so the remaining
            // items are deleted here, while the engine still exists.
            qDeleteAll(items);
        })->MeasureProcessCPUTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerLayouts();
    registerJoins();
    std::map<std::string, double> goals;
    for (const char* c : { "layout_4_vip0", "layout_4_vip2", "layout_16_vip0", "layout_16_vip2", "layout_49_vip0",
             "layout_49_vip2", "join_16", "join_49" }) {
        // Each key is a base name from registerLayouts or registerJoins without its suffix; a
        // changed tile or VIP count there needs the same change in this list.
        goals[c] = 1.5;
    }
    return videobench::run(argc, argv, goals,
        { { "join_16", "both sides add the row to the same model" },
            { "join_49", "both sides add the row to the same model" } });
}
