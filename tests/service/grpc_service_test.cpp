// The room actions against the in-process local platform: checks before a call, the signals of
// success and failure, which failures become ErrorInfo records, and the ping timer.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform_fixture.h"
#include "service/grpc_helpers_common.h"
#include "service/grpc_service.h"

namespace {

// Drives one GrpcService over real loopback calls and reads the outcome in three places: Qt
// signals caught by spies, log records held by the process-wide LogCapture, and the journal of
// requests the platform received. SetUp hands the service a channel and an access token before
// each test, so a test that needs an unready service builds its own or takes the channel away.
// failNext queues a fault for one call, and the action after it uses it up. LogCapture outlives
// the fixture, so it is cleared wherever records are counted afresh.
class GrpcServiceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to call a
    // platform that did not start.
    void SetUp() override
    {
        ASSERT_TRUE(platform.started) << platform.startError;
        token = platform.server.state().issueAccessToken("user-ada", "demo-company");
        service.setChannel(platform.channel());
        service.setToken(QByteArray::fromStdString(token));
        // Cleared last, so that records written while the channel and the token are set do not
        // count in a test.
        LogCapture::instance().clear();
    }

    // A zero leaves that part of the fault at its default: failNext(m, 14) fails the call with
    // gRPC status 14, while failNext(m, 0, 1006) lets the call finish and puts 1006 into the
    // reply.
    void failNext(const char* method, int grpcStatus = 0, int replyStatus = 0)
    {
        localplatform::Fault fault;
        fault.method = method;
        fault.times = 1;
        if (grpcStatus) {
            fault.grpcStatus = grpcStatus;
            fault.grpcMessage = "injected";
        }
        if (replyStatus) {
            fault.replyStatus = replyStatus;
        }
        platform.server.addFault(fault);
    }

    // Declared before service, so it is destroyed after it: the server is still there while the
    // service goes down.
    testplatform::Platform platform;
    GrpcService service;
    std::string token;
};

// The table keeps three outcomes apart: success, a failure that gives a false status and a log
// record, and a failure that also goes out through serviceError. In these rows gRPC status 14 and
// 4 are reported, while 7, 16 and the reply status 1006 are not.
TEST_F(GrpcServiceTest, ChatOutcomes)
{
    struct Case {
        const char* label;
        int grpcStatus;
        int replyStatus;
        bool success;
        bool reported;
    } cases[] = { { "accepted", 0, 0, true, false }, { "unavailable", 14, 0, false, true },
        { "deadline", 4, 0, false, true }, { "permission denied", 7, 0, false, false },
        { "unauthenticated", 16, 0, false, false }, { "reply error", 0, 1006, false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.grpcStatus || c.replyStatus) {
            failNext("/clientService.clientService/ChatSend", c.grpcStatus, c.replyStatus);
        }
        // New spies for each row, because a spy keeps counting: a shared one would hold 2 signals
        // in the second row.
        QSignalSpy status(&service, &GrpcService::sendChatStatus);
        QSignalSpy errors(&service, &GrpcService::serviceError);
        LogCapture::instance().clear();
        service.sendChat("u1", "group-a", "demo-room", "hello");
        // The signal must have arrived when sendChat returns, since no event loop runs here.
        // ASSERT protects the index on the next line.
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0][0].toBool(), c.success);
        EXPECT_EQ(errors.size(), c.reported ? 1 : 0);
        if (!c.success) {
            EXPECT_EQ(LogCapture::instance().withMessage("exception on sendChat").size(), 1u);
        }
        if (c.reported) {
            const ErrorInfo info = errors[0][0].value<ErrorInfo>();
            // The record carries the status as a name: 4 becomes DEADLINE_EXCEEDED.
            EXPECT_EQ(info.status, grpc_utils::statusCodeName(c.grpcStatus));
            EXPECT_EQ(info.service, "clientService.clientService");
            EXPECT_EQ(info.method, "ChatSend");
            EXPECT_EQ(info.endpoint, "");
            // rfind with position 0 is a prefix test: it yields 0 or npos. The port behind the
            // prefix differs from run to run and is left out.
            EXPECT_EQ(info.endpointIP.rfind("ipv4:127.0.0.1:", 0), 0u);
            EXPECT_EQ(QString::fromStdString(info.requestId),
                platform.lastCall().value("request").toObject().value("accessInfo").toObject().value("requestId").toString());
        }
    }
}

// noToken has a channel but no token, while the fixture's service has both and gets incomplete
// arguments. That leaves one possible reason for the refusal in each row.
TEST_F(GrpcServiceTest, RefusedRequestsMakeNoCallAndNoSignal)
{
    struct Case {
        const char* label;
        std::function<void(GrpcService&)> act;
        const char* message;
    } cases[] = {
        { "chat without token", [](GrpcService& s) { s.sendChat("u1", "g", "demo-room", "x"); },
            "method called without a token" },
        { "move without token", [](GrpcService& s) { s.moveUsersToLobby("demo-room", { "u1" }); },
            "method called without a token" },
    };
    GrpcService noToken;
    noToken.setChannel(platform.channel());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QSignalSpy status(&noToken, &GrpcService::sendChatStatus);
        QSignalSpy moved(&noToken, &GrpcService::usersMoved);
        LogCapture::instance().clear();
        c.act(noToken);
        const auto records = LogCapture::instance().withMessage(c.message);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("roomId"), "demo-room");
        // A refusal is silent towards the caller, unlike a failed call, which signals false. The
        // sum is zero only if both spies are empty.
        EXPECT_EQ(status.size() + moved.size(), 0);
    }
    EXPECT_TRUE(platform.journal().empty());

    struct DirectCase {
        const char* label;
        std::function<void(GrpcService&)> act;
        const char* message;
    } direct[] = {
        { "no sender subroom", [](GrpcService& s) { s.sendDirectMsgToUser("u1", "demo-room", "", "u2", "demo-room", "x"); },
            "method called without a sender info" },
        { "no receiver", [](GrpcService& s) { s.sendDirectMsgToSubroom("u1", "demo-room", "g", "", "demo-room", "x"); },
            "method called without enough receiver info" },
        { "hand without room", [](GrpcService& s) { s.changeHandState("u1", "", UserHandState::Raised); },
            "method called with invalid parameter" },
    };
    for (const auto& c : direct) {
        SCOPED_TRACE(c.label);
        QSignalSpy status(&service, &GrpcService::sendChatStatus);
        LogCapture::instance().clear();
        c.act(service);
        EXPECT_EQ(LogCapture::instance().withMessage(c.message).size(), 1u);
        EXPECT_EQ(status.size(), 0);
    }
    // Each round clears the log, so this reads the record of the last row: the hand row has to
    // stay last. The field shows that the empty room caused the refusal, not a missing channel.
    EXPECT_EQ(LogCapture::instance().withMessage("method called with invalid parameter")[0].field("channelIsNull"), "no");
    EXPECT_TRUE(platform.journal().empty());
}

// 42 maps to no permission. The failure ends in a log record and does not leave the method, and
// the Chat call afterwards shows that the service still works.
TEST_F(GrpcServiceTest, UnknownPermissionTypeIsRefusedWithoutACall)
{
    service.setUserPermissionFlag("demo-room", "u1", static_cast<UserPermissionType>(42), true);
    EXPECT_EQ(LogCapture::instance().withMessage("exception on setPermissionFlag").size(), 1u);
    EXPECT_TRUE(platform.journal().empty());
    // Has to follow the journal check, since this call does reach the platform.
    service.setUserPermissionFlag("demo-room", "u1", UserPermissionType::Chat, true);
    EXPECT_EQ(LogCapture::instance().withMessage("setPermissionFlag call succeeded")[0].field("permission"), "Chat");
}

TEST_F(GrpcServiceTest, ActionsReachThePlatformWithTheirFields)
{
    QSignalSpy moved(&service, &GrpcService::usersMoved);
    QSignalSpy status(&service, &GrpcService::sendChatStatus);
    service.changeHandState("u1", "demo-room", UserHandState::Lowered);
    EXPECT_EQ(platform.lastCall().value("request").toObject().value("handState"), 2);
    service.addFakeUser("demo-room", "u1");
    const QJsonObject fake = platform.lastCall().value("request").toObject();
    // A field at its protobuf default is not sent, so a vip of false shows as a missing key. The
    // count of 1 comes from addFakeUser itself.
    EXPECT_FALSE(fake.contains("vip"));
    EXPECT_EQ(fake.value("count"), 1);
    service.sendDirectMsgToRoom("u1", "demo-room", "group-a", "demo-room", "hi");
    EXPECT_EQ(status.size(), 0); // a delivered direct message is not a chat status
    // The gRPC call succeeds here and only the reply carries an error; usersMoved still has to
    // fire, with false.
    failNext("/clientService.clientService/MoveUser", 0, 1006);
    service.moveUsersToLobby("demo-room", { "u1", "u2" });
    ASSERT_EQ(moved.size(), 1);
    EXPECT_FALSE(moved[0][0].toBool());
    // The field holds the number of ids, not the ids.
    EXPECT_EQ(LogCapture::instance().withMessage("exception on moveUser")[0].field("users"), "2");
    service.requestWaitingRoomWelcomeNoteChange("demo-room", "Welcome");
    EXPECT_EQ(LogCapture::instance().withMessage("updateOption call succeeded").size(), 1u);
}

// One service goes through channel set, replaced, removed and set again; each step builds on the
// state left by the one before.
TEST_F(GrpcServiceTest, PingTimerFollowsTheChannel)
{
    EXPECT_TRUE(service.isPingTimerActive());
    QSignalSpy changed(&service, &GrpcService::channelChanged);
    service.setChannel(platform.channel());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(service.isPingTimerActive());
    LogCapture::instance().clear();
    service.setChannel(nullptr);
    EXPECT_FALSE(service.isPingTimerActive());
    EXPECT_EQ(LogCapture::instance().withMessage("GrpcService stopping ping timer").size(), 1u);
    QSignalSpy tokens(&service, &GrpcService::tokenChanged);
    service.setToken(QByteArray::fromStdString(token));
    // These are the bytes SetUp already set, so the token has not changed.
    EXPECT_EQ(tokens.size(), 0);

    // A failed ping is logged and reported; the service goes on.
    service.setChannel(platform.channel());
    // No event loop runs between here and the direct call below, so the timer cannot fire and use
    // up the fault first.
    failNext("/clientService.clientService/Ping", 14);
    QSignalSpy errors(&service, &GrpcService::serviceError);
    // Calling by name through the meta-object avoids waiting for the timer, and DirectConnection
    // runs ping before invokeMethod returns, so the counts can be read at once.
    QMetaObject::invokeMethod(&service, "ping", Qt::DirectConnection);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("exception on GrpcService Ping").size(), 1u);
}

} // namespace
