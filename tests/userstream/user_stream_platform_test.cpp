// The client's user stream against the local platform's own user-stream server, with the
// platform's control breaking things: RoomInfo pointing at the second-key listener, at one that
// never speaks TLS or at one that never accepts, and bad or odd frames sent raw to the client's
// stream (oversized length, garbage, invalid UTF-8, a truncated frame then a close, an empty
// frame, a frame split over two reads).

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/certpin.h"
#include "log_capture.h"
#include "platform_control.h"
#include "platform_fixture.h"
#include "roomstate/user_stream_service.h"
#include "user_stream_server.h"
#include "user_stream_test_server.h"

using namespace userstreamtest;

namespace {

class UserStreamAgainstPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUserStreamTypes();
        if (!certpin::pinnedDigests().contains(
                certpin::publicKeyDigest(QSslCertificate(readAll(testcerts::serverCertificatePath))))) {
            GTEST_SKIP() << "this deployment does not pin the local server key";
        }
        trustTestCa();
        ASSERT_TRUE(platform.started) << platform.startError;
        std::string error;
        ASSERT_TRUE(streams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
            testplatform::readOrFail(testcerts::serverKeyPath), &error))
            << error;
        adaToken = platform.server.state().issueAccessToken("user-ada", "demo-company");
        LogCapture::instance().clear();
    }

    void TearDown() override { streams.stop(); }

    // Reconnects come quickly; nothing but a frame ends a connection (no watchdog, no pings).
    UserStreamService* client()
    {
        UserStreamIntervals intervals;
        intervals.reconnect = std::chrono::milliseconds(50);
        intervals.firstPing = std::chrono::milliseconds(3600000);
        intervals.ping = std::chrono::milliseconds(3600000);
        intervals.watchdog = std::chrono::milliseconds(3600000);
        return new UserStreamService(
            platform.channel(), QByteArray::fromStdString(adaToken), "demo-room", 0, intervals);
    }

    // The id of ada's joined stream at the server, 0 when she has none.
    int adaStream()
    {
        int id = 0;
        for (const QJsonValue& s : control.state().value("streams").toArray()) {
            const QJsonObject stream = s.toObject();
            if (stream.value("user") == "user-ada" && stream.value("joined").toBool()) {
                id = std::max(id, stream.value("id").toInt());
            }
        }
        return id;
    }

    // How many state updates of ada the server has accepted: the last thing a joining client waits
    // for, so that raw bytes sent after it cannot land inside another frame.
    int acceptedStates()
    {
        int count = 0;
        for (const QJsonObject& line : platform.journal()) {
            count += line.value("stream") == "toClient" && line.value("user") == "user-ada"
                && line.value("message").toObject().value("replyInfo").toObject().value("statusCode").toInt()
                    == common::ACCEPTED;
        }
        return count;
    }

    // Waits until ada's connection is joined and quiet: the id of her stream at the server.
    int settledStream(int acceptedBefore)
    {
        if (!spinUntil([&] { return acceptedStates() > acceptedBefore; })) {
            return 0;
        }
        return adaStream();
    }

    void shutdown(QPointer<UserStreamService>& service)
    {
        service->shutdown(ShutdownReason::Quitting);
        ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
        // The server has read the close, and with it everything the stream sent before.
        ASSERT_TRUE(spinUntil([&] { return adaStream() == 0; }));
    }

    static clientService::TCPServerEvent chat(const std::string& text)
    {
        clientService::TCPServerEvent event;
        event.mutable_chatmessage()->set_id("chat-" + text);
        event.mutable_chatmessage()->set_text(text);
        event.mutable_chatmessage()->set_type(common::ROOM_CHAT);
        return event;
    }

    // The server never drops a silent stream here: the client sends no pings.
    static localplatform::UserStreamTiming patientServer()
    {
        localplatform::UserStreamTiming timing;
        timing.silence = std::chrono::milliseconds(3600000);
        return timing;
    }

    testplatform::Platform platform;
    localplatform::UserStreamServer streams { platform.server, "127.0.0.1:50445", patientServer() };
    localplatform::PlatformControl control { platform.server, streams,
        testplatform::readOrFail(testcerts::secondCertificatePath),
        testplatform::readOrFail(testcerts::secondKeyPath) };
    std::string adaToken;
};

} // namespace

TEST_F(UserStreamAgainstPlatform, SecondKeyListenerFailsThePinAndTheClientRetriesQuietly)
{
    if (certpin::pinnedDigests().contains(
            certpin::publicKeyDigest(QSslCertificate(readAll(testcerts::secondCertificatePath))))) {
        GTEST_SKIP() << "this deployment pins the second local key";
    }
    std::string error;
    ASSERT_FALSE(
        control.useListener("demo-room", localplatform::SpareListeners::Kind::SecondKey, &error).empty())
        << error;
    QPointer<UserStreamService> service = client();
    QSignalSpy infos(service.data(), qOverload<ErrorInfo>(&UserStreamService::serviceError));
    QSignalSpy codes(service.data(), qOverload<ServiceError::Code>(&UserStreamService::serviceError));
    ASSERT_TRUE(spinUntil(
        [&] { return LogCapture::instance().withMessage("certificate failed pin test").size() >= 2; }));
    const auto listener
        = [&] { return control.state().value("listeners").toObject().value("secondKey").toObject(); };
    // Each attempt reached the listener, and not one application byte followed.
    ASSERT_TRUE(spinUntil([&] { return listener().value("connections").toInt() >= 2; }));
    EXPECT_EQ(listener().value("bytes").toInt(), 0);
    EXPECT_EQ(codes.count(), 0);
    EXPECT_EQ(infos.count(), 0);
    shutdown(service);
}

TEST_F(UserStreamAgainstPlatform, SilentOrNeverAcceptingListenersEndByTheirTimersAndTheClientRetries)
{
    using Kind = localplatform::SpareListeners::Kind;
    struct Case {
        Kind kind;
        const char* ending; // what the client logs when its timer ends the attempt
    };
    const Case cases[] = {
        // TCP connects and the TLS hello is never answered: the watchdog ends it.
        { Kind::Plain, "disconnecting because no message received in a long time" },
        // The connection never completes: the connection timeout ends it.
        { Kind::NoAccept, "user stream service connection timed out" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(localplatform::SpareListeners::name(c.kind));
        LogCapture::instance().clear();
        std::string error;
        ASSERT_FALSE(control.useListener("demo-room", c.kind, &error).empty()) << error;
        UserStreamIntervals intervals;
        intervals.reconnect = std::chrono::milliseconds(50);
        intervals.watchdog = std::chrono::milliseconds(200);
        intervals.connectionTimeout = std::chrono::milliseconds(200);
        QPointer<UserStreamService> service = new UserStreamService(
            platform.channel(), QByteArray::fromStdString(adaToken), "demo-room", 0, intervals);
        QSignalSpy status(service.data(), &UserStreamService::statusChanged);
        ASSERT_TRUE(spinUntil([&] { return LogCapture::instance().withMessage(c.ending).size() >= 2; }));
        EXPECT_GE(LogCapture::instance().withMessage("connecting to user stream service").size(), 2u);
        EXPECT_EQ(status.count(), 0);
        if (c.kind == Kind::Plain) {
            // The client's TLS hello reached the silent listener each time.
            const QJsonObject plain = control.state().value("listeners").toObject().value("plain").toObject();
            EXPECT_GE(plain.value("connections").toInt(), 2);
            EXPECT_GT(plain.value("bytes").toInt(), 0);
        }
        shutdown(service);
    }
}

TEST_F(UserStreamAgainstPlatform, AStreamStuckInTheTlsHandshakeIsAbortedOnShutdown)
{
    // TCP connects, the server never answers the TLS hello, and no timer of the client ends the
    // attempt first: only the shutdown can end it, and it must not wait for the handshake.
    std::string error;
    ASSERT_FALSE(control.useListener("demo-room", localplatform::SpareListeners::Kind::Plain, &error).empty())
        << error;
    const auto plain
        = [&] { return control.state().value("listeners").toObject().value("plain").toObject(); };
    const int connectionsBefore = plain().value("connections").toInt();
    UserStreamIntervals intervals;
    intervals.watchdog = std::chrono::milliseconds(3600000);
    intervals.connectionTimeout = std::chrono::milliseconds(3600000);
    QPointer<UserStreamService> service = new UserStreamService(
        platform.channel(), QByteArray::fromStdString(adaToken), "demo-room", 0, intervals);
    // The client's TLS hello has reached the listener: the socket is connected, the handshake open.
    ASSERT_TRUE(spinUntil([&] {
        return plain().value("connections").toInt() > connectionsBefore && plain().value("bytes").toInt() > 0;
    }));
    service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); })) << "the shutdown waits for the handshake";
    const auto initiated = LogCapture::instance().withMessage("user service shutdown initiated");
    ASSERT_EQ(initiated.size(), 1u);
    EXPECT_EQ(initiated[0].field("state"), "ConnectedState");
    EXPECT_TRUE(LogCapture::instance().withMessage("sending graceful d/c message").empty());
}

TEST_F(UserStreamAgainstPlatform, BadFramesEndTheConnectionAndTheNextOneJoins)
{
    const QByteArray invalidUtf8 = [] {
        // Field 1 (userStreamReply) holding field 11 (userId) with bytes that are not UTF-8.
        const QByteArray user = QByteArray("\x5a\x02\xff\xfe", 4);
        return lengthPrefix(2 + user.size()) + QByteArray("\x0a", 1) + char(user.size()) + user;
    }();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        // Only the length arrives: the client must not wait for a body of 16 MiB + 1.
        { "length 16 MiB + 1", lengthPrefix(16u * 1024u * 1024u + 1u) + QByteArray(3, 'x') },
        { "garbage", lengthPrefix(3) + QByteArray("\xff\xff\xff", 3) },
        { "invalid UTF-8", invalidUtf8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        const int accepted = acceptedStates();
        QPointer<UserStreamService> service = client();
        QSignalSpy reconnected(service.data(), &UserStreamService::socketReconnected);
        QSignalSpy chats(service.data(), &UserStreamService::newChatMsg);
        const int first = settledStream(accepted);
        ASSERT_GT(first, 0);

        ASSERT_EQ(control.sendRaw({ first, "", "" }, c.bytes), first);
        ASSERT_TRUE(spinUntil([&] { return adaStream() > first; }));
        EXPECT_EQ(LogCapture::instance().withMessage("exception from extractMsg").size(), 1u);
        EXPECT_GE(reconnected.count(), 1);
        // The new connection is clean: a pushed message arrives whole.
        ASSERT_EQ(control.pushToUser("user-ada", "demo-room", chat("after")), 1);
        ASSERT_TRUE(spinUntil([&] { return chats.count() == 1; }));
        EXPECT_EQ(chats[0][0].value<ChatMsgInfo>().text, "after");
        EXPECT_EQ(service->readBufferSize(), 0);
        shutdown(service);
    }
}

TEST_F(UserStreamAgainstPlatform, TruncatedFrameThenCloseLeavesTheNextConnectionClean)
{
    QPointer<UserStreamService> service = client();
    QSignalSpy chats(service.data(), &UserStreamService::newChatMsg);
    const int first = settledStream(0);
    ASSERT_GT(first, 0);
    ASSERT_EQ(control.sendRaw({ first, "", "" }, lengthPrefix(20) + QByteArray(5, '\0')), first);
    ASSERT_TRUE(spinUntil([&] { return service->readBufferSize() == 9; }));
    ASSERT_EQ(control.closeStream({ first, "", "" }, false), first);
    ASSERT_TRUE(spinUntil([&] { return adaStream() > first; }));
    ASSERT_EQ(control.pushToUser("user-ada", "demo-room", chat("clean")), 1);
    ASSERT_TRUE(spinUntil([&] { return chats.count() == 1; }));
    EXPECT_EQ(chats[0][0].value<ChatMsgInfo>().text, "clean");
    EXPECT_EQ(service->readBufferSize(), 0);
    EXPECT_TRUE(LogCapture::instance().withMessage("exception from extractMsg").empty());
    shutdown(service);
}

TEST_F(UserStreamAgainstPlatform, EmptyFrameIsUnknownAndSplitFrameArrivesOnTheSameConnection)
{
    QPointer<UserStreamService> service = client();
    QSignalSpy chats(service.data(), &UserStreamService::newChatMsg);
    const int stream = settledStream(0);
    ASSERT_GT(stream, 0);

    // Length 0: an empty message that the client logs as unknown, and the connection stays.
    ASSERT_EQ(control.sendRaw({ stream, "", "" }, lengthPrefix(0)), stream);
    ASSERT_TRUE(spinUntil([&] {
        return !LogCapture::instance().withMessage("unhandled message in UserStreamService").empty();
    }));
    EXPECT_EQ(
        LogCapture::instance().find("unhandled message in UserStreamService")->field("msgType"), "Unknown");

    // A frame in two reads: the client holds the first part until the rest comes.
    const QByteArray bytes = frame(chat("split"));
    ASSERT_EQ(control.sendRaw({ stream, "", "" }, bytes.left(5)), stream);
    ASSERT_TRUE(spinUntil([&] { return service->readBufferSize() == 5; }));
    EXPECT_EQ(chats.count(), 0);
    ASSERT_EQ(control.sendRaw({ stream, "", "" }, bytes.mid(5)), stream);
    ASSERT_TRUE(spinUntil([&] { return chats.count() == 1; }));
    EXPECT_EQ(chats[0][0].value<ChatMsgInfo>().text, "split");
    EXPECT_EQ(service->readBufferSize(), 0);

    EXPECT_EQ(adaStream(), stream);
    EXPECT_TRUE(LogCapture::instance().withMessage("exception from extractMsg").empty());
    shutdown(service);
}
