/*
 * Runs VideoAutoGrid against a real user model, its sorting and filtering proxy and a QML engine,
 * but without a window. Users enter through the model and reach the grid as rows of the proxy;
 * each delegate reports to the tracker when it is completed. The tests then compare three views of
 * the same state: the tracker's record, the grid's instance for each user and the rectangles of
 * its grid logic. Instances belong to users, not to rows, so sorting moves them and only a
 * departure, a filter or a new delegate removes them. Tests that expect such removals run the
 * event loop before they look.
 */
#include <functional>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"
#include "roomstate_test_util.h"
#include "videogrid/video_auto_grid.h"

// Delegates call this to show what they were created with.
class DelegateTracker : public QObject {
    Q_OBJECT

public:
    // One created delegate. The guarded pointers turn null on deletion, which is how the tests see
    // that object and context are gone. index is the row at creation and is not updated when rows
    // move.
    struct Seen {
        QPointer<QObject> object;
        QPointer<QQmlContext> context; // the context that carries "model"
        int index = -1;
        QObject* user = nullptr;
    };
    std::vector<Seen> seen;
    // Must be set before the first delegate is made: the search in created() looks for the context
    // whose parent is this one.
    QQmlContext* root = nullptr;

    Q_INVOKABLE void created(QObject* object, int index, QObject* user)
    {
        Seen s { object, nullptr, index, user };
        // The grid's own context is the one just below the engine's root context.
        for (QQmlContext* c = qmlContext(object); c; c = c->parentContext()) {
            if (c->parentContext() == root) {
                s.context = c;
                break;
            }
        }
        // Recorded before the callback runs, because the callback may change the model and so
        // cause further creations.
        seen.push_back(s);
        if (onCreated) {
            onCreated(user);
        }
    }

    // Runs after each creation, for delegates that change the model.
    std::function<void(QObject* user)> onCreated;
};

namespace {

// tracker is found in the engine's root context, while model comes from the context that the grid
// makes for the instance.
const char* itemDelegate = R"(
import QtQuick
Item { Component.onCompleted: tracker.created(this, model.index, model.user) }
)";

// The same report from a root object that is not an Item, so the grid cannot place it.
const char* objectDelegate = R"(
import QtQml
QtObject { Component.onCompleted: tracker.created(this, model.index, model.user) }
)";

UserInfo vipUser(const QString& id, const QString& name, const QString& subroom = QString())
{
    UserInfo info = makeUser(id, name, subroom);
    info.vip = true;
    return info;
}

class VideoAutoGridTest : public ::testing::Test {
protected:
    // The tracker has to be in the root context before a delegate is created. A failed assertion
    // here also keeps the test body from running, so a delegate that does not compile is reported
    // as such. The grid gets its size directly, as no window or parent gives it one.
    void SetUp() override
    {
        engine.rootContext()->setContextProperty(QStringLiteral("tracker"), &tracker);
        tracker.root = engine.rootContext();
        items.setData(itemDelegate, QUrl(QStringLiteral("qrc:/ItemDelegate.qml")));
        objects.setData(objectDelegate, QUrl(QStringLiteral("qrc:/ObjectDelegate.qml")));
        ASSERT_TRUE(items.isReady()) << items.errorString().toStdString();
        ASSERT_TRUE(objects.isReady()) << objects.errorString().toStdString();
        proxy.setSourceModel(&model);
        grid.setSize(QSizeF(1600, 900));
    }

    // Serves for joining and for changing: an unknown id adds a user, a known one updates that
    // user.
    void add(const UserInfo& info) { model.userUpdate(info); }

    User* user(const QString& id) { return model.getUserById(id); }

    // The instance of each row, in row order.
    std::vector<QQuickItem*> rowItems()
    {
        std::vector<QQuickItem*> list;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            // A row without an instance gives a null entry, so positions in the list still match
            // the rows.
            list.push_back(grid.itemForUser(proxy.userAt(row)));
        }
        return list;
    }

    // Rectangle n belongs to row n. The counts are compared first, since itemAt() returns a
    // default rectangle for an index out of range.
    void expectPlacedByRow()
    {
        ASSERT_EQ(grid.gridLogic().count(), proxy.rowCount());
        for (int row = 0; row < proxy.rowCount(); ++row) {
            SCOPED_TRACE(row);
            QQuickItem* item = grid.itemForUser(proxy.userAt(row));
            ASSERT_NE(item, nullptr);
            const GridItemRect rect = grid.gridLogic().itemAt(row);
            EXPECT_EQ(item->parentItem(), &grid);
            EXPECT_EQ(item->x(), rect.x);
            EXPECT_EQ(item->y(), rect.y);
            EXPECT_EQ(item->width(), rect.width);
            EXPECT_EQ(item->height(), rect.height);
        }
    }

    // Members are destroyed in reverse order: the grid goes first, while its delegate, the engine
    // and both models still exist.
    ScopedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
    TestShutdown shutdown;
    UserModel model { shutdown.registry(), nullptr };
    UserProxyModel proxy;
    QQmlEngine engine;
    DelegateTracker tracker;
    QQmlComponent items { &engine };
    QQmlComponent objects { &engine };
    VideoAutoGrid grid;
};

TEST_F(VideoAutoGridTest, NoInstancesWithoutDelegateOrRows)
{
    // Three incomplete states in turn: neither delegate nor rows, a delegate without rows, and a
    // row without a delegate.
    grid.setModel(&proxy);
    EXPECT_EQ(grid.itemCount(), 0);
    grid.setDelegate(&items);
    EXPECT_EQ(grid.itemCount(), 0);
    grid.setDelegate(nullptr);
    add(makeUser("1", "Amy"));
    EXPECT_EQ(grid.itemCount(), 0);
    EXPECT_TRUE(tracker.seen.empty());
}

TEST_F(VideoAutoGridTest, OneInstancePerUserOnItsRectangle)
{
    add(makeUser("1", "Amy"));
    add(vipUser("2", "Zoe"));
    add(makeUser("3", "Bob"));
    grid.setModel(&proxy);
    grid.setDelegate(&items);
    ASSERT_EQ(grid.itemCount(), 3);
    expectPlacedByRow();
    // The VIP comes first and gets the VIP tile.
    EXPECT_EQ(proxy.userAt(0), user("2"));
    EXPECT_TRUE(grid.gridLogic().itemAt(0).vip);
    EXPECT_FALSE(grid.gridLogic().itemAt(1).vip);
    ASSERT_EQ(tracker.seen.size(), 3u);
    for (const DelegateTracker::Seen& s : tracker.seen) {
        EXPECT_EQ(grid.itemForUser(qobject_cast<User*>(s.user)), s.object.data());
        // Holds because no row has moved since the instances were made; the stored index is the
        // one from creation.
        EXPECT_EQ(proxy.userAt(s.index), s.user);
    }

    // A joining user gets a new instance; the others stay and move.
    const std::vector<QQuickItem*> before = rowItems();
    add(makeUser("4", "Cal"));
    ASSERT_EQ(grid.itemCount(), 4);
    // Four creations in all, so the join did not make the first three again.
    EXPECT_EQ(tracker.seen.size(), 4u);
    for (QQuickItem* item : before) {
        EXPECT_NE(std::find(rowItems().begin(), rowItems().end(), item), rowItems().end());
    }
    expectPlacedByRow();
}

TEST_F(VideoAutoGridTest, ResortKeepsTheInstances)
{
    // The name is also the id here.
    for (const char* name : { "Amy", "Bob", "Cal", "Dan", "Eve" }) {
        add(makeUser(name, name));
    }
    grid.setModel(&proxy);
    grid.setDelegate(&items);
    const std::vector<QQuickItem*> ascending = rowItems();
    const qreal firstX = ascending.front()->x();
    proxy.setSortOrder(Qt::DescendingOrder);
    const std::vector<QQuickItem*> descending = rowItems();
    EXPECT_EQ(std::vector<QQuickItem*>(ascending.rbegin(), ascending.rend()), descending);
    // Still the five creations from the start: sorting reversed the list without making a new
    // instance.
    EXPECT_EQ(tracker.seen.size(), 5u);
    // Amy went from the first place to the fifth, so her tile must have moved as well.
    EXPECT_NE(ascending.front()->x(), firstX);
    expectPlacedByRow();
}

TEST_F(VideoAutoGridTest, RemovedRowsDeleteOnlyTheirInstances)
{
    add(makeUser("1", "Amy", "a"));
    add(makeUser("2", "Ben", "a"));
    add(makeUser("3", "Cal", "b"));
    add(makeUser("4", "Dan", "b"));
    grid.setModel(&proxy);
    grid.setDelegate(&items);
    QPointer<QQuickItem> amy = grid.itemForUser(user("1"));
    QPointer<QQuickItem> ben = grid.itemForUser(user("2"));
    QPointer<QQuickItem> cal = grid.itemForUser(user("3"));
    QPointer<QQuickItem> dan = grid.itemForUser(user("4"));
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsAboutToBeRemoved);
    proxy.setFilterSubroomId(QStringLiteral("a"));
    // Cal and Dan are neighbours in the proxy, so the filter removes rows 2 and 3 with one signal,
    // and last minus first is 1. The grid thus has to handle a range and not just a single row.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt() - removed.at(0).at(1).toInt(), 1);
    // Lets deferred deletions run before the pointers are checked.
    drainEvents();
    EXPECT_FALSE(cal);
    EXPECT_FALSE(dan);
    ASSERT_TRUE(amy);
    ASSERT_TRUE(ben);
    EXPECT_EQ(grid.itemCount(), 2);
    EXPECT_EQ(tracker.seen.size(), 4u);
    expectPlacedByRow();

    model.userLeft(QStringLiteral("1"));
    drainEvents();
    EXPECT_FALSE(amy);
    EXPECT_TRUE(ben);
    expectPlacedByRow();
}

// The change happens inside the grid's own refresh: adding Aaron makes the grid create his
// instance, whose completion calls back and alters the proxy before the remaining rows are placed.
// Pointers or a count read before that point would no longer fit the rows.
TEST_F(VideoAutoGridTest, RowsChangedWhileInstancesAreMadeAreReadAfresh)
{
    // Aaron's delegate, made at the first row while the grid places the rows it counted, changes
    // the rows: the rows after it are read again.
    struct Row {
        const char* name;
        std::function<void()> change;
        // Rows left at the end: four users after the re-sort, three after Amy's departure.
        int rows;
    } rows[] = {
        { "a re-sort", [this] { proxy.setSortOrder(Qt::DescendingOrder); }, 4 },
        { "a departure", [this] { model.userLeft(QStringLiteral("1")); }, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes the previous round, which ended in descending order. Aaron has to sort into the
        // first row again, or there would be no later rows to read afresh.
        model.clearUsers();
        proxy.setSortOrder(Qt::AscendingOrder);
        grid.setModel(nullptr);
        drainEvents();
        add(makeUser("1", "Amy"));
        add(makeUser("2", "Ben"));
        add(makeUser("3", "Cal"));
        grid.setModel(&proxy);
        grid.setDelegate(&items);
        ASSERT_EQ(grid.itemCount(), 3);
        // Reacts to Aaron alone, so the change runs for his instance and not for the other ones.
        tracker.onCreated = [&](QObject* created) {
            if (created == user("4")) {
                row.change();
            }
        };
        add(makeUser("4", "Aaron"));
        // The callback refers to variables of this loop and must not outlive the round.
        tracker.onCreated = nullptr;
        drainEvents();
        ASSERT_EQ(proxy.rowCount(), row.rows);
        EXPECT_EQ(grid.itemCount(), row.rows);
        expectPlacedByRow();
    }
}

TEST_F(VideoAutoGridTest, ReplacingTheDelegateRecreatesAndAnEqualModelDoesNothing)
{
    add(makeUser("1", "Amy"));
    add(makeUser("2", "Bob"));
    grid.setModel(&proxy);
    grid.setDelegate(&items);
    QPointer<QQuickItem> first = grid.itemForUser(user("1"));
    QSignalSpy modelChanged(&grid, &VideoAutoGrid::modelChanged);
    grid.setModel(&proxy);
    EXPECT_EQ(modelChanged.count(), 0);
    EXPECT_EQ(grid.itemForUser(user("1")), first.data());

    QQmlComponent other(&engine);
    other.setData(itemDelegate, QUrl(QStringLiteral("qrc:/Other.qml")));
    grid.setDelegate(&other);
    drainEvents();
    EXPECT_FALSE(first);
    EXPECT_EQ(grid.itemCount(), 2);
    // Two creations with the first delegate and two with its replacement.
    EXPECT_EQ(tracker.seen.size(), 4u);
    expectPlacedByRow();
    // other is destroyed at the end of this test, before the fixture's grid, so the grid is given
    // back a delegate that outlives it.
    grid.setDelegate(&items);
}

// The canvas has whole pixels: 800.9 becomes 800 and is not rounded up to 801.
TEST_F(VideoAutoGridTest, CanvasFollowsTheTruncatedSize)
{
    grid.setWidth(800.9);
    grid.setHeight(600.7);
    EXPECT_EQ(grid.gridLogic().canvasSize(), QSize(800, 600));
}

TEST_F(VideoAutoGridTest, VipsGetNormalTilesWhenNotOnTop)
{
    add(vipUser("1", "Zoe"));
    add(makeUser("2", "Amy"));
    // Now Amy sorts before Zoe, the VIP. The grid logic gives its VIP rectangles to the first
    // items, so counting Zoe as a VIP would give the large tile to the wrong row.
    proxy.setVipsAlwaysOnTop(false);
    grid.setModel(&proxy);
    grid.setDelegate(&items);
    EXPECT_EQ(grid.gridLogic().numVip(), 0);
    EXPECT_EQ(grid.gridLogic().numNormal(), 2);
    EXPECT_FALSE(grid.gridLogic().itemAt(0).vip);
    EXPECT_FALSE(grid.gridLogic().itemAt(1).vip);

    // On top, a user made VIP (a data change) is counted, and the VIPs get the VIP tiles.
    proxy.setVipsAlwaysOnTop(true);
    // No row is added or removed by this, so the grid has to recount the VIPs on a data change.
    model.userUpdate(vipUser("2", "Amy"));
    EXPECT_EQ(grid.gridLogic().numVip(), 2);
    EXPECT_EQ(grid.gridLogic().numNormal(), 0);
    EXPECT_TRUE(grid.gridLogic().itemAt(0).vip);
    EXPECT_TRUE(grid.gridLogic().itemAt(1).vip);
    expectPlacedByRow();
}

// A delegate whose root is no item gives no instance; what it made (object and context) is
// deleted at once, at every refresh.
TEST_F(VideoAutoGridTest, NonItemDelegateLeavesNothingBehind)
{
    add(makeUser("1", "Amy"));
    add(makeUser("2", "Bob"));
    grid.setModel(&proxy);
    grid.setDelegate(&objects);
    add(makeUser("3", "Cal"));
    EXPECT_EQ(grid.itemCount(), 0);
    // Two attempts for the first two users and three more at the refresh after Cal joined. A row
    // without an instance is tried again each time.
    ASSERT_GE(tracker.seen.size(), 5u);
    // The event loop is deliberately not run first: a merely deferred deletion would still show
    // here.
    for (const DelegateTracker::Seen& s : tracker.seen) {
        EXPECT_FALSE(s.object);
        EXPECT_FALSE(s.context);
    }
}

// write is a plain function pointer, so its lambdas capture nothing and take the item as an
// argument. signal is the text made by SIGNAL(), which lets signals with different parameters
// share one table.
struct RelayCase {
    const char* name;
    void (*write)(VideoAutoGrid&);
    const char* signal;
};

// Each layout property reaches the grid logic and comes back as one change signal of the item;
// writing the same value again, or a refused one, signals nothing.
TEST_F(VideoAutoGridTest, LayoutPropertiesSignalOncePerChange)
{
    const RelayCase cases[] = {
        { "spacing", [](VideoAutoGrid& g) { g.setSpacing(QSize(8, 9)); }, SIGNAL(spacingChanged()) },
        { "centerVertically", [](VideoAutoGrid& g) { g.setCenterVertically(false); },
            SIGNAL(centerVerticallyChanged()) },
        { "vipFactor",
            [](VideoAutoGrid& g) {
                g.setVipFactor(3);
                // Refused. If the 0 were stored, the second call of write would change the value
                // back to 3 and signal again.
                g.setVipFactor(0);
            },
            SIGNAL(vipFactorChanged(int)) },
        { "itemAspectRatio",
            [](VideoAutoGrid& g) {
                g.setItemAspectRatio(1.5);
                g.setItemAspectRatio(-1.0);
            },
            SIGNAL(itemAspectRatioChanged()) },
        { "maxProMode", [](VideoAutoGrid& g) { g.setMaxProMode(true); }, SIGNAL(maxProModeChanged()) },
        { "maxProInitialRatio", [](VideoAutoGrid& g) { g.setMaxProInitialRatio(0.7); },
            SIGNAL(maxProInitialRatioChanged()) },
        { "lastRowCenterAligned", [](VideoAutoGrid& g) { g.setLastRowCenterAligned(true); },
            SIGNAL(lastRowCenterAlignedChanged()) },
    };
    for (const RelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item for each case, so that every property starts from its default.
        VideoAutoGrid item;
        QSignalSpy spy(&item, c.signal);
        c.write(item);
        c.write(item);
        EXPECT_EQ(spy.count(), 1);
    }
    VideoAutoGrid item;
    QSignalSpy vip(&item, &VideoAutoGrid::vipFactorChanged);
    item.setVipFactor(4);
    ASSERT_EQ(vip.count(), 1);
    EXPECT_EQ(vip.at(0).at(0).toInt(), 4);
    EXPECT_EQ(item.gridLogic().vipFactor(), 4);
    QSignalSpy lastRow(&item, &VideoAutoGrid::lastRowCenterAlignedChanged);
    item.setLastRowCenterAligned(true);
    item.setLastRowCenterAligned(false);
    // Going back to the first value is a change too, so both directions must signal.
    EXPECT_EQ(lastRow.count(), 2);
}

} // namespace

#include "video_auto_grid_test.moc"
