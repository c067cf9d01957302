// The live-events manager with its real stream against the local platform's live-event endpoint:
// events the platform pushes become the manager's signals, a refused token ends the call with the
// server's error, and a failed stream is reopened after the delay the manager logs.

#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/flog.h"
#include "liveService/event.pb.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/room_events_service.h"
#include "shutdown/shutdown_handler.h"
#include "user_stream_test_server.h"

using namespace userstreamtest;

namespace {

// The manager, the pushes and the stream counts all use this room, so a count of 1 means the
// manager's own stream.
constexpr const char* room = "demo-room";

// The retry bounds of 20 and 40 ms are the range the test later checks the logged delay against,
// so the two must change together. The one-hour window keeps the rate count from resetting in the
// middle of a test.
LiveEventsTiming shortTiming()
{
    LiveEventsTiming timing;
    timing.debounce = std::chrono::milliseconds(1);
    timing.retryMin = std::chrono::milliseconds(20);
    timing.retryMax = std::chrono::milliseconds(40);
    timing.rateWindow = std::chrono::hours(1);
    return timing;
}

class LiveEventsAgainstPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.started) << platform.startError;
        // The token comes from this platform's own state. The fixture is built anew for each test,
        // so no token is carried over from one platform instance to another.
        token
            = QByteArray::fromStdString(platform.server.state().issueAccessToken("user-ada", "demo-company"));
        // The log capture is shared by the whole process; without this, a search could find a
        // record left by an earlier test.
        LogCapture::instance().clear();
    }

    // The number of live-event calls the platform journaled for the room.
    int liveCallsJournaled() const
    {
        int count = 0;
        for (const auto& line : platform.journal()) {
            // The path alone decides, so each journaled line that names liveService counts,
            // whichever stream it belongs to.
            if (line.value(QStringLiteral("path")).toString().contains(QStringLiteral("liveService"))) {
                ++count;
            }
        }
        return count;
    }

    testplatform::Platform platform;
    QByteArray token;
};

} // namespace

TEST_F(LiveEventsAgainstPlatform, PushedEventsBecomeSignalsAndAFailedStreamComesBackAfterTheLoggedDelay)
{
    ShutdownHandler shutdown { nullptr };
    // The empty factory leaves the manager to open its real streams. The limit of 10 is far above
    // the single normal end in this test, so the rate monitor plays no part.
    auto* manager = new LiveEventsManager(
        &shutdown.registry(), LiveEventsManager::Factory(), 10, nullptr, shortTiming());
    // The spies are attached before any input is set, so the first connection is counted too.
    QSignalSpy connected(manager, &LiveEventsManager::serviceConnectedChanged);
    QSignalSpy transcription(manager, &LiveEventsManager::transcriptionSettingsChanged);
    QSignalSpy toolbox(manager, &LiveEventsManager::toolboxChanged);
    manager->setChannel(platform.channel());
    manager->setToken(token);
    manager->setRoomId(room);
    manager->setEnabled(true);
    // Both sides must agree first: the pushes below expect to reach one stream, and the platform
    // may count it before the client has its signal, or after.
    ASSERT_TRUE(
        spinUntil([&] { return platform.server.liveStreamCount(room) == 1 && connected.count() == 1; }));
    EXPECT_TRUE(connected[0][0].toBool());

    EXPECT_EQ(platform.server.pushLiveEvent(room, liveService::ROOM_TRANSCRIPTION_CHANGE), 1);
    EXPECT_EQ(platform.server.pushLiveEvent(room, liveService::ROOM_TOOLBOX_CHANGE), 1);
    EXPECT_EQ(platform.server.pushLiveEvent(room, liveService::ROOM_TOOLBOX_CHANGE), 1);
    ASSERT_TRUE(spinUntil([&] { return transcription.count() == 1 && toolbox.count() == 2; }));

    // A failure: the manager says when it tries again, and it does.
    EXPECT_EQ(
        platform.server.endLiveStreams(room, grpc::Status(grpc::StatusCode::UNAVAILABLE, "maintenance")), 1);
    // Three changes are true for the first stream, false for its failure and true for the reopened
    // one.
    ASSERT_TRUE(
        spinUntil([&] { return connected.count() == 3 && platform.server.liveStreamCount(room) == 1; }));
    EXPECT_FALSE(connected[1][0].toBool());
    EXPECT_TRUE(connected[2][0].toBool());
    const auto scheduled = LogCapture::instance().find("scheduling update service");
    ASSERT_TRUE(scheduled);
    // The field reads like "27 ms". With the unit left on, toInt would give 0 and the lower bound
    // would fail.
    const int delayMs
        = QString::fromStdString(scheduled->field("timeout")).remove(QStringLiteral(" ms")).toInt();
    EXPECT_GE(delayMs, 20);
    EXPECT_LT(delayMs, 40);
    const auto finished = LogCapture::instance().find("RoomEventRPCHandler finished");
    ASSERT_TRUE(finished);
    // 14 is gRPC's UNAVAILABLE, the status the platform ended the stream with.
    EXPECT_EQ(finished->field("status"), "14");
    EXPECT_EQ(finished->field("error"), "maintenance");

    // A normal end reopens at once, without a scheduled delay.
    LogCapture::instance().clear();
    EXPECT_EQ(platform.server.endLiveStreams(room, grpc::Status::OK), 1);
    // The normal end adds one false and one true to the three earlier changes, which makes five.
    ASSERT_TRUE(
        spinUntil([&] { return connected.count() == 5 && platform.server.liveStreamCount(room) == 1; }));
    // The log was cleared after the failure, so a hit here could only come from this normal end.
    EXPECT_FALSE(LogCapture::instance().find("scheduling update service"));
    EXPECT_EQ(platform.server.pushLiveEvent(room, liveService::ROOM_TRANSCRIPTION_CHANGE), 1);
    ASSERT_TRUE(spinUntil([&] { return transcription.count() == 2; }));

    // The shutdown cancels the open call, and no stream is left at the platform.
    shutdown.shutdown();
    // Waiting before the delete shows that the shutdown closed the call, and not the manager's
    // destruction.
    ASSERT_TRUE(spinUntil([&] { return platform.server.liveStreamCount(room) == 0; }));
    delete manager;
    // The three calls are the first stream, the one after the failure and the one after the normal
    // end.
    EXPECT_TRUE(spinUntil([&] { return liveCallsJournaled() == 3; })) << liveCallsJournaled();
}

// Uses the stream object without a manager, so no retry follows and each case sees the end of
// exactly one call.
TEST_F(LiveEventsAgainstPlatform, RefusedTokensEndTheCallWithTheServersError)
{
    struct Case {
        const char* name;
        QByteArray token;
        const char* roomId;
        const char* status;
    };
    // 16 is gRPC's UNAUTHENTICATED and 5 its NOT_FOUND. The last case carries a valid token, so
    // only the room can be the reason for the refusal.
    const Case cases[] = {
        { "unknown token", "not-a-token", room, "16" },
        { "no token", "", room, "16" },
        { "unknown room", token, "no-such-room", "5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        QPointer<RoomEventsService> service = new RoomEventsService(platform.channel(), c.token, c.roomId);
        QSignalSpy started(service.data(), &RoomEventsServiceBase::started);
        QSignalSpy finished(service.data(), &RoomEventsServiceBase::finished);
        service->start();
        ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
        EXPECT_EQ(started.count(), 0);
        // The arguments are success and cancelled. Both are false because the server refused the
        // call and the client did not stop it.
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_FALSE(finished[0][1].toBool());
        // This service's record: a stream of an earlier test may still be logging its own end.
        const std::string self = flog::objField(service.data()).value;
        std::vector<CapturedRecord> records;
        for (const CapturedRecord& record :
            LogCapture::instance().withMessage("RoomEventRPCHandler finished")) {
            if (record.field("obj") == self) {
                records.push_back(record);
            }
        }
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("status"), c.status);
        EXPECT_EQ(platform.server.liveStreamCount(c.roomId), 0);
        service->deleteLater();
        // deleteLater needs the event loop to run; waiting here keeps one case's service from
        // living on into the next.
        ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
    }
}
