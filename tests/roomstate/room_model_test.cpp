/*
 * Covers the room model, its rooms and the filtering proxy: how batches are linked into a tree and
 * counted, what is refused, and what a view finally shows. Rooms may arrive before their parents,
 * so links and counts have to be made up later. Setters on a room do not all act alike: some
 * options only send a request and wait for the next record, while joining and favourites act at
 * once. Fixtures pin the locale because the proxy sorts by name. One test writes a real settings
 * file and reads it back.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include "core/utils.h"
#include "directory/favorite_room_manager.h"
#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/room_model.h"
#include "roomstate/room_proxy_model.h"
#include "roomstate_test_util.h"

namespace {

// Fills in what a usable record needs: the id doubles as name when none is given, the room is
// joinable, and there is one subroom under the nil id.
RoomInfo room(const QString& id, RoomType type, const QString& parent = nilId(),
    const QString& name = QString(), qint64 sort = 0)
{
    RoomInfo info;
    info.id = id;
    info.type = type;
    info.parentId = parent;
    info.name = name.isEmpty() ? id : name;
    info.sortIndex = sort;
    info.joinable = true;
    info.subrooms.insert(nilId(), SubroomInfo { nilId(), QString(), 0 });
    return info;
}

QStringList ids(const QAbstractItemModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The room pointer is used without a check, so this helper suits only models in which
        // every row holds a room.
        list << model.index(row, 0).data().value<Room*>()->id();
    }
    return list;
}

class RoomModelTest : public ::testing::Test {
protected:
    ScopedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
    RoomModel model;
    ModelTester tester { &model };
};

TEST_F(RoomModelTest, ChildFirstInOneBatch)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy structure(&model, &RoomModel::hasRoomStructureChanged);
    // The child stands before its parent in the batch. Both must go in with one insert, and the
    // link must be made after the whole batch is known.
    model.updateRooms({ room("R", RoomType::StaticRoom, "D"), room("D", RoomType::Department) });
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(structure.count(), 1);
    Room* d = model.getRoom("D");
    Room* r = model.getRoom("R");
    EXPECT_EQ(r->parentRoom(), d);
    EXPECT_EQ(d->staticRoomCount(), 1);

    // Moving the only child to the top level takes it off D's count. The structure flag falls as
    // well, although department D itself is still in the model.
    RoomInfo moved = r->info();
    moved.parentId = nilId();
    model.updateRooms({ moved });
    EXPECT_EQ(r->parentRoom(), nullptr);
    EXPECT_EQ(d->staticRoomCount(), 0);
    EXPECT_FALSE(model.hasRoomStructure());
    EXPECT_EQ(structure.count(), 2);
}

TEST_F(RoomModelTest, CountsOverEveryLevelAndLateParents)
{
    model.updateRooms({ room("s1", RoomType::StaticRoom, "sub"), room("s2", RoomType::StaticRoom, "sub"),
        room("m1", RoomType::Meeting, "sub") });
    EXPECT_EQ(model.getRoom("s1")->parentRoom(), nullptr) << "the parent is not known yet";
    // Now the missing parent arrives, itself below another department. The rooms waiting for "sub"
    // are linked, and "top" counts them from two levels down: 2 static rooms, 1 meeting and 1
    // department, not counting itself.
    model.updateRooms({ room("top", RoomType::Department), room("sub", RoomType::Department, "top") });
    Room* top = model.getRoom("top");
    EXPECT_EQ(top->staticRoomCount(), 2);
    EXPECT_EQ(top->meetingCount(), 1);
    EXPECT_EQ(top->departmentCount(), 1);
}

TEST_F(RoomModelTest, OptionsAreRequestsAndMeetingsNeedTheGrant)
{
    model.updateRooms({ room("r", RoomType::StaticRoom), room("m", RoomType::Meeting) });
    QSignalSpy requested(&model, &RoomModel::requestRoomFeatureChange);
    Room* r = model.getRoom("r");
    // Writing the property only emits a request with the feature and the wanted value. The room
    // keeps its old value until a new record confirms it.
    r->setProperty("raiseHands", true);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(1).value<RoomFeature>(), RoomFeature::RaiseHands);
    EXPECT_TRUE(requested.at(0).at(2).toBool());
    EXPECT_FALSE(r->raiseHands());

    Room* m = model.getRoom("m");
    // The record says joinable, yet a meeting stays closed until joining is also granted through
    // the setter.
    EXPECT_FALSE(m->joinable());
    QSignalSpy joinable(m, &Room::joinableChanged);
    m->setJoinable(true);
    EXPECT_TRUE(m->joinable());
    // A record that is not joinable closes the meeting again in spite of the grant, which makes
    // two changes in all.
    RoomInfo closed = m->info();
    closed.joinable = false;
    model.updateRooms({ closed });
    EXPECT_FALSE(m->joinable());
    EXPECT_EQ(joinable.count(), 2);
}

TEST_F(RoomModelTest, UpdateRefusals)
{
    LogCapture& logs = LogCapture::instance();
    model.updateRooms({ room("r", RoomType::StaticRoom) });
    Room* r = model.getRoom("r");
    logs.clear();
    // Three bad updates follow, each logged and dropped: another id, the same id with another
    // type, and a record without id. The log is compared as a whole, so further problem lines
    // would fail as well.
    RoomInfo wrongId = room("x", RoomType::StaticRoom);
    r->update(wrongId);
    RoomInfo wrongType = room("r", RoomType::Department);
    r->update(wrongType);
    model.updateRooms({ RoomInfo() });
    EXPECT_EQ(logs.problems(),
        (std::vector<std::string> {
            "ids don't match", "room types do not match (room service bug)", "RoomInfo id is empty" }));
    EXPECT_TRUE(r->isStaticRoom());
    try {
        // A batch skips an empty id with a log line, but building a room directly has no way to
        // refuse quietly and throws.
        Room bad(RoomInfo(), nullptr);
        FAIL() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "cannot create room without id");
    }
}

TEST_F(RoomModelTest, CurrentRoomAndRemoval)
{
    QSignalSpy current(&model, &RoomModel::currentRoomChanged);
    // The current room may be named before it is known. The pointer stays null and the signal
    // waits until the room arrives, so it comes once, not twice.
    model.setCurrentRoomId("later");
    EXPECT_EQ(model.currentRoom(), nullptr);
    model.updateRooms({ room("later", RoomType::StaticRoom) });
    EXPECT_EQ(model.currentRoom(), model.getRoom("later"));
    EXPECT_EQ(current.count(), 1);

    QSignalSpy removed(&model, &RoomModel::roomsRemoved);
    // An unknown id removes nothing and must not signal, while clearing the model reports its
    // rooms as removed and drops the current room.
    model.removeRooms({ "unknown" });
    EXPECT_EQ(removed.count(), 0);
    model.clear();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.currentRoom(), nullptr);
    drainEvents();
}

// Favourites go through a real settings file.
TEST_F(RoomModelTest, FavouritesAreSaved)
{
    // A failed assertion leaves the test here, before any settings file is touched.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("KORVANTA_TEST_TMP")) << "runs only in a private folder";
    const QString file = QDir(utils::settingsPath()).filePath("favorite_rooms_model_test.ini");
    // A file left by an earlier run would bring in old favourites.
    QFile::remove(file);
    {
        // The block makes the manager go out of scope before the file is read back below.
        FavoriteRoomManager favorites("favorite_rooms_model_test.ini", nullptr);
        // Marked by id before the room exists; the room has to pick the state up when it is added.
        favorites.setFavorite("b", true);
        model.setFavoriteRoomManager(&favorites);
        model.updateRooms({ room("a", RoomType::StaticRoom), room("b", RoomType::StaticRoom) });
        EXPECT_TRUE(model.getRoom("b")->favorite());
        // Changes made on the rooms have to reach the manager too, so in the end "a" is stored and
        // "b" is not.
        model.getRoom("a")->setFavorite(true);
        model.getRoom("b")->setFavorite(false);

        RoomProxyModel proxy;
        proxy.setFilterFavorite(true);
        proxy.setSourceModel(&model);
        EXPECT_EQ(ids(proxy), QStringList({ "a" }));
    }
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value("FavoriteRooms").toStringList(), QStringList({ "a" }));
}

class RoomProxyTest : public RoomModelTest { };

TEST_F(RoomProxyTest, FilterAndSortTable)
{
    // The data holds the edge cases: two rooms share the name "same", s1 lies below a department,
    // and "orphan" names a parent that is not in the model.
    model.updateRooms({ room("d", RoomType::Department, nilId(), "Dep"),
        room("s1", RoomType::StaticRoom, "d", "b", 2), room("s2", RoomType::StaticRoom, nilId(), "a", 2),
        room("s3", RoomType::StaticRoom, nilId(), "Tea time", 5),
        room("m", RoomType::Meeting, nilId(), "Meet"), room("B7", RoomType::StaticRoom, nilId(), "same"),
        room("a1", RoomType::StaticRoom, nilId(), "same"),
        room("orphan", RoomType::StaticRoom, "missing", "x") });
    struct Case {
        const char* name;
        std::function<void(RoomProxyModel&)> setup;
        QStringList expected;
    };
    // By default only static rooms show, sorted by name. Equal names fall back to the id by
    // character code, so "B7" precedes "a1". With the nil parent as filter, s1 drops out but
    // "orphan" stays, so an unknown parent counts as top level. By sort index the order is 0, 0,
    // 0, 2, 5, with ties again settled by name and then id.
    const std::vector<Case> cases = {
        { "defaults", [](RoomProxyModel&) {}, { "s2", "s1", "B7", "a1", "s3", "orphan" } },
        { "nothing on an empty filter", [](RoomProxyModel& p) { p.setShowResultsOnEmptyFilterName(false); },
            {} },
        { "search",
            [](RoomProxyModel& p) {
                p.setShowResultsOnEmptyFilterName(false);
                // Lower case on purpose: the search has to find "Tea time" regardless of case.
                p.setFilterRoomName("tea");
            },
            { "s3" } },
        { "departments with rooms",
            [](RoomProxyModel& p) {
                p.setDepartmentFilter(RoomProxyModel::ShowDepartmentsWithStaticRooms);
                p.setFilterParentId(nilId());
            },
            { "s2", "d", "B7", "a1", "s3", "orphan" } },
        { "sort index",
            [](RoomProxyModel& p) {
                p.setSortType(RoomProxyModel::SortIndex);
                p.setFilterParentId(nilId());
            },
            { "B7", "a1", "orphan", "s2", "s3" } },
        { "below a parent", [](RoomProxyModel& p) { p.setFilterParentId("d"); }, { "s1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomProxyModel proxy;
        ModelTester tester(&proxy);
        // The filters are set before the source, so they have to hold for rows that come in later.
        c.setup(proxy);
        proxy.setSourceModel(&model);
        EXPECT_EQ(ids(proxy), c.expected);
    }

    RoomProxyModel departments;
    departments.setDepartmentFilter(RoomProxyModel::ShowDepartmentsWithStaticRooms);
    departments.setFilterRoomName("Dep");
    departments.setSourceModel(&model);
    EXPECT_EQ(ids(departments), QStringList({ "d" }));
    // Nothing is changed on the proxy here. The department's static room count falls from 1 to 0,
    // and that alone must make the proxy filter the row again.
    model.removeRooms({ "s1" });
    drainEvents();
    EXPECT_EQ(departments.rowCount(), 0) << "a department whose last static room went";

    LogCapture& logs = LogCapture::instance();
    QStringListModel wrong({ "x" });
    logs.clear();
    // A model of another kind is refused with a log line, and the proxy keeps the source it had.
    departments.setSourceModel(&wrong);
    EXPECT_EQ(departments.sourceModel(), &model);
    EXPECT_TRUE(logs.find("RoomProxyModel only accepts RoomModel as source").has_value());
}

} // namespace
