/*
 * Checks the polling cycle of PlatformService with injected fetch functions. FakePlatform holds
 * the answers and counts the questions, runCycle runs one update synchronously, and Recorder keeps
 * the emitted signals in order. Nearly all tests follow the same path: change the fake, run a
 * cycle, compare the recorded events. Service and fake live on the test's thread, so plain
 * counters are enough and every event is recorded by the time runCycle returns.
 */
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "directory/platform_service.h"
#include "log_capture.h"
#include "service/grpc_helpers_common.h"
#include "spin_until.h"

namespace {

// What the injected fetch functions answer, and what they were asked.
struct FakePlatform {
    PlatformService::RoomMap rooms;
    PlatformService::RoomStatusMap status;
    PlatformService::UserMap users;
    int roomCalls = 0;
    int statusCalls = 0;
    // One entry per user-details call, holding the ids asked for. Tests clear it before a cycle
    // whose calls they want to count.
    std::vector<QList<QString>> userChunks;
    // Thrown by the next room-list call / the n-th user-details call of a cycle (1-based).
    std::function<void()> failRooms;
    int failUserChunk = 0;
    std::function<void()> failUsers;

    void addRoom(const std::string& id, const std::string& name)
    {
        common::Room room;
        room.set_displayname(name);
        room.set_type(common::ROOM_TYPE_ROOM);
        rooms[id] = room;
    }

    // Places the user in a room's status only; the room itself must also be added with addRoom to
    // appear in the room list. The display name starts as the user id, and the returned reference
    // lets a test change it or set state such as a break or guest flag.
    roomStateService::UserInfo& seat(const std::string& user, const std::string& room,
        const std::string& subroom = "00000000-0000-0000-0000-000000000000")
    {
        auto& users = *(*status[room].mutable_subrooms())[subroom].mutable_users();
        auto& info = users[user];
        info.set_displayname(user);
        return info;
    }

    void leave(const std::string& user)
    {
        for (auto& [roomId, room] : status) {
            for (auto& [subroomId, subroom] : *room.mutable_subrooms()) {
                subroom.mutable_users()->erase(user);
            }
        }
    }

    // An empty city leaves the metadata key out altogether instead of storing an empty value.
    common::User& details(const std::string& id, const std::string& first, const std::string& city = "")
    {
        common::User& user = users[id];
        user.mutable_userprofile()->set_firstname(first);
        if (!city.empty()) {
            (*user.mutable_metadata())["city"] = city;
        }
        return user;
    }

    // The lambdas read this object at call time, so a test can change rooms, status or failures
    // between cycles without building a new service. The fake must outlive every service made from
    // the config.
    PlatformService::PlatformServiceConfig config()
    {
        PlatformService::PlatformServiceConfig config;
        config.fetchRooms = [this](const GrpcSharedChannel&, const QByteArray&) {
            ++roomCalls;
            if (failRooms) {
                failRooms();
            }
            return rooms;
        };
        config.fetchRoomStatus = [this](const GrpcSharedChannel&, const QByteArray&, const QSet<QString>&) {
            ++statusCalls;
            return status;
        };
        config.fetchUsers = [this](const GrpcSharedChannel&, const QByteArray&, const QList<QString>& ids) {
            userChunks.push_back(ids);
            // The id list is recorded before this check, so the failing call counts itself. The
            // number is the length of userChunks, which goes on growing across cycles until a test
            // clears it.
            if (failUsers && int(userChunks.size()) == failUserChunk) {
                failUsers();
            }
            PlatformService::UserMap reply;
            for (const QString& id : ids) {
                const auto found = users.find(id.toStdString());
                // Ids without details are left out of the reply, which is how a test gets a person
                // known only from the room status.
                if (found != users.end()) {
                    reply[found->first] = found->second;
                }
            }
            return reply;
        };
        // Matters only to the test that enables the service; the others start their cycles by
        // hand.
        config.refreshInterval = std::chrono::milliseconds(1);
        return config;
    }
};

GrpcSharedChannel idleChannel()
{
    // Never connected: the fetches are injected, only the state query reaches it.
    return grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
}

// Every signal of the service in order, with the lists it carried.
struct Recorder {
    // Holds the order across different signals, which the separate lists below cannot show.
    std::vector<std::string> events;
    QList<QList<RoomInfo>> rooms;
    QList<QStringList> removedRooms;
    QList<QList<PlatformUserInfo>> users;
    QList<QStringList> removedUsers;
    QList<bool> stale;
    QList<ServiceError::Code> authErrors;

    // The lambdas capture this and are connected without a context object, so they run directly
    // inside the emit. A Recorder must stay at its address and exist for as long as the service
    // may signal.
    explicit Recorder(PlatformService& s)
    {
        QObject::connect(&s, &PlatformService::roomsUpdated, [this](const QList<RoomInfo>& list) {
            events.push_back("roomsUpdated");
            rooms.append(list);
        });
        QObject::connect(&s, &PlatformService::roomsRemoved, [this](const QStringList& ids) {
            events.push_back("roomsRemoved");
            removedRooms.append(ids);
        });
        QObject::connect(&s, &PlatformService::usersUpdated, [this](const QList<PlatformUserInfo>& list) {
            events.push_back("usersUpdated");
            users.append(list);
        });
        QObject::connect(&s, &PlatformService::usersRemoved, [this](const QStringList& ids) {
            events.push_back("usersRemoved");
            removedUsers.append(ids);
        });
        QObject::connect(&s, &PlatformService::initialFetchCompletedChanged,
            [this](bool done) { events.push_back(done ? "initial(true)" : "initial(false)"); });
        QObject::connect(&s, &PlatformService::hasStaleDataChanged, [this](bool value) {
            events.push_back("stale");
            stale.append(value);
        });
        QObject::connect(&s, &PlatformService::authenticationError, [this](ServiceError::Code code) {
            events.push_back("authenticationError");
            authErrors.append(code);
        });
    }

    // Assigns an empty, unconnected Recorder over the contents. The object keeps its address, so
    // the existing connections go on recording into it.
    void clear() { *this = Recorder(); }

private:
    // Private because a Recorder built this way is connected to nothing; it only serves as the
    // blank value for clear().
    Recorder() = default;
};

// Sorted, so comparisons do not depend on the order in which the service lists people.
QStringList idsOf(const QList<PlatformUserInfo>& users)
{
    QStringList ids;
    for (const PlatformUserInfo& user : users) {
        ids.append(user.id);
    }
    ids.sort();
    return ids;
}

// Returns null when the id is absent. The pointer refers into the given list and is valid only as
// long as that list is.
const PlatformUserInfo* find(const QList<PlatformUserInfo>& users, const QString& id)
{
    for (const PlatformUserInfo& user : users) {
        if (user.id == id) {
            return &user;
        }
    }
    return nullptr;
}

// One cycle, run directly: the service is not enabled, so its own timer never starts one.
void runCycle(PlatformService& service)
{
    // A direct connection finishes the cycle before this returns. The method is looked up by name
    // at run time, so renaming update still compiles and has to be followed here by hand.
    QMetaObject::invokeMethod(&service, "update", Qt::DirectConnection);
}

// The platform is declared before the service so that it is destroyed after it; the service's
// config points back into it.
class PlatformServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<PlatformService>(platform.config(), nullptr);
        service->setGrpcChannel(idleChannel());
        service->setToken("login-token");
        // Connected after the channel and token are set, so the recording starts with the first
        // thing a test does itself.
        recorder = std::make_unique<Recorder>(*service);
    }

    FakePlatform platform;
    std::unique_ptr<PlatformService> service;
    std::unique_ptr<Recorder> recorder;
};

// The second cycle gets the same answers as the first, so any event in it would be a false change.
TEST_F(PlatformServiceTest, FirstCycleReportsRoomsThenUsersAndAnIdenticalCycleNothing)
{
    platform.addRoom("r1", "One");
    platform.addRoom("r2", "Two");
    // Nobody is seated in r3, yet it must be among the 3 rooms reported.
    platform.addRoom("r3", "Three");
    platform.seat("ann", "r1");
    // A subroom id and a break state that differ from the defaults, to see both arrive in the
    // user's room record.
    platform.seat("bob", "r2", "sub-b").set_state(common::ON_BREAK);
    platform.details("ann", "ann", "Berlin");
    platform.details("bob", "bob");
    platform.details("self", "self");
    service->setSelfUserId("self");

    runCycle(*service);
    // The initial fetch counts as completed after the room stage, before the users are reported.
    EXPECT_EQ(
        recorder->events, (std::vector<std::string> { "roomsUpdated", "initial(true)", "usersUpdated" }));
    ASSERT_EQ(recorder->rooms.size(), 1);
    EXPECT_EQ(recorder->rooms[0].size(), 3);
    ASSERT_EQ(recorder->users.size(), 1);
    const QList<PlatformUserInfo>& users = recorder->users[0];
    EXPECT_EQ(idsOf(users), QStringList({ "ann", "bob", "self" }));
    EXPECT_EQ(find(users, "ann")->city, "Berlin");
    EXPECT_TRUE(find(users, "self")->rooms.isEmpty()) << "the logged-in user is listed while in no room";
    const PlatformUserRoomInfo bobRoom = find(users, "bob")->rooms.value("r2");
    EXPECT_EQ(bobRoom.subroomId, "sub-b");
    EXPECT_TRUE(bobRoom.isOnBreak);

    recorder->clear();
    platform.userChunks.clear();
    runCycle(*service);
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_EQ(platform.userChunks.size(), 1u) << "only the logged-in user is detailed again";
    EXPECT_EQ(platform.userChunks[0], QList<QString>({ "self" }));
}

TEST_F(PlatformServiceTest, RemovalsAreReportedOnceAndNoRoomsMeansNoStatusCall)
{
    platform.addRoom("r1", "One");
    platform.addRoom("r2", "Two");
    platform.seat("ann", "r1");
    platform.seat("bob", "r2");
    service->setSelfUserId("self");
    runCycle(*service);

    recorder->clear();
    platform.rooms.erase("r2");
    platform.status.erase("r2");
    // Two cycles follow the same removal; a single list in each recorder field shows that the
    // second one stayed silent.
    runCycle(*service);
    runCycle(*service);
    EXPECT_EQ(recorder->removedRooms, QList<QStringList>({ { "r2" } }));
    EXPECT_EQ(recorder->removedUsers, QList<QStringList>({ { "bob" } }));

    recorder->clear();
    platform.rooms.clear();
    // With no rooms the status must not be asked for. The fake still seats ann in r1, so her
    // removal has to follow from the room's disappearance alone.
    const int statusCalls = platform.statusCalls;
    runCycle(*service);
    EXPECT_EQ(platform.statusCalls, statusCalls);
    EXPECT_EQ(recorder->removedRooms, QList<QStringList>({ { "r1" } }));
    EXPECT_EQ(recorder->removedUsers, QList<QStringList>({ { "ann" } })) << "the logged-in user stays";
}

// There are 251 people in the room but one is a guest, so 250 ids are asked for in chunks of 100,
// 100 and 50.
TEST_F(PlatformServiceTest, DetailsSkipGuestsComeInChunksAndAreNotFetchedAgainWhileFresh)
{
    platform.addRoom("r1", "One");
    for (int i = 0; i < 250; ++i) {
        // Padded to three digits, so 7 becomes "u007" and all ids have the same length.
        const std::string id = QString("u%1").arg(i, 3, 10, QChar('0')).toStdString();
        platform.seat(id, "r1");
        platform.details(id, id);
    }
    platform.seat("guest", "r1").set_isguest(true);
    runCycle(*service);
    ASSERT_EQ(platform.userChunks.size(), 3u);
    EXPECT_EQ(platform.userChunks[0].size(), 100);
    EXPECT_EQ(platform.userChunks[1].size(), 100);
    EXPECT_EQ(platform.userChunks[2].size(), 50);
    for (const QList<QString>& chunk : platform.userChunks) {
        EXPECT_FALSE(chunk.contains("guest"));
    }

    platform.userChunks.clear();
    // No logged-in user is set here, so unlike in the first test not even one id is left to ask
    // for.
    runCycle(*service);
    EXPECT_TRUE(platform.userChunks.empty()) << "details younger than the maximum age are kept";
}

// Follows one person through three stages: no details, details without a name, details with a
// name. The room status says "annie" throughout.
TEST_F(PlatformServiceTest, ProfileNameReplacesTheDisplayNameForGood)
{
    platform.addRoom("r1", "One");
    platform.seat("ann", "r1").set_displayname("annie");
    runCycle(*service);
    ASSERT_EQ(recorder->users.size(), 1);
    EXPECT_EQ(recorder->users[0][0].name, "annie") << "no details yet: the room status's name";

    // A detail fetch without a profile name keeps the display name.
    platform.details("ann", "").set_email("ann@example.com");
    // details() has written an empty first name; clearing the profile leaves no name field set,
    // while the email outside it remains.
    platform.users["ann"].mutable_userprofile()->Clear();
    PlatformService::PlatformServiceConfig cfg = platform.config();
    // With an age limit of zero the details are due again in every cycle. Under the default limit
    // the profile edited further down would not be fetched in time. The limit is part of the
    // config, so a second service is needed.
    cfg.userDetailsMaxAge = std::chrono::seconds(0);
    auto fresh = std::make_unique<PlatformService>(cfg, nullptr);
    fresh->setGrpcChannel(idleChannel());
    Recorder rec(*fresh);
    runCycle(*fresh);
    ASSERT_EQ(rec.users.size(), 1);
    EXPECT_EQ(rec.users[0][0].name, "annie");
    EXPECT_EQ(rec.users[0][0].email, "ann@example.com");

    auto* profile = platform.users["ann"].mutable_userprofile();
    // Title, first and last name are joined with single spaces: "Dr", "Ann", "Lee" become "Dr Ann
    // Lee".
    profile->set_title("Dr");
    profile->set_firstname("Ann");
    profile->set_lastname("Lee");
    rec.clear();
    runCycle(*fresh);
    ASSERT_EQ(rec.users.size(), 1);
    EXPECT_EQ(rec.users[0][0].name, "Dr Ann Lee");

    // Later cycles bring the display name again and the profile name again: nothing flips.
    rec.clear();
    // Each cycle merges "annie" from the status before the details arrive. If that overwrote the
    // profile name even briefly, the user would be reported as changed every time.
    runCycle(*fresh);
    runCycle(*fresh);
    EXPECT_TRUE(rec.users.isEmpty());
}

// Each case runs four failing cycles without a signal, a fifth that turns the data stale and a
// sixth that must not repeat it. One good cycle then clears the flag.
TEST_F(PlatformServiceTest, FailedCyclesTurnStaleFromTheFifthAndAuthenticationFailuresAreReportedEachTime)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        // Multiplied by the 6 failing cycles: 6 reports for the outdated token and 0 for the other
        // failures.
        int authErrorsPerCycle;
    };
    common::ReplyInfo tokenOutdated;
    tokenOutdated.set_statuscode(common::TOKEN_OUTDATED);
    const std::vector<Case> cases {
        { "token outdated", [tokenOutdated] { throw ReplyInfoException("RoomList", tokenOutdated); }, 1 },
        { "transport",
            [] {
                throw GRPCException(
                    "s", "RoomList", "id", 14, "unavailable", std::chrono::seconds(10), "peer");
            },
            0 },
        { "anything else", [] { throw FLOG_EXCEPTION("room ids do not match"); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new service and recorder for each case, so the failures counted in the previous
        // case do not carry over.
        SetUp();
        platform.failRooms = c.fail;
        for (int cycle = 1; cycle <= 4; ++cycle) {
            runCycle(*service);
        }
        EXPECT_TRUE(recorder->stale.isEmpty());
        runCycle(*service);
        runCycle(*service);
        EXPECT_EQ(recorder->stale, QList<bool>({ true }));
        EXPECT_EQ(recorder->authErrors.size(), 6 * c.authErrorsPerCycle);
        EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "roomsUpdated"), 0);

        platform.failRooms = nullptr;
        runCycle(*service);
        // A single success is enough to reset the flag, however many cycles failed before it.
        EXPECT_EQ(recorder->stale, QList<bool>({ true, false }));
    }
}

TEST_F(PlatformServiceTest, AnUnexpectedErrorIsLoggedWithItsText)
{
    LogCapture& logs = LogCapture::instance();
    // The capture is one shared instance, so records of earlier tests must go before counting.
    logs.clear();
    // Neither a reply error nor a transport error, so it ends up in the service's handling of
    // unexpected exceptions. The expected text is the exception's what(), whose wording the C++
    // standard leaves to the library.
    platform.failRooms = [] { throw std::bad_alloc(); };
    runCycle(*service);
    const auto records = logs.withMessage("unexpected error on PlatformService update");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("error"), "std::bad_alloc");
}

// 150 people make chunks of 100 and 50. The second fails, so 100 carry a city while the other 50
// are known only from the room status.
TEST_F(PlatformServiceTest, AFailedDetailChunkStillReportsWhatTheCacheKept)
{
    platform.addRoom("r1", "One");
    for (int i = 0; i < 150; ++i) {
        platform.seat(QString("u%1").arg(i, 3, 10, QChar('0')).toStdString(), "r1");
        platform.details(QString("u%1").arg(i, 3, 10, QChar('0')).toStdString(), "name", "City");
    }
    platform.failUserChunk = 2;
    platform.failUsers
        = [] { throw GRPCException("s", "UserList", "id", 4, "deadline", std::chrono::seconds(10), "peer"); };
    runCycle(*service);
    ASSERT_EQ(recorder->users.size(), 1);
    EXPECT_EQ(recorder->users[0].size(), 150) << "every merged user reaches the models";
    int detailed = 0;
    for (const PlatformUserInfo& user : recorder->users[0]) {
        detailed += user.city == "City" ? 1 : 0;
    }
    EXPECT_EQ(detailed, 100) << "with the details of the chunk that went through";
    const auto usersAt = std::find(recorder->events.begin(), recorder->events.end(), "usersUpdated");
    EXPECT_NE(usersAt, recorder->events.end());
}

// Clears twice: once with nothing cached, once with a room, a person and both flags set.
TEST_F(PlatformServiceTest, ClearCacheReportsEverythingRemovedAndResetsTheFlags)
{
    service->clearCache();
    // Both removal signals come even when there is nothing to remove, each with an empty list.
    EXPECT_EQ(recorder->removedUsers, QList<QStringList>({ {} }));
    EXPECT_EQ(recorder->removedRooms, QList<QStringList>({ {} }));

    platform.addRoom("r1", "One");
    platform.seat("ann", "r1");
    platform.failRooms = [] { throw std::runtime_error("down"); };
    // Five failed cycles are the number that turns the data stale.
    for (int i = 0; i < 5; ++i) {
        runCycle(*service);
    }
    platform.failRooms = nullptr;
    // A successful room stage followed by failing user stages keeps the rooms and stays stale.
    platform.failUserChunk = 1;
    // The rooms arrive in this cycle, which completes the initial fetch, but the failing user
    // stage keeps it from counting as a success. That leaves both flags set for the clear to
    // reset.
    platform.failUsers = [] { throw std::runtime_error("down"); };
    runCycle(*service);
    recorder->clear();
    service->clearCache();
    // The flags are reset first, then the users go, then the rooms. Ann is listed although her
    // details never arrived, because the room status alone made her known.
    EXPECT_EQ(recorder->events,
        (std::vector<std::string> { "initial(false)", "stale", "usersRemoved", "roomsRemoved" }));
    EXPECT_EQ(recorder->removedRooms, QList<QStringList>({ { "r1" } }));
    EXPECT_EQ(recorder->removedUsers, QList<QStringList>({ { "ann" } }));
}

TEST(PlatformServiceConfigTest, InvalidConfigurationsAreRefused)
{
    FakePlatform platform;
    const auto valid = platform.config();
    // Each entry breaks exactly one field of a valid config. The numeric ones lie just outside the
    // limits: 10001 ms, -1 ms and 301 s.
    std::vector<std::pair<const char*, std::function<void(PlatformService::PlatformServiceConfig&)>>> cases {
        { "no room fetch", [](auto& c) { c.fetchRooms = nullptr; } },
        { "no status fetch", [](auto& c) { c.fetchRoomStatus = nullptr; } },
        { "no user fetch", [](auto& c) { c.fetchUsers = nullptr; } },
        { "interval too long", [](auto& c) { c.refreshInterval = std::chrono::milliseconds(10001); } },
        { "negative interval", [](auto& c) { c.refreshInterval = std::chrono::milliseconds(-1); } },
        { "details too old", [](auto& c) { c.userDetailsMaxAge = std::chrono::seconds(301); } },
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // A new copy each time, so one case's damage does not reach the next.
        auto config = valid;
        spoil(config);
        try {
            PlatformService service(config, nullptr);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), "invalid config");
        }
    }
    // The largest permitted values, 10000 ms and 300 s, must be accepted; together with the cases
    // above this pins both upper limits exactly.
    auto limits = valid;
    limits.refreshInterval = std::chrono::milliseconds(10000);
    limits.userDetailsMaxAge = std::chrono::seconds(300);
    EXPECT_NO_THROW(PlatformService(limits, nullptr));
}

// The fixture has already supplied channel and token, so enabling is the one condition missing at
// the start. Later the token is taken away while the service stays enabled.
TEST_F(PlatformServiceTest, PollsOnlyWhileEnabledWithChannelAndToken)
{
    platform.addRoom("r1", "One");
    EXPECT_FALSE(service->isRefreshTimerActive());
    QSignalSpy tokenChanges(service.get(), &PlatformService::tokenChanged);
    // The fixture has set the same token, so nothing changes and nothing may be signalled.
    service->setToken("login-token");
    EXPECT_EQ(tokenChanges.count(), 0);

    service->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return platform.roomCalls >= 2; })) << "cycles repeat while enabled";
    service->setEnabled(false);
    EXPECT_FALSE(service->isRefreshTimerActive());
    const int calls = platform.roomCalls;
    // Changing the logged-in user must not start a cycle while disabled. Processing events gives a
    // queued one the chance to show itself.
    service->setSelfUserId("self");
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.roomCalls, calls);

    service->setEnabled(true);
    service->setToken(QByteArray());
    EXPECT_FALSE(service->isRefreshTimerActive()) << "no token, no polling";
    // Polling resumes by itself, because the service is still enabled and has its channel.
    service->setToken("other");
    EXPECT_TRUE(service->isRefreshTimerActive());
}

} // namespace
