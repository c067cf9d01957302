// The room-info fetcher: arming on changes and re-arming after each fetch (timers checked through
// their armed interval, never by waiting them out), one fetch at a time, failures reported and
// survived, and the default fetch against the in-process local platform.

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <QSemaphore>
#include <QSignalSpy>

#include <grpcpp/create_channel.h>
#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/room_info_fetcher.h"
#include "spin_until.h"

namespace {

using namespace std::chrono_literals;
using Code = ServiceError::Code;

// A channel object that never connects: the fake fetches only compare it.
GrpcSharedChannel idleChannel()
{
    // gRPC connects lazily, so creating the channel opens no connection. Each call returns a new
    // object, which makes a pointer comparison meaningful.
    return grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
}

// The name follows from the id, "room-1" giving "Room room-1", so a reported record shows which
// room was asked for.
RoomInfo namedRoom(const QString& id)
{
    RoomInfo info;
    info.id = id;
    info.name = QStringLiteral("Room ") + id;
    return info;
}

// Records each fetch's arguments; answers with the room's record unless told otherwise.
struct FakeFetch {
    struct Call {
        QByteArray token;
        GrpcSharedChannel channel;
        QString roomId;
    };

    // The returned function captures this, so the FakeFetch must outlive the fetcher; the tests
    // declare it first for that reason. It runs outside the test's thread, since a test goes on
    // while a fetch blocks.
    RoomInfoFetcher::FetchFunction function()
    {
        return [this](const QByteArray& token, const GrpcSharedChannel& channel, const QString& roomId) {
            {
                // The lock covers the recording alone. Held across the acquire below, it would
                // also block callsSoFar in the test.
                std::lock_guard<std::mutex> lock(mutex);
                calls.push_back({ token, channel, roomId });
            }
            // The call is already recorded here, so a test can see that a fetch has begun while it
            // is held. Each held fetch needs one release.
            if (block) {
                release.acquire();
            }
            if (throwInFetch) {
                throw std::runtime_error("fetch broke");
            }
            // The record is filled in even when code is an error, so the fetcher has to go by the
            // code and not by the record.
            return RoomInfoFetcher::Result(code, namedRoom(roomId));
        };
    }

    // Returns a copy made under the lock, since a fetch may append to calls while the caller
    // reads.
    std::vector<Call> callsSoFar()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::vector<Call> calls;
    // A test switches this off while a fetch is running in another thread, hence atomic.
    std::atomic<bool> block { false };
    std::atomic<bool> throwInFetch { false };
    // Starts without permits, so acquire sleeps until the test releases one.
    QSemaphore release;
    // Can stay a plain value: it is set before the fetcher exists and then left alone.
    Code code = Code::NoError;
};

// Two delays are at work: 10 ms after a change of the inputs, and the set interval after a
// finished fetch. At 60000 ms the interval is long enough that no second fetch gets in the way of
// the checks.
TEST(RoomInfoFetcher, ArmsOnChangesFetchesAndReArmsWithTheInterval)
{
    LogCapture::instance().clear();
    FakeFetch fake;
    RoomInfoFetcher fetcher(fake.function());
    fetcher.setInterval(60000ms);
    QSignalSpy fetched(&fetcher, &RoomInfoFetcher::roomInfoFetched);
    const GrpcSharedChannel channel = idleChannel();

    fetcher.setRoomId(QStringLiteral("demo-room"));
    fetcher.setToken("join-token");
    // Room and token alone do not arm the timer; it waits for the channel as well.
    EXPECT_FALSE(fetcher.timerActive()) << "no channel yet";
    fetcher.setChannel(channel);
    ASSERT_TRUE(fetcher.timerActive());
    EXPECT_EQ(fetcher.timerInterval(), 10);
    EXPECT_EQ(LogCapture::instance().withMessage("refreshing room info refresh timer").back().field("nextInterval"),
        "10 ms");

    ASSERT_TRUE(spinUntil([&] { return fetched.count() == 1; }));
    EXPECT_EQ(fetched[0][0].value<RoomInfo>().name, QStringLiteral("Room demo-room"));
    const auto calls = fake.callsSoFar();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].token, QByteArray("join-token"));
    EXPECT_EQ(calls[0].channel, channel);
    EXPECT_EQ(calls[0].roomId, QStringLiteral("demo-room"));
    const auto finished = LogCapture::instance().find("room info request finished ");
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->field("serviceCode"), "NoError");
    // Checked without another wait: once the record has been delivered, the timer has to be armed
    // again.
    ASSERT_TRUE(fetcher.timerActive());
    EXPECT_EQ(fetcher.timerInterval(), 60000);

    // The same token again changes nothing; a new interval waits for the next re-arm.
    QSignalSpy tokenChanged(&fetcher, &RoomInfoFetcher::tokenChanged);
    fetcher.setToken("join-token");
    fetcher.setInterval(5000ms);
    EXPECT_EQ(tokenChanged.count(), 0);
    EXPECT_EQ(fetcher.timerInterval(), 60000);

    // Disabled: stopped; enabled again: the change delay.
    LogCapture::instance().clear();
    fetcher.setEnabled(false);
    EXPECT_FALSE(fetcher.timerActive());
    EXPECT_TRUE(LogCapture::instance().find("stopping room info refresh timer"));
    fetcher.setEnabled(true);
    ASSERT_TRUE(fetcher.timerActive());
    // 10 and not 5000: enabling counts as a change, so the new interval is still waiting for a
    // finished fetch.
    EXPECT_EQ(fetcher.timerInterval(), 10);

    // A cleared token stops it as well.
    fetcher.setToken(QByteArray());
    EXPECT_FALSE(fetcher.timerActive());
}

// A round can go wrong in three ways here: the fetch returns an error code, it throws, or a slot
// on roomInfoFetched throws. After each the fetcher must be idle and armed with the full interval.
TEST(RoomInfoFetcher, FailuresAreReportedOrLoggedAndFetchingGoesOn)
{
    struct Case {
        const char* name;
        Code code;
        bool throwInFetch;
        bool throwInReceiver;
        const char* log; // expected error record, or null
    };
    // An error code goes out as roomInfoError. The two exceptions end in the log, and the error
    // signal stays silent.
    const Case cases[] = {
        { "room not visible", Code::InsufficientPermissions, false, false, nullptr },
        { "fetch throws", Code::NoError, true, false, "exception while reporting room info" },
        { "a receiver of the record throws", Code::NoError, false, true, "exception while reporting room info" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        FakeFetch fake;
        fake.code = c.code;
        fake.throwInFetch = c.throwInFetch;
        RoomInfoFetcher fetcher(fake.function());
        fetcher.setInterval(60000ms);
        QSignalSpy errors(&fetcher, &RoomInfoFetcher::roomInfoError);
        std::atomic<int> reported { 0 };
        QObject::connect(&fetcher, &RoomInfoFetcher::roomInfoFetched, &fetcher, [&](const RoomInfo&) {
            // Counted before the throw, so the row with the throwing receiver still ends at 1.
            ++reported;
            if (c.throwInReceiver) {
                throw std::runtime_error("receiver broke");
            }
        });
        fetcher.setRoomId(QStringLiteral("demo-room"));
        fetcher.setToken("join-token");
        fetcher.setChannel(idleChannel());
        // fetchRunning is also false before the first fetch starts, so the recorded call has to be
        // there too.
        ASSERT_TRUE(spinUntil([&] { return !fake.callsSoFar().empty() && !fetcher.fetchRunning(); }));
        // The timer is active before the fetch as well, with 10 ms; only the 60000 shows that it
        // was armed again afterwards.
        ASSERT_TRUE(spinUntil([&] { return fetcher.timerActive() && fetcher.timerInterval() == 60000; }));
        if (c.code != Code::NoError) {
            ASSERT_EQ(errors.count(), 1);
            EXPECT_EQ(errors[0][0].value<Code>(), c.code);
        } else {
            EXPECT_EQ(errors.count(), 0);
        }
        if (c.log) {
            EXPECT_EQ(LogCapture::instance().withMessage(c.log).size(), 1u);
        }
        EXPECT_EQ(reported.load(), c.throwInReceiver ? 1 : 0);
    }
}

// The semaphore holds the fetch of room-1 while the room changes. The shot for room-2 is refused
// during that time, and room-2 gets its turn once the first fetch has ended.
TEST(RoomInfoFetcher, ANewRoomDuringAFetchIsRefusedThenFetchedAfterIt)
{
    LogCapture::instance().clear();
    FakeFetch fake;
    // Set before the fetcher has its inputs, so that the very first fetch is held.
    fake.block = true;
    RoomInfoFetcher fetcher(fake.function());
    // Short here because the test does wait for the second fetch.
    fetcher.setInterval(20ms);
    QSignalSpy fetched(&fetcher, &RoomInfoFetcher::roomInfoFetched);
    fetcher.setRoomId(QStringLiteral("room-1"));
    fetcher.setToken("join-token");
    fetcher.setChannel(idleChannel());
    // Without this wait room-2 could replace room-1 before the first fetch had read it.
    ASSERT_TRUE(spinUntil([&] { return fake.callsSoFar().size() == 1; }));

    fetcher.setRoomId(QStringLiteral("room-2"));
    ASSERT_TRUE(spinUntil([&] {
        return !LogCapture::instance().withMessage("another room info request is already running").empty();
    }));
    EXPECT_FALSE(fetcher.timerActive()) << "the refused shot is not repeated until the fetch finished";
    EXPECT_EQ(fake.callsSoFar().size(), 1u);

    // Must come before the release. The other way round, the fetch for room-2 could start while
    // block is still set and wait for a permit that never comes.
    fake.block = false;
    fake.release.release();
    ASSERT_TRUE(spinUntil([&] { return fetched.count() == 2; }));
    // The running fetch is still reported, then the new room is fetched.
    EXPECT_EQ(fetched[0][0].value<RoomInfo>().id, QStringLiteral("room-1"));
    EXPECT_EQ(fetched[1][0].value<RoomInfo>().id, QStringLiteral("room-2"));
    // At 20 ms the fetches would go on; this stops the timer before the locals are destroyed.
    fetcher.setEnabled(false);
}

// Calls the static getRoomInfo directly, with no fetcher or timer involved. The rows cover missing
// arguments, errors from the platform and a reply that lacks the room.
TEST(RoomInfoFetcher, DefaultFetchAgainstThePlatform)
{
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started) << platform.startError;
    const GrpcSharedChannel channel = platform.channel();
    const QByteArray token
        = QByteArray::fromStdString(platform.server.state().issueAccessToken("user-ada", "demo-company"));

    struct Case {
        const char* name;
        QByteArray token;
        GrpcSharedChannel channel;
        QString roomId;
        std::function<void()> prepare;
        Code code;
        const char* log;
    };
    // A reply without the room counts as InsufficientPermissions, whereas the unknown id "nowhere"
    // brings an error from the platform and becomes InvalidRoom.
    localplatform::Fault empty;
    empty.method = "/roomService.roomService/List";
    empty.emptyReply = true;
    // Status 14 ends as UnknownError, the same code as a missing argument; the log text tells them
    // apart.
    localplatform::Fault broken;
    broken.method = "/roomService.roomService/List";
    broken.grpcStatus = 14;
    broken.grpcMessage = "gone";
    const std::vector<Case> cases = {
        { "the room", token, channel, QStringLiteral("demo-room"), nullptr, Code::NoError, nullptr },
        { "no token", QByteArray(), channel, QStringLiteral("demo-room"), nullptr, Code::UnknownError,
            "getRoomInfo called without a token" },
        { "no channel", token, nullptr, QStringLiteral("demo-room"), nullptr, Code::UnknownError,
            "getRoomInfo called without a channel" },
        { "no room", token, channel, QString(), nullptr, Code::UnknownError, "getRoomInfo called without a roomId" },
        { "unknown room", token, channel, QStringLiteral("nowhere"), nullptr, Code::InvalidRoom,
            "exception on getRoomInfo" },
        { "room not in the reply", token, channel, QStringLiteral("demo-room"),
            [&] { platform.server.addFault(empty); }, Code::InsufficientPermissions, nullptr },
        { "failed call", token, channel, QStringLiteral("demo-room"), [&] { platform.server.addFault(broken); },
            Code::UnknownError, "exception on getRoomInfo" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before prepare, so that a fault from an earlier row cannot reach this one and the
        // row's own fault survives.
        platform.server.clearFaults();
        if (c.prepare) {
            c.prepare();
        }
        LogCapture::instance().clear();
        const RoomInfoFetcher::Result result = RoomInfoFetcher::getRoomInfo(c.token, c.channel, c.roomId);
        EXPECT_EQ(result.first, c.code);
        if (c.code == Code::NoError) {
            EXPECT_EQ(result.second.id, QStringLiteral("demo-room"));
            EXPECT_FALSE(result.second.name.isEmpty());
        } else {
            // A failed fetch returns a record with no id and the type Unknown, so a caller has to
            // look at the code first.
            EXPECT_TRUE(result.second.id.isEmpty());
            EXPECT_EQ(result.second.type, RoomType::Unknown);
        }
        if (c.log) {
            EXPECT_TRUE(LogCapture::instance().find(c.log)) << c.log;
        }
    }
    platform.server.clearFaults();
}

} // namespace
