// The directory's hot paths beside plain baselines, in CPU time:
// - a steady PlatformService cycle (1,000 rooms, 5,000 people, nothing changed) beside walking the
//   same replies against plain copies of what they held;
// - restoring 2,000 rooms in 100 expanded departments into the flat room tree beside the 101
//   branch proxies alone;
// - re-filtering 5,000 people of the flat user proxy for two words beside a plain proxy that
//   calls matchesSearchString on the same texts.

#include <map>
#include <string>

#include <QCoreApplication>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include "base/utils_base.h"
#include "directory/flat_platform_room_structure_model.h"
#include "directory/flat_platform_user_model.h"
#include "directory/platform_service.h"
#include "directory/platform_user_model.h"
#include "ratio_reporter.h"

namespace {

constexpr int roomCount = 1000;
constexpr int userCount = 5000;

std::string roomId(int i)
{
    return "room-" + std::to_string(i);
}
std::string userId(int i)
{
    return "user-" + std::to_string(i);
}

// The canned data behind the fetch functions and the plain walk. People are dealt out by u %
// roomCount, so each room holds five: room-0 has users 0, 1000, 2000, 3000 and 4000.
struct Replies {
    PlatformService::RoomMap rooms;
    PlatformService::RoomStatusMap status;
    PlatformService::UserMap users;

    Replies()
    {
        for (int r = 0; r < roomCount; ++r) {
            common::Room& room = rooms[roomId(r)];
            room.set_displayname("Room " + std::to_string(r));
            room.set_type(common::ROOM_TYPE_ROOM);
            room.set_sort(r);
        }
        for (int u = 0; u < userCount; ++u) {
            const std::string room = roomId(u % roomCount);
            // Everybody sits under the same subroom key. The [] operators create the room's status
            // and its subroom when the first person arrives.
            auto& info = (*(*status[room].mutable_subrooms())["00000000-0000-0000-0000-000000000000"]
                               .mutable_users())[userId(u)];
            info.set_displayname("Person " + std::to_string(u));
            common::User& user = users[userId(u)];
            user.mutable_userprofile()->set_firstname("Person");
            user.mutable_userprofile()->set_lastname(std::to_string(u));
            (*user.mutable_metadata())["city"] = "City";
        }
    }
};

const Replies& replies()
{
    // Built once on the first call and then shared by the benchmarks that use it. Callers get a
    // reference, so any copy they make is their own cost.
    static const Replies r;
    return r;
}

void BM_platformServiceCycle(benchmark::State& state)
{
    PlatformService::PlatformServiceConfig config;
    // The fetch functions answer from memory with copies and ignore the channel, so no network
    // time enters the measurement.
    config.fetchRooms = [](const GrpcSharedChannel&, const QByteArray&) { return replies().rooms; };
    config.fetchRoomStatus
        = [](const GrpcSharedChannel&, const QByteArray&, const QSet<QString>&) { return replies().status; };
    config.fetchUsers = [](const GrpcSharedChannel&, const QByteArray&, const QList<QString>& ids) {
        PlatformService::UserMap out;
        // Only the requested ids are answered, and an unknown one is left out rather than returned
        // empty.
        for (const QString& id : ids) {
            const auto found = replies().users.find(id.toStdString());
            if (found != replies().users.end()) {
                out[found->first] = found->second;
            }
        }
        return out;
    };
    PlatformService service(config, nullptr);
    // Creating a channel does not connect by itself, and the fetch functions above do not use the
    // one they are given.
    service.setGrpcChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    QMetaObject::invokeMethod(&service, "update", Qt::DirectConnection); // fills the caches
    for (auto _ : state) {
        // The direct connection runs the method in this thread before invokeMethod returns, so
        // each iteration times the call itself and not the posting of an event.
        QMetaObject::invokeMethod(&service, "update", Qt::DirectConnection);
    }
}

// The least a cycle must do: copy the three replies and compare them with what was held.
void BM_plainReplyWalk(benchmark::State& state)
{
    // The held copies are filled before the timed loop: a room's name by id, and a person's name
    // and room by id.
    std::map<std::string, std::string> heldRooms;
    std::map<std::string, std::pair<std::string, std::string>> heldUsers;
    for (const auto& [id, room] : replies().rooms) {
        heldRooms[id] = room.displayname();
    }
    for (const auto& [roomKey, room] : replies().status) {
        for (const auto& [subroomKey, subroom] : room.subrooms()) {
            for (const auto& [id, user] : subroom.users()) {
                heldUsers[id] = { user.displayname(), roomKey };
            }
        }
    }
    for (auto _ : state) {
        // The copies belong inside the loop, since the service's fetch functions also return their
        // maps by value in every cycle.
        const PlatformService::RoomMap rooms = replies().rooms;
        const PlatformService::RoomStatusMap status = replies().status;
        int changed = 0;
        for (const auto& [id, room] : rooms) {
            // The held maps were filled from the same replies, so [] finds every key without
            // inserting and the count stays 0; only the comparing costs time.
            changed += heldRooms[id] != room.displayname() ? 1 : 0;
        }
        for (const auto& [roomKey, room] : status) {
            for (const auto& [subroomKey, subroom] : room.subrooms()) {
                for (const auto& [id, user] : subroom.users()) {
                    const auto& held = heldUsers[id];
                    changed += held.first != user.displayname() || held.second != roomKey ? 1 : 0;
                }
            }
        }
        // Keeps the otherwise unused count alive, so the compiler cannot drop the walk.
        benchmark::DoNotOptimize(changed);
    }
}

RoomInfo roomInfo(const QString& id, RoomType type, const QString& parent, int sort)
{
    RoomInfo info;
    info.id = id;
    info.name = id;
    info.type = type;
    info.parentId = parent;
    info.sortIndex = sort;
    info.joinable = true;
    info.subrooms.insert(nilId(), SubroomInfo { nilId(), QString(), 0 });
    return info;
}

// 100 departments at the top, 20 rooms in each.
QList<RoomInfo> departmentRooms(QStringList* departments)
{
    QList<RoomInfo> rooms;
    for (int d = 0; d < 100; ++d) {
        const QString department = QStringLiteral("department-%1").arg(d);
        departments->append(department);
        // Departments hang below nilId() and their rooms below the department's id: "room-3-7" is
        // a child of "department-3". With the departments the list has 100 + 2,000 = 2,100
        // entries.
        rooms.append(roomInfo(department, RoomType::Department, nilId(), d));
        for (int r = 0; r < 20; ++r) {
            rooms.append(
                roomInfo(QStringLiteral("room-%1-%2").arg(d).arg(r), RoomType::StaticRoom, department, r));
        }
    }
    return rooms;
}

void BM_restoreExpandedTree(benchmark::State& state)
{
    QStringList departments;
    RoomModel rooms;
    // This call also fills `departments` through its pointer, so it must come before the list is
    // used. The source model is built once, outside the timing.
    rooms.updateRooms(departmentRooms(&departments));
    for (auto _ : state) {
        FlatPlatformRoomStructureModel tree;
        // The expanded ids are handed over before the source model, so the tree already has them
        // when the rooms arrive. A fresh tree in each iteration keeps one restore from profiting
        // from the last.
        tree.setExpandedNodes(departments);
        tree.setSourceModel(&rooms);
        benchmark::DoNotOptimize(tree.rowCount());
        // No event loop runs here, so objects given to deleteLater() would pile up from one
        // iteration to the next. They are deleted while the clock is stopped; the tree itself is
        // destroyed after it resumes.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_branchProxiesAlone(benchmark::State& state)
{
    QStringList departments;
    RoomModel rooms;
    rooms.updateRooms(departmentRooms(&departments));
    // The top level needs a proxy of its own: with nilId() the list has 101 parents.
    departments.prepend(nilId());
    for (auto _ : state) {
        // Holds the proxies until the end of the iteration, so all 101 exist at the same time, and
        // destroying them is part of the measured time.
        std::vector<std::unique_ptr<RoomProxyModel>> proxies;
        int shown = 0;
        for (const QString& parent : departments) {
            auto proxy = std::make_unique<RoomProxyModel>();
            proxy->setFilterParentId(parent);
            proxy->setSortType(RoomProxyModel::SortIndex);
            proxy->setDepartmentFilter(RoomProxyModel::ShowDepartmentsWithStaticRooms);
            proxy->setSourceModel(&rooms);
            shown += proxy->rowCount();
            proxies.push_back(std::move(proxy));
        }
        benchmark::DoNotOptimize(shown);
    }
}

void BM_flatUserProxyRefilter(benchmark::State& state)
{
    RoomModel rooms;
    QList<RoomInfo> roomList;
    for (int r = 0; r < 50; ++r) {
        roomList.append(roomInfo(QStringLiteral("room-%1").arg(r), RoomType::StaticRoom, nilId(), r));
    }
    rooms.updateRooms(roomList);
    PlatformUserModel users(&rooms, nullptr);
    FlatPlatformUserModel flat(&users, nullptr);
    QList<PlatformUserInfo> infos;
    for (int u = 0; u < userCount; ++u) {
        PlatformUserInfo info;
        info.id = QStringLiteral("user-%1").arg(u);
        info.name = QStringLiteral("Person %1 Example").arg(u);
        info.city = u % 2 ? QStringLiteral("Berlin") : QStringLiteral("London");
        // 5,000 people over 50 rooms make 100 per room. As 50 is even, u and u % 50 are both odd
        // or both even, so each room has people of one city only.
        const QString room = QStringLiteral("room-%1").arg(u % 50);
        info.rooms.insert(room, PlatformUserRoomInfo { room, nilId(), false });
        infos.append(info);
    }
    users.updateUsers(infos);
    FlatPlatformUserProxyModel proxy;
    proxy.setSourceModel(&flat);
    int n = 0;
    for (auto _ : state) {
        // The text alternates, starting with "example lon" at n = 0, so that no iteration sets the
        // filter that is already in place.
        proxy.setFilterString(n++ % 2 ? QStringLiteral("person berlin") : QStringLiteral("example lon"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

class PlainSearchProxy : public QSortFilterProxyModel {
public:
    // A plain field: assigning it does not filter anything, so the caller has to call invalidate()
    // afterwards.
    QString filter;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        return utils::matchesSearchString(sourceModel()->index(row, 0, parent).data().toString(), filter);
    }
};

void BM_plainSearchRefilter(benchmark::State& state)
{
    QStringList texts;
    for (int u = 0; u < userCount; ++u) {
        // The same name and city as in the flat proxy's benchmark, joined into one text: person 7
        // is "Person 7 Example Berlin".
        texts.append(QStringLiteral("Person %1 Example %2")
                         .arg(u)
                         .arg(u % 2 ? QStringLiteral("Berlin") : QStringLiteral("London")));
    }
    QStringListModel model(texts);
    PlainSearchProxy proxy;
    proxy.setSourceModel(&model);
    // A QSortFilterProxyModel does not sort until it is given a column, so without this call the
    // baseline would only filter.
    proxy.sort(0);
    int n = 0;
    for (auto _ : state) {
        proxy.filter = n++ % 2 ? QStringLiteral("person berlin") : QStringLiteral("example lon");
        // Drops the proxy's row mapping; the rowCount() below then makes it filter all 5,000 texts
        // again.
        proxy.invalidate();
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

// main looks the times up by these function names, so a renamed benchmark must be renamed there
// too, or its ratio becomes "not measured". The unit affects the table only, as times are
// converted to seconds for the ratios.
BENCHMARK(BM_platformServiceCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainReplyWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_restoreExpandedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_branchProxiesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_flatUserProxyRefilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainSearchRefilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object for the posted events handled above. It takes argc by
    // reference and may remove arguments of its own before the benchmark flags are read.
    QCoreApplication app(argc, argv);
    // Fixes the default locale, so that code consulting it does not behave differently from
    // machine to machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchratio::Options options;
    options.clock = benchratio::Clock::Cpu;
    // Each number is the highest allowed quotient, the limit included: 6 ms against a baseline of
    // 2 ms gives 3.0 and still meets a goal of 3.0.
    return benchratio::run(argc, argv,
        benchratio::timeRatios({
            { "BM_platformServiceCycle", "BM_plainReplyWalk", 3.0,
                "steady cycle, 1,000 rooms, 5,000 people" },
            { "BM_restoreExpandedTree", "BM_branchProxiesAlone", 4.0, "2,000 rooms in 100 open departments" },
            { "BM_flatUserProxyRefilter", "BM_plainSearchRefilter", 2.0, "5,000 people, two words" },
        }),
        options);
}
