/*
 * Checks how a tree of departments and rooms is flattened into rows as nodes expand, collapse,
 * move and leave. A RoomModel is the source, the flat model builds its branches from it, and the
 * tests compare the rows as short "id:depth" strings. A ModelTester is attached to each flat model
 * before its source is set, so the first build is watched too. The last test uses a source that
 * withholds some room objects, which makes source positions and tree positions differ.
 */
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/flat_platform_room_structure_model.h"
#include "directory_test_util.h"
#include "model_tester.h"
#include "spin_until.h"

namespace {

// Starts from roomRecord, so the name equals the id; the sort value orders a node among the
// children of the same parent.
RoomInfo node(const QString& id, RoomType type, const QString& parent, qint64 sort)
{
    RoomInfo info = roomRecord(id);
    info.type = type;
    info.parentId = parent;
    info.sortIndex = sort;
    return info;
}

// "id:depth" per row, with "+" for expanded rows.
QStringList rows(const FlatPlatformRoomStructureModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        list << index.data(FlatPlatformRoomStructureModel::IdRole).toString() + ":"
                + QString::number(index.data(FlatPlatformRoomStructureModel::DepthRole).toInt())
                + (index.data(FlatPlatformRoomStructureModel::ExpandedRole).toBool() ? "+" : "");
    }
    return list;
}

// The records come in neither tree nor sort order: "lab" precedes the top-level "lobby". Sorted by
// index, the top level reads lobby (0), hq (1), and hq's children read kitchen (1), dev (2).
// "standup" and "empty" are there to be left out.
class RoomStructureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rooms.updateRooms({
            node("hq", RoomType::Department, nilId(), 1),
            node("dev", RoomType::Department, "hq", 2),
            node("kitchen", RoomType::StaticRoom, "hq", 1),
            node("lab", RoomType::StaticRoom, "dev", 1),
            node("lobby", RoomType::StaticRoom, nilId(), 0),
            node("empty", RoomType::Department, nilId(), 3),
            node("standup", RoomType::Meeting, "hq", 0),
        });
    }

    RoomModel rooms;
};

TEST_F(RoomStructureTest, ExpandCollapseAndRestore)
{
    FlatPlatformRoomStructureModel model;
    ModelTester tester(&model);
    model.setSourceModel(&rooms);
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1" })) << "no meetings, no department without rooms";

    QSignalSpy expandedChanged(&model, &FlatPlatformRoomStructureModel::expandedNodesChanged);
    EXPECT_TRUE(model.setExpandedForNode("hq", true));
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "kitchen:2", "dev:2" }));
    EXPECT_TRUE(model.setExpandedForNode("dev", true));
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "kitchen:2", "dev:2+", "lab:3" }));
    EXPECT_EQ(expandedChanged.count(), 2);

    // Expanding an open node or an unknown id returns false and emits nothing, so the count stays
    // at the two real changes.
    EXPECT_FALSE(model.setExpandedForNode("hq", true));
    EXPECT_FALSE(model.setExpandedForNode("nowhere", true));
    EXPECT_EQ(expandedChanged.count(), 2);

    EXPECT_TRUE(model.setExpandedForNode("hq", false));
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1" }));
    EXPECT_TRUE(model.setExpandedForNode("hq", true));
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "kitchen:2", "dev:2+", "lab:3" }))
        << "the sub-department opens again";
    // The ids are in order of expansion. Collapsing "hq" took it out of {hq, dev}, and opening it
    // again appended it behind "dev", which stayed in the list while its parent was closed.
    EXPECT_EQ(model.expandedNodes(), QStringList({ "dev", "hq" }));
}

TEST_F(RoomStructureTest, StoredStateRestoresOnceAndIdsStayUnique)
{
    FlatPlatformRoomStructureModel model;
    ModelTester tester(&model);
    // The state is set before there is any source, so the ids have to be kept until their nodes
    // appear. The repeated "hq" is dropped and the first position counts.
    model.setExpandedNodes({ "hq", "dev", "hq" });
    EXPECT_EQ(model.expandedNodes(), QStringList({ "hq", "dev" }));
    model.setSourceModel(&rooms);
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "kitchen:2", "dev:2+", "lab:3" }));
    model.setExpandedNodes({ "hq", "dev" });
    EXPECT_EQ(model.expandedNodes(), QStringList({ "hq", "dev" }));
    // A second entry for "dev" would survive this collapse and open the node again on the next
    // restore.
    EXPECT_TRUE(model.setExpandedForNode("dev", false));
    EXPECT_EQ(model.expandedNodes(), QStringList({ "hq" })) << "one collapse closes it for good";
}

TEST_F(RoomStructureTest, SortChangesMoveRowsAndLeavingDepartmentsTakeTheirBranch)
{
    FlatPlatformRoomStructureModel model;
    ModelTester tester(&model);
    model.setExpandedNodes({ "hq", "dev" });
    model.setSourceModel(&rooms);
    // A persistent index follows its row through moves but turns invalid when the row is removed,
    // which is how the test tells a move from a remove and insert.
    const QPersistentModelIndex kitchen = model.index(2, 0);
    ASSERT_EQ(kitchen.data(FlatPlatformRoomStructureModel::IdRole).toString(), "kitchen");

    // Sort 9 puts "kitchen" behind "dev" (2). Since dev's open branch moves along with it,
    // "kitchen" passes two rows, dev and lab, and goes from row 2 to row 4.
    rooms.updateRooms({ node("kitchen", RoomType::StaticRoom, "hq", 9) });
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "dev:2+", "lab:3", "kitchen:2" }));
    EXPECT_EQ(kitchen.row(), 4) << "moved, not removed and inserted";

    const int proxies = model.branchProxyCount();
    // "lab" itself stays in the room model, but with its parent gone it has no place in the tree.
    rooms.removeRooms({ "dev" });
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hq:1+", "kitchen:2" })) << "the branch goes with it";
    EXPECT_EQ(model.branchProxyCount(), proxies - 1);

    // A new source drops the whole tree and builds it from that model.
    RoomModel other;
    other.updateRooms({ node("solo", RoomType::StaticRoom, nilId(), 0) });
    model.setSourceModel(&other);
    EXPECT_EQ(rows(model), QStringList({ "solo:1" }));
}

// A room model whose listed rooms give the tree no room object (the branch proxies still list
// them, so the tree's child positions run ahead of its children).
class RoomModelWithoutObjects : public RoomModel {
public:
    QSet<QString> withoutObject;

    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant value = RoomModel::data(index, role);
        const auto* room = qobject_cast<const Room*>(value.value<QObject*>());
        // Only the object role is blanked. The other roles still answer, so proxies on top keep
        // counting and sorting these rows.
        if (role == Qt::UserRole && room && withoutObject.contains(room->id())) {
            return {};
        }
        return value;
    }
};

TEST(RoomStructurePositions, AChildPositionPastTheEndAppends)
{
    RoomModelWithoutObjects rooms;
    // The ids are set before the flat model attaches, so its first build already finds two rows
    // without an object.
    rooms.withoutObject = { "attic", "cellar" };
    rooms.updateRooms({ node("attic", RoomType::StaticRoom, nilId(), 0),
        node("cellar", RoomType::StaticRoom, nilId(), 1), node("lobby", RoomType::StaticRoom, nilId(), 2) });
    FlatPlatformRoomStructureModel model;
    ModelTester tester(&model);
    model.setSourceModel(&rooms);
    EXPECT_EQ(rows(model), QStringList({ "lobby:1" })) << "proxy row 2 becomes the first child";

    // Proxy rows 3 and 4 arrive with one child and then two in the tree.
    rooms.updateRooms({ node("hall", RoomType::StaticRoom, nilId(), 3) });
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hall:1" }));
    rooms.updateRooms({ node("annex", RoomType::StaticRoom, nilId(), 4) });
    EXPECT_EQ(rows(model), QStringList({ "lobby:1", "hall:1", "annex:1" }));
}

} // namespace
