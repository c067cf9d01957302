// The gallery's grid as the stage lays it out: the real VideoGrid of Korvanta.Views.Stage with its
// tiles over the stage's user list, against the same tiles (UserVideoElement) placed from C++ on
// rectangles computed before the run, with the spacing and radius worked out in C++. Steps:
// a sweep of widths (one step per width change) and one participant joining (a new tile and every
// tile placed again), at 9, 25 and 100 users, and 41 users of whom 3 are VIPs. Both sides run in
// one process against the real application object, offscreen; CPU time per step.
// Before the runs the two sides are compared: every tile on the same rectangle with the same
// radius, and the grid with the same spacing; the program stops when they differ.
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

#include <algorithm>
#include <cstdio>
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
// A stage of 1600x900 under the main window's objects and the stage's user list, holding `body`.
QByteArray stageDocument(const char* import, const char* body)
{
    return QByteArray("import QtQuick\nimport qtvexo\nimport Korvanta.Models\nimport Korvanta.Style.Tokens\n")
        + import + "\nItem {\n    width: 1600\n    height: 900\n"
        + stagebench::mainWindowObjects("null", "stageUsers") + R"(
    UserProxyModelStageVideo { id: stageUsers }
    readonly property QtObject users: stageUsers
)" + body
        + "}\n";
}

QByteArray gridDocument()
{
    return stageDocument("import Korvanta.Views.Stage",
        "    readonly property Item grid: grid\n    VideoGrid { id: grid; anchors.fill: parent }\n");
}

QByteArray tilesDocument()
{
    return stageDocument("import Korvanta.Components",
        "    readonly property Component tile: Component { UserVideoElement { interactive: true } }\n");
}

UserModel* userModel = nullptr;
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
    for (int i = 0; i < most; ++i)
        userModel->userLeft(participant(i, false).id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < c.users; ++i)
        userModel->userUpdate(participant(i, i < c.vips));
}

// The one who joins: after everybody else, no VIP.
UserInfo joining(const Case& c)
{
    return participant(c.users, false);
}

void leave(const UserInfo& info)
{
    userModel->userLeft(info.id);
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

std::unique_ptr<QObject> create(const QByteArray& text, const char* name, QString& error)
{
    QQmlComponent component(runEngine);
    component.setData(text, QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    std::unique_ptr<QObject> object(component.create());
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
        root = create(tilesDocument(), "tiles", error);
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
        if (tiles.tiles[row]->property("user").value<QObject*>()
            != loaded->property("user").value<QObject*>())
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
    if (!tiles.addTile(userModel->getUserById(joiner.id)))
        return QStringLiteral("the C++ side did not make the joining tile");
    tiles.setRadius(gridRadius(c.users + 1));
    found = compareSides(
        grid, tiles, joinWidth, c.users + 1, rectsFor(joinWidth, c.vips, c.users + 1 - c.vips));
    leave(joiner);
    return found.isEmpty() ? QString() : QStringLiteral("after the join: ") + found;
}

// ---- the benchmarks -------------------------------------------------------------------------------

std::string caseName(const Case& c)
{
    return std::to_string(c.users) + (c.vips > 0 ? "_vip" + std::to_string(c.vips) : std::string());
}

// The room of the case and one side made for it (the C++ side with its tiles), then `steps`;
// a side that cannot be made skips the benchmark.
template <typename Side, typename Steps> void withSide(benchmark::State& state, const Case& c, Steps steps)
{
    fillRoom(c);
    Side side;
    QString error;
    if (!side.make(error) || !side.fill(c)) {
        state.SkipWithError(error.isEmpty() ? "the tiles were not made" : error.toStdString().c_str());
        return;
    }
    steps(side);
}

template <typename Side, typename Steps>
void registerStep(const std::string& name, const Case& c, Steps steps)
{
    benchmark::RegisterBenchmark(name.c_str(),
        [c, steps](
            benchmark::State& state) { withSide<Side>(state, c, [&](Side& side) { steps(state, side); }); })
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond);
}

void registerCase(const Case& c)
{
    const std::string name = caseName(c);
    const std::vector<int> widths = sweepWidths();

    registerStep<GridSide>("sweep_" + name + "/grid", c, [widths](benchmark::State& state, GridSide& grid) {
        std::size_t step = 0;
        for (auto _ : state) {
            grid.setWidth(widths[step]);
            step = (step + 1) % widths.size();
        }
    });

    registerStep<TilesSide>(
        "sweep_" + name + "/tiles", c, [c, widths](benchmark::State& state, TilesSide& tiles) {
            std::vector<std::vector<GridItemRect>> rects;
            for (int width : widths)
                rects.push_back(rectsFor(width, c.vips, c.users - c.vips));
            std::size_t step = 0;
            for (auto _ : state) {
                tiles.stage->setWidth(widths[step]);
                tiles.place(rects[step]);
                step = (step + 1) % widths.size();
            }
        });

    registerStep<GridSide>("join_" + name + "/grid", c, [c](benchmark::State& state, GridSide& grid) {
        grid.setWidth(joinWidth);
        const UserInfo joiner = joining(c);
        for (auto _ : state) {
            userModel->userUpdate(joiner);
            state.PauseTiming();
            leave(joiner);
            state.ResumeTiming();
        }
    });

    registerStep<TilesSide>("join_" + name + "/tiles", c, [c](benchmark::State& state, TilesSide& tiles) {
        tiles.stage->setWidth(joinWidth);
        const std::vector<GridItemRect> before = rectsFor(joinWidth, c.vips, c.users - c.vips);
        const std::vector<GridItemRect> after = rectsFor(joinWidth, c.vips, c.users + 1 - c.vips);
        const int radiusBefore = gridRadius(c.users);
        const int radiusAfter = gridRadius(c.users + 1);
        tiles.place(before);
        const UserInfo joiner = joining(c);
        for (auto _ : state) {
            userModel->userUpdate(joiner);
            tiles.addTile(userModel->getUserById(joiner.id));
            tiles.setRadius(radiusAfter);
            tiles.place(after);
            state.PauseTiming();
            tiles.removeLast();
            leave(joiner);
            tiles.setRadius(radiusBefore);
            tiles.place(before);
            state.ResumeTiming();
        }
    });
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
            argc, argv,
            [](const benchratio::Times& times) {
                std::vector<benchratio::Ratio> ratios;
                for (const Case& c : cases) {
                    for (const char* step : { "sweep_", "join_" }) {
                        const std::string base = step + caseName(c);
                        const auto timeOf = [&times](const std::string& prefix) {
                            for (const std::string& name : times.names()) {
                                if (name.rfind(prefix, 0) == 0)
                                    return times.seconds(name);
                            }
                            return 0.0;
                        };
                        ratios.push_back(benchratio::atMost(base + " grid / tiles",
                            benchratio::quotient(timeOf(base + "/grid"), timeOf(base + "/tiles")), 1.5,
                            "CPU time per step"));
                    }
                }
                return ratios;
            },
            options);
        return done(result);
    });
}
