// The local platform's live room-event stream: the welcome, events pushed by the control (also
// undeclared numbers), ends by the control with OK and with an error, refused tokens as gRPC
// errors, a fault's delay, the client's cancel and the server's stop.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QJsonDocument>
#include <QJsonObject>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "liveService/event.grpc.pb.h"
#include "local_platform.h"
#include "platform_state.h"
#include "test_certificates.h"

namespace {

// Tests the long-lived room stream from both ends: the fixture starts the platform in the test
// process, opens streams as a gRPC client, and pushes events or ends streams through the platform
// object directly. Opening returns before the server has taken the stream in, so the tests read
// the welcome first and only then push or count. What the server does after a stream has ended,
// such as lowering its count and writing the journal, runs on its own threads and is awaited with
// `eventually`.
std::string fileText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// Polls `done` for up to ten seconds (the test fails on its own assertion otherwise).
bool eventually(const std::function<bool()>& done)
{
    // 1000 tries with 10 ms pauses. `done` is evaluated once more for the result, so it must have
    // no side effects and must stay true once it is.
    for (int i = 0; i < 1000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// gtest builds a new fixture for each test, so faults, journal and streams don't carry over.
// Streams opened in a test body are locals and are gone before the fixture's platform is
// destroyed.
class LiveRoomEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this, a proxy configured on the machine could catch the loopback connection. It
        // has to happen before the channel is created.
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY" }) {
            unsetenv(name);
        }
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // channel and tokens without checking them.
        ASSERT_TRUE(platform.start(
            0, fileText(testcerts::serverCertificatePath), fileText(testcerts::serverKeyPath), &error))
            << error;
        grpc::SslCredentialsOptions options;
        options.pem_root_certs = fileText(testcerts::caCertificatePath);
        channel = grpc::CreateChannel("127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
        adaToken = platform.state().issueAccessToken("user-ada", "demo-company");
        graceToken = platform.state().issueAccessToken("user-grace", "demo-company");
    }

    // One open room stream as the client holds it.
    struct Stream {
        // Declared before the reader so that it is destroyed after it: the reader uses this
        // context for as long as the call lives.
        grpc::ClientContext context;
        std::unique_ptr<grpc::ClientReader<liveService::RoomEventReply>> reader;

        // The next event's type, or -1 once the stream has ended.
        int next(std::string* id = nullptr)
        {
            liveService::RoomEventReply reply;
            // Blocks until an event arrives or the stream ends. After the -1 the caller gets the
            // reason from Finish().
            if (!reader->Read(&reply)) {
                return -1;
            }
            if (id) {
                *id = reply.id();
            }
            return reply.eventtype();
        }
    };

    // Returns as soon as the call is started, whether or not the server will accept it. A refusal
    // shows up as -1 from the first next(). The stream lives on the heap because its context can
    // be neither copied nor moved while the call uses it.
    std::unique_ptr<Stream> open(const std::string& token, const std::string& room)
    {
        auto stream = std::make_unique<Stream>();
        // Only a guard against a hang; nothing here waits for it.
        stream->context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(60));
        liveService::RoomEventRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.mutable_accessinfo()->set_requestid("live-request");
        request.set_roomid(room);
        stream->reader = liveService::event::NewStub(channel)->Room(&stream->context, request);
        return stream;
    }

    // The journal has one JSON line per entry and covers other paths too, so this picks out the
    // room-stream calls, in journal order.
    std::vector<QJsonObject> liveJournal() const
    {
        std::vector<QJsonObject> out;
        for (const auto& line : platform.journal()) {
            const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (entry.value("path").toString() == "/liveService.event/Room") {
                out.push_back(entry);
            }
        }
        return out;
    }

    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    std::shared_ptr<grpc::Channel> channel;
    std::string adaToken;
    std::string graceToken;
};

} // namespace

TEST_F(LiveRoomEvents, WelcomeThenPushedEventsThenEndedWithOk)
{
    auto ada = open(adaToken, "demo-room");
    auto grace = open(graceToken, "demo-room");
    // Both welcomes must be read before counting; until then the server may not have registered
    // the streams.
    ASSERT_EQ(ada->next(), liveService::ROOM_STREAM_WELCOME);
    ASSERT_EQ(grace->next(), liveService::ROOM_STREAM_WELCOME);
    ASSERT_EQ(platform.liveStreamCount("demo-room"), 2);
    EXPECT_EQ(platform.liveStreamCount("waiting-room"), 0);

    // Any number goes out as it is, in the order pushed, to every stream of the room only.
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_CHANGE, "demo-room"), 2);
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_TOOLBOX_CHANGE), 2);
    // A number without a name in the enum, which has to reach the client unchanged.
    EXPECT_EQ(platform.pushLiveEvent("demo-room", 7), 2);
    EXPECT_EQ(platform.pushLiveEvent("waiting-room", liveService::ROOM_CHANGE), 0);
    for (auto* stream : { ada.get(), grace.get() }) {
        std::string id;
        EXPECT_EQ(stream->next(&id), liveService::ROOM_CHANGE);
        EXPECT_EQ(id, "demo-room");
        EXPECT_EQ(stream->next(), liveService::ROOM_TOOLBOX_CHANGE);
        EXPECT_EQ(stream->next(), 7);
    }

    // Events pushed right before the end still arrive before it.
    for (int i = 0; i < 20; ++i) {
        // Nothing is read in between, so the 20 events are still pending for both streams when the
        // end is requested.
        EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_TRANSCRIPTION_CHANGE), 2);
    }
    EXPECT_EQ(platform.endLiveStreams("demo-room", grpc::Status::OK), 2);
    // An ended stream no longer counts as a receiver, even though the client hasn't read its
    // remaining events yet.
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_CHANGE), 0);
    for (auto* stream : { ada.get(), grace.get() }) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(stream->next(), liveService::ROOM_TRANSCRIPTION_CHANGE);
        }
    }
    EXPECT_EQ(ada->next(), -1);
    EXPECT_TRUE(ada->reader->Finish().ok());
    EXPECT_EQ(grace->next(), -1);
    EXPECT_TRUE(grace->reader->Finish().ok());
    // The client can see the end before the server has finished its own bookkeeping, hence the
    // wait for both the count and the journal.
    ASSERT_TRUE(eventually([&] { return platform.liveStreamCount("demo-room") == 0 && liveJournal().size() == 2; }));

    // The journal holds each call with its request (the token by length only) and outcome.
    const QJsonObject entry = liveJournal().front();
    EXPECT_EQ(entry.value("request").toObject().value("roomId").toString(), "demo-room");
    EXPECT_EQ(entry.value("request").toObject().value("accessInfo").toObject().value("accessToken").toObject()
                  .value("length").toInt(),
        int(adaToken.size()));
    EXPECT_EQ(entry.value("outcome").toObject().value("grpcStatus").toInt(), 0);
    // 24 events: the welcome, the 3 pushed first and the 20 pushed before the end.
    EXPECT_EQ(entry.value("outcome").toObject().value("events").toInt(), 24);
    // Looks through the whole journal and not just the stream entries, so the token must not
    // appear under any path.
    for (const auto& line : platform.journal()) {
        EXPECT_EQ(line.find(adaToken), std::string::npos);
    }
}

TEST_F(LiveRoomEvents, EndedWithAnErrorStatus)
{
    auto ada = open(adaToken, "demo-room");
    ASSERT_EQ(ada->next(), liveService::ROOM_STREAM_WELCOME);
    // Read before the stream is ended, because an error status may arrive ahead of events that are
    // still unread.
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_TRANSCRIPTION_CHANGE), 1);
    EXPECT_EQ(ada->next(), liveService::ROOM_TRANSCRIPTION_CHANGE);
    // The first end wins; an error status may overtake events still unread by the client.
    EXPECT_EQ(platform.endLiveStreams("demo-room", grpc::Status(grpc::StatusCode::ABORTED, "room closed")), 1);
    // The stream already has its end, so the second request finds none to end and the status below
    // stays ABORTED.
    EXPECT_EQ(platform.endLiveStreams("demo-room", grpc::Status::OK), 0);
    EXPECT_EQ(ada->next(), -1);
    const grpc::Status status = ada->reader->Finish();
    EXPECT_EQ(status.error_code(), grpc::StatusCode::ABORTED);
    EXPECT_EQ(status.error_message(), "room closed");
}

TEST_F(LiveRoomEvents, RefusedTokensEndInAGrpcError)
{
    // Prepared here but added only in its own row, right before that stream opens. Added earlier,
    // its single use would be spent on another case.
    localplatform::Fault unavailable;
    unavailable.method = "/liveService.event/Room";
    unavailable.times = 1;
    unavailable.grpcStatus = int(grpc::StatusCode::UNAVAILABLE);
    unavailable.grpcMessage = "injected";
    struct Case {
        const char* what;
        std::string token;
        std::string room;
        bool fault;
        grpc::StatusCode expected;
    } cases[] = {
        { "unknown token", "not-a-token", "demo-room", false, grpc::StatusCode::UNAUTHENTICATED },
        { "empty token", "", "demo-room", false, grpc::StatusCode::UNAUTHENTICATED },
        { "room of another company", graceToken, "second-room", false, grpc::StatusCode::PERMISSION_DENIED },
        { "unknown room", adaToken, "no-such-room", false, grpc::StatusCode::NOT_FOUND },
        { "injected fault", adaToken, "demo-room", true, grpc::StatusCode::UNAVAILABLE },
        { "the room's link token", "demo-link", "demo-room", false, grpc::StatusCode::OK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault) {
            platform.addFault(unavailable);
        }
        auto stream = open(c.token, c.room);
        // The accepted case has to be cancelled by the client; otherwise the next read would wait
        // until the deadline set in open(). It therefore finishes with CANCELLED, while the
        // refused ones end with their error and without a welcome.
        if (c.expected == grpc::StatusCode::OK) {
            EXPECT_EQ(stream->next(), liveService::ROOM_STREAM_WELCOME);
            stream->context.TryCancel();
        }
        EXPECT_EQ(stream->next(), -1);
        EXPECT_EQ(stream->reader->Finish().error_code(), c.expected == grpc::StatusCode::OK
                ? grpc::StatusCode::CANCELLED
                : c.expected);
    }
    // Refused calls are journaled as well, so all six cases must appear.
    ASSERT_TRUE(eventually([&] { return liveJournal().size() == std::size(cases); }));
    EXPECT_EQ(platform.liveStreamCount(std::string()), 0);
}

TEST_F(LiveRoomEvents, ClientCancelLeavesTheRoomAndStopEndsTheRest)
{
    auto first = open(adaToken, "demo-room");
    auto second = open(graceToken, "demo-room");
    auto third = open(adaToken, "waiting-room");
    ASSERT_EQ(first->next(), liveService::ROOM_STREAM_WELCOME);
    ASSERT_EQ(second->next(), liveService::ROOM_STREAM_WELCOME);
    ASSERT_EQ(third->next(), liveService::ROOM_STREAM_WELCOME);

    first->context.TryCancel();
    EXPECT_EQ(first->reader->Finish().error_code(), grpc::StatusCode::CANCELLED);
    // The server learns of the cancel some time after the client's Finish() returns, so the count
    // is polled before the next push relies on it.
    ASSERT_TRUE(eventually([&] { return platform.liveStreamCount("demo-room") == 1; }));
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_CHANGE), 1);
    EXPECT_EQ(second->next(), liveService::ROOM_CHANGE);

    // The stop returns although two streams are open; both end with an error status.
    platform.stop();
    // The second and third streams are in different rooms, which shows that the stop isn't limited
    // to one. Reading -1 here also shows that no event was left over.
    for (auto* stream : { second.get(), third.get() }) {
        EXPECT_EQ(stream->next(), -1);
        EXPECT_EQ(stream->reader->Finish().error_code(), grpc::StatusCode::UNAVAILABLE);
    }
    EXPECT_EQ(platform.liveStreamCount(std::string()), 0);
}

TEST_F(LiveRoomEvents, AFaultsDelayHoldsTheWelcomeBackUntilItEndsOrTheClientCancels)
{
    localplatform::Fault slow;
    slow.method = "/liveService.event/Room";
    slow.times = 1;
    // One millisecond is enough to take the delayed path without slowing the test; the stream must
    // work normally afterwards.
    slow.delayMs = 1;
    platform.addFault(slow);
    auto delayed = open(adaToken, "demo-room");
    EXPECT_EQ(delayed->next(), liveService::ROOM_STREAM_WELCOME);
    EXPECT_EQ(platform.pushLiveEvent("demo-room", liveService::ROOM_CHANGE), 1);
    EXPECT_EQ(delayed->next(), liveService::ROOM_CHANGE);

    // Cancelled while held back, the stream ends without ever opening.
    slow.delayMs = 3600 * 1000;
    // The first fault had a single use and is spent, so the next stream meets just this one. Its
    // delay of an hour can't run out during the test, so only the cancel can end the call.
    platform.addFault(slow);
    auto held = open(graceToken, "demo-room");
    held->context.TryCancel();
    EXPECT_EQ(held->next(), -1);
    EXPECT_EQ(held->reader->Finish().error_code(), grpc::StatusCode::CANCELLED);
    // The first stream is still open and has no entry yet, so the single entry belongs to the
    // cancelled one.
    ASSERT_TRUE(eventually([&] { return liveJournal().size() == 1; }));
    // Not even the welcome was sent to the held stream.
    EXPECT_EQ(liveJournal().front().value("outcome").toObject().value("events").toInt(), 0);
    // The one remaining stream is `delayed`; the held one was never added to the room.
    EXPECT_EQ(platform.liveStreamCount("demo-room"), 1);
}
