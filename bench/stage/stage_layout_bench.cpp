// The gallery's grid as the stage lays it out: the real VideoGrid of Korvanta.Views.Stage with its
// tiles over the stage's user list, against the same tiles (UserVideoElement) placed from C++ on
// rectangles computed before the run, with the spacing and radius worked out in C++. Steps:
// a sweep of widths (one step per width change) and one participant joining (a new tile and every
// tile placed again), at 9, 25 and 100 users, and 41 users of whom 3 are VIPs. Both sides run in
// one process against the real application object, offscreen; CPU time per step.
// Each benchmark holds both sides and every iteration takes one step on each in turn (the grid
// first in even iterations, the C++ side first in odd ones), so a load change on the machine hits
// both alike; the counters "grid" and "tiles" are the CPU time per step of each side and "ratio"
// the one over the other. A ratio line is the median of the repetitions' ratios.
// The grid's room is the application's user model; the C++ side's tiles show the same people from
// a user model of their own, so that a join on one side is not seen by the other side's list.
// Before the runs the two sides are compared: every tile on the same rectangle with the same
// radius, the same person in each place, and the grid with the same spacing; the program stops
// when they differ.
// Goal: the QML grid at most 1.5x the C++ placement.
//
//   build/ci/bin/stage_layout_bench --benchmark_repetitions=5

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qml_test_app.h"
#include "ratio_reporter.h"
#include "roomstate/user.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"
#include "stage_bench.h"
#include "videogrid/grid_logic.h"
#include "videogrid/video_auto_grid.h"

namespace {

struct Case {
    int users;
    int vips;
};
const std::vector<Case> cases = { { 9, 0 }, { 25, 0 }, { 41, 3 }, { 100, 0 } };

constexpr int stageHeight = 900;
// The sweep: from 1000 to 1600 pixels wide and back, 10 pixels a step.
std::vector<int> sweepWidths()
{
    std::vector<int> widths;
    for (int w = 1000; w <= 1600; w += 10)
        widths.push_back(w);
    for (int w = 1590; w > 1000; w -= 10)
        widths.push_back(w);
    return widths;
}
constexpr int joinWidth = 1600;

stagebench::GridTokens tokens;

int gridSpacing(int users)
{
    return stagebench::gridSpacing(tokens, users);
}
int gridRadius(int users)
{
    return stagebench::gridRadius(tokens, users);
}
std::vector<GridItemRect> rectsFor(int width, int vips, int normals)
{
    return stagebench::gridRects(tokens, QSize(width, stageHeight), vips, normals);
}

// The main window's objects that the grid and its tiles read, and the stage's user list; the
// C++ side's document holds the same and the tile it creates.
// A stage of 1600x900 under the main window's objects and the stage's user list, holding `body`;
// `stageList` adds to the list's declaration.
QByteArray stageDocument(const char* import, const char* stageList, const char* body)
{
    return QByteArray("import QtQuick\nimport qtvexo\nimport Korvanta.Models\nimport Korvanta.Style.Tokens\n")
        + import + "\nItem {\n    width: 1600\n    height: 900\n"
        + stagebench::mainWindowObjects("null", "stageUsers")
        + "\n    UserProxyModelStageVideo { id: stageUsers" + stageList
        + " }\n    readonly property QtObject users: stageUsers\n" + body + "}\n";
}

QByteArray gridDocument()
{
    return stageDocument("import Korvanta.Views.Stage", "",
        "    readonly property Item grid: grid\n    VideoGrid { id: grid; anchors.fill: parent }\n");
}

// The stage's list over the C++ side's own user model, given as `people`.
QByteArray tilesDocument()
{
    return stageDocument("import Korvanta.Components", "; sourceModel: people",
        "    property QtObject people: null\n"
        "    readonly property Component tile: Component { UserVideoElement { interactive: true } }\n");
}

// The grid's room (the application's) and the C++ side's.
UserModel* userModel = nullptr;
UserModel* tilesUserModel = nullptr;
QQmlEngine* runEngine = nullptr;

UserInfo participant(int i, bool vip)
{
    UserInfo info;
    info.id = QStringLiteral("user-%1").arg(i);
    info.name = QStringLiteral("Participant %1").arg(i);
    info.vip = vip;
    info.audioAllowed = true;
    info.videoAllowed = true;
    info.stageAppearanceTime = 1000 + i;
    info.state = UserState::Connected;
    return info;
}

// Everybody of every case leaves first (with the one who joins), then the case's users come.
void fillRoom(const Case& c)
{
    int most = 0;
    for (const Case& other : cases)
        most = std::max(most, other.users + 1);
    for (UserModel* model : { userModel, tilesUserModel }) {
        for (int i = 0; i < most; ++i)
            model->userLeft(participant(i, false).id);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (UserModel* model : { userModel, tilesUserModel }) {
        for (int i = 0; i < c.users; ++i)
            model->userUpdate(participant(i, i < c.vips));
    }
}

// The one who joins: after everybody else, no VIP.
UserInfo joining(const Case& c)
{
    return participant(c.users, false);
}

void leave(UserModel* model, const UserInfo& info)
{
    model->userLeft(info.id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<User*> rowsOf(QObject* users)
{
    std::vector<User*> rows;
    auto* model = qobject_cast<QAbstractItemModel*>(users);
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows.push_back(User::fromVariant(model->index(row, 0).data(Qt::DisplayRole)));
    return rows;
}

std::unique_ptr<QObject> create(
    const QByteArray& text, const char* name, QString& error, const QVariantMap& properties = {})
{
    QQmlComponent component(runEngine);
    component.setData(text, QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    if (!object)
        error = component.errorString();
    return object;
}

// ---- the two sides ---------------------------------------------------------------------------------

struct GridSide {
    std::unique_ptr<QObject> root;
    QQuickItem* stage = nullptr;
    VideoAutoGrid* grid = nullptr;

    bool make(QString& error)
    {
        root = create(gridDocument(), "grid", error);
        stage = qobject_cast<QQuickItem*>(root.get());
        grid = root ? qobject_cast<VideoAutoGrid*>(root->property("grid").value<QQuickItem*>()) : nullptr;
        if (root && !grid)
            error = QStringLiteral("the grid document has no VideoAutoGrid");
        return grid != nullptr;
    }
    // The grid makes its tiles itself, one per row of the stage's list.
    bool fill(const Case&) { return true; }
    void setWidth(int width) { stage->setWidth(width); }
};

struct TilesSide {
    std::unique_ptr<QObject> root;
    QQuickItem* stage = nullptr;
    QQmlComponent* tile = nullptr;
    std::vector<QQuickItem*> tiles;
    int radius = -1;

    bool make(QString& error)
    {
        root = create(tilesDocument(), "tiles", error,
            { { QStringLiteral("people"), QVariant::fromValue(static_cast<QObject*>(tilesUserModel)) } });
        stage = qobject_cast<QQuickItem*>(root.get());
        tile = root ? qvariant_cast<QQmlComponent*>(root->property("tile")) : nullptr;
        if (root && !tile)
            error = QStringLiteral("the tiles document has no tile component");
        return tile != nullptr;
    }

    QQuickItem* addTile(User* user)
    {
        QObject* object = tile->createWithInitialProperties(
            { { QStringLiteral("user"), QVariant::fromValue(user) }, { QStringLiteral("radius"), radius } },
            qmlContext(root.get()));
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item) {
            delete object;
            return nullptr;
        }
        item->setParentItem(stage);
        tiles.push_back(item);
        return item;
    }

    void setRadius(int value)
    {
        if (value == radius)
            return;
        radius = value;
        for (QQuickItem* item : tiles)
            item->setProperty("radius", value);
    }

    void place(const std::vector<GridItemRect>& rects)
    {
        for (std::size_t i = 0; i < tiles.size() && i < rects.size(); ++i) {
            tiles[i]->setPosition(QPointF(rects[i].x, rects[i].y));
            tiles[i]->setSize(QSizeF(rects[i].width, rects[i].height));
        }
    }

    void removeLast()
    {
        delete tiles.back();
        tiles.pop_back();
    }

    // One tile per row of the stage's list, in its order.
    bool fill(const Case& c)
    {
        setRadius(gridRadius(c.users));
        for (User* user : rowsOf(root->property("users").value<QObject*>())) {
            if (!addTile(user))
                return false;
        }
        return static_cast<int>(tiles.size()) == c.users;
    }

    ~TilesSide()
    {
        for (QQuickItem* item : tiles)
            delete item;
    }
};

// ---- the same work -------------------------------------------------------------------------------

QString compareSides(
    GridSide& grid, TilesSide& tiles, int width, int users, const std::vector<GridItemRect>& rects)
{
    grid.setWidth(width);
    const std::vector<User*> rows = rowsOf(grid.root->property("users").value<QObject*>());
    if (static_cast<int>(rows.size()) != users || static_cast<int>(rects.size()) != users)
        return QStringLiteral("%1 rows and %2 rectangles for %3 users")
            .arg(rows.size())
            .arg(rects.size())
            .arg(users);
    if (grid.grid->spacing() != QSize(gridSpacing(users), gridSpacing(users)))
        return QStringLiteral("grid spacing %1, computed %2")
            .arg(grid.grid->spacing().width())
            .arg(gridSpacing(users));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QQuickItem* cell = grid.grid->itemForUser(rows[row]);
        QObject* loaded = cell ? cell->property("item").value<QObject*>() : nullptr;
        if (!loaded)
            return QStringLiteral("row %1 has no loaded tile").arg(row);
        const GridItemRect& r = rects[row];
        if (cell->x() != r.x || cell->y() != r.y || cell->width() != r.width || cell->height() != r.height)
            return QStringLiteral("row %1 at %2,%3 %4x%5, computed %6,%7 %8x%9")
                .arg(row)
                .arg(cell->x())
                .arg(cell->y())
                .arg(cell->width())
                .arg(cell->height())
                .arg(r.x)
                .arg(r.y)
                .arg(r.width)
                .arg(r.height);
        if (loaded->property("radius").toInt() != gridRadius(users))
            return QStringLiteral("row %1 radius %2, computed %3")
                .arg(row)
                .arg(loaded->property("radius").toInt())
                .arg(gridRadius(users));
        const QObject* shown = tiles.tiles[row]->property("user").value<QObject*>();
        const QObject* expected = loaded->property("user").value<QObject*>();
        if (!shown || !expected || shown->property("id") != expected->property("id"))
            return QStringLiteral("row %1 shows another user").arg(row);
    }
    return {};
}

// Both sides over the same room: at the first width of the sweep and after the join.
QString sameWork(const Case& c)
{
    fillRoom(c);
    QString error;
    GridSide grid;
    TilesSide tiles;
    if (!grid.make(error) || !tiles.make(error))
        return error;
    if (!tiles.fill(c))
        return QStringLiteral("the C++ side did not make its tiles");
    QString found = compareSides(grid, tiles, sweepWidths().front(), c.users,
        rectsFor(sweepWidths().front(), c.vips, c.users - c.vips));
    if (!found.isEmpty())
        return found;
    const UserInfo joiner = joining(c);
    userModel->userUpdate(joiner);
    tilesUserModel->userUpdate(joiner);
    if (!tiles.addTile(tilesUserModel->getUserById(joiner.id)))
        return QStringLiteral("the C++ side did not make the joining tile");
    tiles.setRadius(gridRadius(c.users + 1));
    found = compareSides(
        grid, tiles, joinWidth, c.users + 1, rectsFor(joinWidth, c.vips, c.users + 1 - c.vips));
    leave(userModel, joiner);
    leave(tilesUserModel, joiner);
    return found.isEmpty() ? QString() : QStringLiteral("after the join: ") + found;
}

// ---- the benchmarks -------------------------------------------------------------------------------

std::string caseName(const Case& c)
{
    return std::to_string(c.users) + (c.vips > 0 ? "_vip" + std::to_string(c.vips) : std::string());
}

// The process's CPU time in seconds, the clock of MeasureProcessCPUTime().
double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What one call of a benchmark measured: its iterations and each side's CPU time in them.
struct Pass {
    benchmark::IterationCount iterations = 0;
    double grid = 0;
    double tiles = 0;
};
std::map<std::string, std::vector<Pass>> passes;

// The passes Google Benchmark reported: it finds the iteration count with shorter passes first and
// then runs every repetition with that count, so those are the ones with the last pass's count.
std::vector<Pass> reportedPasses(const std::string& name)
{
    const auto found = passes.find(name);
    if (found == passes.end() || found->second.empty())
        return {};
    std::vector<Pass> reported;
    for (const Pass& pass : found->second) {
        if (pass.iterations == found->second.back().iterations)
            reported.push_back(pass);
    }
    return reported;
}

// Both sides over the room of the case (the C++ side with its tiles); a side that cannot be made
// skips the benchmark.
struct Sides {
    GridSide grid;
    TilesSide tiles;
};

// One step of each side per iteration, in turn: `gridStep` and `tilesStep` are timed, `gridUndo`
// and `tilesUndo` (which bring a side back to where it started) are not.
template <typename GridStep, typename GridUndo, typename TilesStep, typename TilesUndo>
void runInTurn(benchmark::State& state, const std::string& name, GridStep gridStep, GridUndo gridUndo,
    TilesStep tilesStep, TilesUndo tilesUndo)
{
    Pass pass;
    const auto timed = [&state](double& total, auto step, auto undo) {
        const double start = cpuSeconds();
        step();
        total += cpuSeconds() - start;
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    };
    for (auto _ : state) {
        if (pass.iterations % 2 == 0) {
            timed(pass.grid, gridStep, gridUndo);
            timed(pass.tiles, tilesStep, tilesUndo);
        } else {
            timed(pass.tiles, tilesStep, tilesUndo);
            timed(pass.grid, gridStep, gridUndo);
        }
        ++pass.iterations;
    }
    state.counters["grid"] = benchmark::Counter(pass.grid, benchmark::Counter::kAvgIterations);
    state.counters["tiles"] = benchmark::Counter(pass.tiles, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(pass.tiles > 0 ? pass.grid / pass.tiles : 0);
    passes[name].push_back(pass);
}

template <typename Steps> void registerStep(const std::string& name, const Case& c, Steps steps)
{
    benchmark::RegisterBenchmark(name.c_str(),
        [name, c, steps](benchmark::State& state) {
            fillRoom(c);
            Sides sides;
            QString error;
            if (!sides.grid.make(error) || !sides.tiles.make(error) || !sides.tiles.fill(c)) {
                state.SkipWithError(
                    error.isEmpty() ? "the tiles were not made" : error.toStdString().c_str());
                return;
            }
            steps(state, name, sides);
        })
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond);
}

void registerCase(const Case& c)
{
    const std::string name = caseName(c);
    const std::vector<int> widths = sweepWidths();

    registerStep(
        "sweep_" + name, c, [c, widths](benchmark::State& state, const std::string& benchmark, Sides& sides) {
            std::vector<std::vector<GridItemRect>> rects;
            for (int width : widths)
                rects.push_back(rectsFor(width, c.vips, c.users - c.vips));
            std::size_t gridStep = 0;
            std::size_t tilesStep = 0;
            runInTurn(
                state, benchmark,
                [&] {
                    sides.grid.setWidth(widths[gridStep]);
                    gridStep = (gridStep + 1) % widths.size();
                },
                [] {},
                [&] {
                    sides.tiles.stage->setWidth(widths[tilesStep]);
                    sides.tiles.place(rects[tilesStep]);
                    tilesStep = (tilesStep + 1) % widths.size();
                },
                [] {});
        });

    registerStep("join_" + name, c, [c](benchmark::State& state, const std::string& benchmark, Sides& sides) {
        GridSide& grid = sides.grid;
        TilesSide& tiles = sides.tiles;
        grid.setWidth(joinWidth);
        tiles.stage->setWidth(joinWidth);
        const std::vector<GridItemRect> before = rectsFor(joinWidth, c.vips, c.users - c.vips);
        const std::vector<GridItemRect> after = rectsFor(joinWidth, c.vips, c.users + 1 - c.vips);
        const int radiusBefore = gridRadius(c.users);
        const int radiusAfter = gridRadius(c.users + 1);
        tiles.place(before);
        const UserInfo joiner = joining(c);
        runInTurn(
            state, benchmark, [&] { userModel->userUpdate(joiner); }, [&] { leave(userModel, joiner); },
            [&] {
                tilesUserModel->userUpdate(joiner);
                tiles.addTile(tilesUserModel->getUserById(joiner.id));
                tiles.setRadius(radiusAfter);
                tiles.place(after);
            },
            [&] {
                tiles.removeLast();
                leave(tilesUserModel, joiner);
                tiles.setRadius(radiusBefore);
                tiles.place(before);
            });
    });
}

// The median of the repetitions' ratios of each case and step, with each side's median time per
// step beside it.
std::vector<benchratio::Ratio> ratios()
{
    std::vector<benchratio::Ratio> list;
    for (const Case& c : cases) {
        for (const char* step : { "sweep_", "join_" }) {
            const std::string name = step + caseName(c);
            std::vector<double> quotients;
            std::vector<double> grid;
            std::vector<double> tiles;
            for (const Pass& pass : reportedPasses(name)) {
                if (pass.grid <= 0 || pass.tiles <= 0)
                    continue;
                quotients.push_back(pass.grid / pass.tiles);
                grid.push_back(pass.grid / static_cast<double>(pass.iterations));
                tiles.push_back(pass.tiles / static_cast<double>(pass.iterations));
            }
            char note[160];
            std::snprintf(note, sizeof note,
                "CPU time per step, the sides in turn (grid %.0f us, tiles %.0f us)", stagebench::median(grid) * 1e6,
                stagebench::median(tiles) * 1e6);
            list.push_back(benchratio::atMost(name + " grid / tiles", stagebench::median(quotients), 1.5,
                quotients.empty() ? "CPU time per step, the sides in turn" : note));
        }
    }
    return list;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "stage_layout_bench: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qmltest::withApp(argv[0], "stage_layout_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        const auto done = [&](int result) {
            runEngine = nullptr;
            tilesUserModel = nullptr;
            return result;
        };
        QString error;
        {
            std::unique_ptr<QObject> probe
                = create(QByteArray("import QtQml\nimport qtvexo\nimport Korvanta.Style.Tokens\nQtObject {\n"
                                    "    property QtObject users: App.userModel\n")
                        + stagebench::tokenProperties() + "}\n",
                    "probe", error);
            if (!probe)
                return done(fail(QStringLiteral("the probe document failed: ") + error));
            userModel = qobject_cast<UserModel*>(probe->property("users").value<QObject*>());
            tokens.spacingFew = probe->property("spacingFew").toInt();
            tokens.radiusFew = probe->property("radiusFew").toInt();
        }
        if (!userModel)
            return done(fail(QStringLiteral("App.userModel is not reachable")));
        UserModel tilesUsers(nullptr, nullptr);
        tilesUserModel = &tilesUsers;
        for (const Case& c : cases) {
            const QString found = sameWork(c);
            if (!found.isEmpty())
                return done(fail(QStringLiteral("%1 users: the sides differ: %2").arg(c.users).arg(found)));
        }
        for (const Case& c : cases)
            registerCase(c);
        benchratio::Options options;
        options.clock = benchratio::Clock::Cpu;
        const int result = benchratio::run(
            argc, argv, [](const benchratio::Times&) { return ratios(); }, options);
        return done(result);
    });
}
