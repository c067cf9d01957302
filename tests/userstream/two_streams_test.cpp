// The local platform's user-stream server with two real clients in one room (seeing each other,
// chat, hands, group moves, a lost stream inside the grace time, a leave), and raw streams for
// what a client never does on purpose (bad frames, a takeover, unknown subrooms, the grace's end).

#include <memory>

#include <QPointer>
#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "base/certpin.h"
#include "clientService/clientService.grpc.pb.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/user_stream_service.h"
#include "stream_framing.h"
#include "user_stream_server.h"
#include "user_stream_test_server.h"

using namespace userstreamtest;

namespace {

// The subroom id a user carries while in no group: Grace has it after joining the demo room, and
// after being admitted from the waiting room.
constexpr const char* lobby = "00000000-0000-0000-0000-000000000000";


// One client's view of the room, kept from its user stream's signals.
struct View {
    // The handlers hold `this`, while their connections last as long as the service. A View must
    // therefore stay where it is and outlive its service, which is why tests using one end by
    // waiting for the service to be gone.
    explicit View(UserStreamService* s)
        : service(s)
    {
        QObject::connect(s, &UserStreamService::userUpdate, s, [this](const UserInfo& info, const QList<MediaStreamInfo>&) {
            users[info.id] = info;
            // `users` keeps just the newest record of a user, so a short timeout would be
            // overwritten there. The history keeps the order, as entries such as "user-ada:1" for
            // a state and "user-ada:left" for a leave.
            history.push_back(info.id.toStdString() + ":" + std::to_string(int(info.state)));
        });
        QObject::connect(s, &UserStreamService::userLeft, s, [this](const QString& id) {
            users.erase(id);
            history.push_back(id.toStdString() + ":left");
        });
        QObject::connect(s, &UserStreamService::newChatMsg, s, [this](const ChatMsgInfo& chat) { chats.push_back(chat); });
        QObject::connect(s, &UserStreamService::subroomUpdate, s, [this](const SubroomInfo& info) { subrooms.push_back(info.id); });
        QObject::connect(s, &UserStreamService::waitingRoomOptionsChanged, s,
            [this](bool enabled, const QString& note) { waitingOptions.push_back({ enabled, note }); });
        QObject::connect(s, &UserStreamService::mediaServerListsReceived, s,
            [this](const QList<MediaServerInfo>& audio, const QList<MediaServerInfo>&) { audioServers = audio; });
    }
    // Does not own the service. It turns null once the service is deleted, which the tests await
    // after shutdown() as the sign that the stream has ended.
    QPointer<UserStreamService> service;
    // Looking up an unknown id with [] adds an empty record and changes the size, so the tests
    // wait for or check the size before they look up a user.
    std::map<QString, UserInfo> users;
    std::vector<std::string> history;
    std::vector<ChatMsgInfo> chats;
    std::vector<QString> subrooms;
    QList<MediaServerInfo> audioServers;
    std::vector<std::pair<bool, QString>> waitingOptions;
};

class TwoStreams : public ::testing::Test {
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
        localplatform::UserStreamTiming timing;
        // One hour, so a dropped user stays in the room for the length of a test. The test that
        // needs the end of the grace time sets a shorter one itself.
        timing.grace = std::chrono::milliseconds(3600000);
        streams = std::make_unique<localplatform::UserStreamServer>(platform.server, "127.0.0.1:50445", timing);
        std::string error;
        // Port 0 lets the system choose a free port; rawJoin asks the server for it afterwards.
        ASSERT_TRUE(streams->start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
            testplatform::readOrFail(testcerts::serverKeyPath), &error))
            << error;
        // The tokens come straight from the platform's state, so these tests need no login. Each
        // one stands for a single user, which the later check of a foreign token relies on.
        adaToken = platform.server.state().issueAccessToken("user-ada", "demo-company");
        graceToken = platform.server.state().issueAccessToken("user-grace", "demo-company");
    }

    void TearDown() override
    {
        // There is no server when SetUp was skipped or failed before creating it, and TearDown
        // runs even then.
        if (streams) {
            streams->stop();
        }
    }

    UserStreamIntervals fast() const
    {
        UserStreamIntervals intervals;
        // A dropped client tries again after 50 ms, which keeps the reconnect steps short. The
        // other intervals keep their defaults.
        intervals.reconnect = std::chrono::milliseconds(50);
        return intervals;
    }

    UserStreamService* client(const std::string& token, const QString& room = "demo-room")
    {
        return new UserStreamService(platform.channel(), QByteArray::fromStdString(token), room, 0, fast());
    }

    int moveToLobby(const std::string& token, const std::string& room, const std::string& userId)
    {
        clientService::MoveUserRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        request.add_userids(userId);
        clientService::MoveUserReply reply;
        grpc::ClientContext context;
        // The call blocks this thread, so no signal of a client is handled before it returns.
        // Effects on the Views show only in a spinUntil afterwards, as with the chat and hand
        // calls below.
        const auto status = clientService::clientService::NewStub(platform.channel())->MoveUser(&context, request, &reply);
        return rpcStatus(status, reply.replyinfo().statuscode());
    }

    // Puts both outcomes into one number: the platform's own status when the call went through,
    // with 0 for success, and -1 when gRPC itself failed. A broken connection thus cannot pass for
    // an expected refusal such as 1006.
    int rpcStatus(const grpc::Status& status, int replyStatus) { return status.ok() ? replyStatus : -1; }

    int chat(const std::string& token, const std::string& text, const std::string& room = "demo-room")
    {
        common::ChatSendRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.mutable_chatmessage()->set_text(text);
        // Only the room is named as receiver, so the message is for everyone who is in it and not
        // waiting.
        request.mutable_chatmessage()->mutable_receiver()->set_roomid(room);
        common::ChatSendReply reply;
        grpc::ClientContext context;
        const auto status = clientService::clientService::NewStub(platform.channel())->ChatSend(&context, request, &reply);
        return rpcStatus(status, reply.replyinfo().statuscode());
    }

    int hand(const std::string& token, clientService::HandState state)
    {
        clientService::ChangeHandRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid("demo-room");
        request.set_handstate(state);
        clientService::ChangeHandReply reply;
        grpc::ClientContext context;
        const auto status = clientService::clientService::NewStub(platform.channel())->ChangeHand(&context, request, &reply);
        return rpcStatus(status, reply.replyinfo().statuscode());
    }

    // A raw TLS stream that has sent its hello and join.
    std::unique_ptr<QSslSocket> rawJoin(const std::string& token, const std::string& subroom = "")
    {
        auto socket = std::make_unique<QSslSocket>();
        socket->connectToHostEncrypted("127.0.0.1", quint16(streams->port()));
        if (!socket->waitForEncrypted(10000)) {
            ADD_FAILURE() << "no TLS connection to the user stream";
            // The caller gets a socket even after a failure, since the tests use the result
            // without a null check. On an unconnected one readUntil stops in its first round.
            return socket;
        }
        clientService::TCPClientEvent hello;
        hello.mutable_hello()->set_ostype("linux");
        clientService::TCPClientEvent join;
        join.mutable_accessinfo()->set_accesstoken(token);
        join.mutable_userstreamrequest()->set_roomid("demo-room");
        join.mutable_userstreamrequest()->set_subroomid(subroom);
        // The hello goes first and has no token; the join behind it names the user and the room.
        // Both leave in one write, without waiting for an answer in between.
        socket->write(localplatform::makeStreamFrame(hello) + localplatform::makeStreamFrame(join));
        return socket;
    }

    // Reads server events from a raw stream until `done` holds for the list so far.
    std::vector<clientService::TCPServerEvent> readUntil(QSslSocket& socket, QByteArray& buffer,
        const std::function<bool(const std::vector<clientService::TCPServerEvent>&)>& done)
    {
        // The list starts empty on each call, so `done` and the caller see just the events read by
        // this call. Bytes of an unfinished frame stay in the caller's buffer, so one stream must
        // be read with the same buffer throughout.
        std::vector<clientService::TCPServerEvent> events;
        spinUntil([&] {
            buffer.append(socket.readAll());
            clientService::TCPServerEvent event;
            // One read may bring several frames or a part of one. The loop takes whole frames and
            // stops at the first result that is not a frame.
            while (localplatform::takeStreamFrame(buffer, event) == localplatform::FrameResult::Frame) {
                events.push_back(event);
                event.Clear();
            }
            // A closed connection ends the wait too, so a return does not mean that `done` held;
            // the callers check the events themselves.
            return done(events) || socket.state() == QAbstractSocket::UnconnectedState;
        });
        buffer.append(socket.readAll());
        return events;
    }

    testplatform::Platform platform;
    // Built on platform.server, so it is declared after `platform` and destroyed before it.
    std::unique_ptr<localplatform::UserStreamServer> streams;
    std::string adaToken;
    std::string graceToken;
};

bool hasStatus(const std::vector<clientService::TCPServerEvent>& events, int status)
{
    for (const auto& e : events) {
        // An event without reply info reads as status 0 here.
        if (e.replyinfo().statuscode() == status) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(TwoStreams, SeeEachOtherChatRaiseHandsMoveAndLeave)
{
    View ada(client(adaToken));
    View grace(client(graceToken));
    // The two clients join in no fixed order, so both views must be complete before their rows are
    // compared.
    ASSERT_TRUE(spinUntil([&] { return ada.users.size() == 2 && grace.users.size() == 2; }));
    EXPECT_TRUE(ada.users["user-ada"].self);
    EXPECT_FALSE(ada.users["user-grace"].self);
    EXPECT_TRUE(grace.users["user-grace"].self);
    EXPECT_EQ(ada.users["user-grace"].subroomId, lobby);
    EXPECT_NE(ada.users["user-ada"].stageAppearanceTime, 0);
    EXPECT_EQ(ada.subrooms, (std::vector<QString> { "group-a", "group-b" }));
    // Rights travel per user: ada administers the demo room, grace does not.
    EXPECT_TRUE(grace.users["user-ada"].admin);
    EXPECT_FALSE(ada.users["user-grace"].admin);
    EXPECT_TRUE(ada.users["user-grace"].chatAllowed);
    ASSERT_FALSE(grace.waitingOptions.empty());
    EXPECT_FALSE(grace.waitingOptions.back().first);

    ASSERT_EQ(chat(adaToken, "hello grace"), 0);
    ASSERT_TRUE(spinUntil([&] { return ada.chats.size() == 1 && grace.chats.size() == 1; }));
    EXPECT_EQ(ada.chats[0].msgId, grace.chats[0].msgId);
    EXPECT_FALSE(grace.chats[0].msgId.isEmpty());
    EXPECT_EQ(grace.chats[0].fromUserId, "user-ada");
    EXPECT_EQ(grace.chats[0].text, "hello grace");
    bool journalled = false;
    for (const QJsonObject& line : platform.journal()) {
        journalled = journalled
            || line.value("message").toObject().value("chatMessage").toObject().value("id").toString()
                == grace.chats[0].msgId;
    }
    EXPECT_TRUE(journalled);
    // The refusal arrives as the platform's own status in a call that went through, so rpcStatus
    // returns 1043 and not -1.
    EXPECT_EQ(chat(adaToken, std::string(5001, 'x')), 1043);

    ASSERT_EQ(hand(graceToken, clientService::RAISED), 0);
    ASSERT_TRUE(spinUntil([&] { return ada.users["user-grace"].handState == UserHandState::Raised; }));
    EXPECT_NE(ada.users["user-grace"].handStateChangeTime, 0);

    // The move lowers the hand that was raised in the old group, in the same record.
    grace.service->joinSubroom("group-a");
    ASSERT_TRUE(spinUntil([&] { return ada.users["user-grace"].subroomId == "group-a"; }));
    EXPECT_EQ(ada.users["user-grace"].handState, UserHandState::Lowered);

    ada.service->sendMediaServerListsRequest();
    ASSERT_TRUE(spinUntil([&] { return !ada.audioServers.isEmpty(); }));
    // This is the address SetUp gave to the stream server, so the list comes from the server's own
    // setup.
    EXPECT_EQ(ada.audioServers[0].url, "127.0.0.1:50445");

    // Ada's stream drops: grace sees her time out, then back, and never leave.
    grace.history.clear();
    const auto adaEntries = [&] {
        std::vector<std::string> out;
        for (const auto& entry : grace.history) {
            // rfind with position 0 tests for a prefix. "user-ada:" has nine characters, so
            // "user-ada:1" gives "1" and "user-ada:left" gives "left".
            if (entry.rfind("user-ada:", 0) == 0) {
                out.push_back(entry.substr(9));
            }
        }
        return out;
    };
    ASSERT_TRUE(streams->dropStream("user-ada"));
    ASSERT_TRUE(spinUntil([&] {
        const auto entries = adaEntries();
        // Two entries are required because a single connected update would not show the drop. The
        // history was cleared before it, so the entries from the first join do not count.
        return entries.size() >= 2 && entries.back() == std::to_string(int(UserState::Connected));
    }));
    const auto entries = adaEntries();
    EXPECT_EQ(entries.front(), std::to_string(int(UserState::TimedOut)));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "left"), 0);

    // Grace leaves with a close: her row goes on ada's side at once.
    grace.service->shutdown(ShutdownReason::ChangingRoom);
    ASSERT_TRUE(spinUntil([&] { return ada.users.count("user-grace") == 0; }));
    ASSERT_TRUE(spinUntil([&] { return grace.service.isNull(); }));
    int closeReason = -1;
    for (const QJsonObject& line : platform.journal()) {
        const QJsonObject close = line.value("message").toObject().value("userStreamClose").toObject();
        if (!close.isEmpty()) {
            // The journal may hold the reason as an enum name or as a number, and both forms are
            // brought to 2. A close without a usable reason gives -1, and the last close in the
            // file counts.
            closeReason = close.value("reason").toString() == "LEAVING_ROOM" ? 2 : close.value("reason").toInt(-1);
        }
    }
    EXPECT_EQ(closeReason, 2);
    ada.service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return ada.service.isNull(); }));
}

TEST_F(TwoStreams, BadFramesTakeoverSubroomsAndGrace)
{
    // Set before anyone joins, so that the leave after Ada's drop comes within a fraction of a
    // second.
    streams->setGrace(std::chrono::milliseconds(200));
    QByteArray graceBuffer;
    auto graceSocket = rawJoin(graceToken);
    // Takes Grace's opening events off the stream while she is alone, so the later lists hold only
    // what happened after.
    auto first = readUntil(*graceSocket, graceBuffer, [](const auto& events) { return events.size() >= 5; });
    ASSERT_TRUE(hasStatus(first, common::WELCOME));
    ASSERT_TRUE(hasStatus(first, common::USER_UPDATE));

    // Ada's stream sends a length above the bound: only her stream ends.
    QByteArray adaBuffer;
    auto adaSocket = rawJoin(adaToken);
    readUntil(*adaSocket, adaBuffer, [](const auto& events) { return events.size() >= 4; });
    // Just the length is sent, 16777217 or the bytes 01 00 00 01, and no body. The server has to
    // end the stream on the length alone, without waiting for the data.
    adaSocket->write(lengthPrefix(16u * 1024u * 1024u + 1u));
    ASSERT_TRUE(spinUntil([&] { return adaSocket->state() == QAbstractSocket::UnconnectedState; }));
    // Grace sees her time out at once and leave when the grace time ends.
    std::vector<std::string> adaSeen;
    readUntil(*graceSocket, graceBuffer, [&](const auto& events) {
        // The lambda runs again over the whole list in each round, so without the clear the same
        // entries would be added repeatedly.
        adaSeen.clear();
        for (const auto& e : events) {
            if (e.userstreamreply().userid() == "user-ada") {
                adaSeen.push_back(e.replyinfo().statuscode() == common::USER_LEAVE
                        ? "left"
                        : std::to_string(int(e.userstreamreply().state())));
            }
        }
        return !adaSeen.empty() && adaSeen.back() == "left";
    });
    // The "0" is Ada's join, read only now because Grace's socket was not read in between; then
    // come the timeout and the leave. The whole list is compared, so an extra update would fail
    // too.
    EXPECT_EQ(adaSeen, (std::vector<std::string> { "0", "1", "left" }));
    EXPECT_EQ(graceSocket->state(), QAbstractSocket::ConnectedState);

    // Grace's unknown subroom is refused with 500; a ping still gets its pong.
    clientService::TCPClientEvent bad;
    bad.mutable_accessinfo()->set_accesstoken(graceToken);
    bad.mutable_subroomjoin()->set_subroomid("no-such-group");
    clientService::TCPClientEvent ping;
    ping.mutable_accessinfo()->set_accesstoken(graceToken);
    ping.mutable_pingrequest();
    // The bad join goes first, so the pong behind it shows that the refusal did not end the
    // stream. It also makes waiting for the pong enough for both answers.
    graceSocket->write(localplatform::makeStreamFrame(bad) + localplatform::makeStreamFrame(ping));
    auto answers = readUntil(*graceSocket, graceBuffer, [](const auto& events) { return hasStatus(events, common::PONG); });
    EXPECT_TRUE(hasStatus(answers, 500));
    EXPECT_TRUE(hasStatus(answers, common::PONG));

    // A second stream of grace takes over: the older one gets 1013.
    QByteArray takeoverBuffer;
    auto second = rawJoin(graceToken);
    // Waits until the new stream has its first events, so it has joined before the old one is
    // checked.
    readUntil(*second, takeoverBuffer, [](const auto& events) { return events.size() >= 3; });
    auto ended = readUntil(*graceSocket, graceBuffer, [](const auto& events) { return hasStatus(events, 1013); });
    EXPECT_TRUE(hasStatus(ended, 1013));
    ASSERT_TRUE(spinUntil([&] { return graceSocket->state() == QAbstractSocket::UnconnectedState; }));

    // A later event with someone else's token is refused with 1002.
    clientService::TCPClientEvent foreign;
    // The token is valid but belongs to Ada, while the stream was joined with Grace's. The refusal
    // is thus about the change of user and not about a bad token.
    foreign.mutable_accessinfo()->set_accesstoken(adaToken);
    foreign.mutable_pingrequest();
    second->write(localplatform::makeStreamFrame(foreign));
    auto refused = readUntil(*second, takeoverBuffer, [](const auto& events) { return hasStatus(events, 1002); });
    EXPECT_TRUE(hasStatus(refused, 1002));

}

TEST_F(TwoStreams, WaitingRoomUntilAnAdminAdmits)
{
    View ada(client(adaToken, "waiting-room"));
    // Ada has to be in the room before Grace arrives, so that the second row she sees can only be
    // Grace's.
    ASSERT_TRUE(spinUntil([&] { return ada.users.size() == 1; }));
    View grace(client(graceToken, "waiting-room"));
    // The waiting options arrive as a signal of their own, so they are awaited along with Ada's
    // second row.
    ASSERT_TRUE(spinUntil([&] { return ada.users.size() == 2 && !grace.waitingOptions.empty(); }));
    // Grace waits alone in her own waiting group; ada, an admin, sees her waiting.
    EXPECT_EQ(grace.users.size(), 1u);
    EXPECT_TRUE(grace.users["user-grace"].inWaitingRoom);
    EXPECT_TRUE(grace.subrooms.empty());
    EXPECT_EQ(grace.waitingOptions.back(), std::make_pair(true, QString("Welcome, please wait")));
    EXPECT_TRUE(ada.users["user-grace"].inWaitingRoom);
    EXPECT_FALSE(ada.users["user-ada"].inWaitingRoom);

    // A waiting user's chat reaches nobody; only an admin admits.
    ASSERT_EQ(chat(adaToken, "only for the room", "waiting-room"), 0);
    // Grace's token is refused even though the user she wants to move is herself.
    EXPECT_EQ(moveToLobby(graceToken, "waiting-room", "user-grace"), 1006);
    ASSERT_EQ(moveToLobby(adaToken, "waiting-room", "user-grace"), 0);
    // The admission shows on two separate streams: Grace starts to see Ada, and Ada's row for
    // Grace loses its waiting flag. Both must have arrived before the checks.
    ASSERT_TRUE(spinUntil([&] { return grace.users.size() == 2 && !ada.users["user-grace"].inWaitingRoom; }));
    EXPECT_FALSE(grace.users["user-grace"].inWaitingRoom);
    EXPECT_EQ(grace.users["user-grace"].subroomId, lobby);
    // Checked after the admission on purpose. Grace's stream delivers in order and has brought
    // later events by now, so a chat sent to her while she waited would already be here.
    EXPECT_TRUE(grace.chats.empty());
    ASSERT_EQ(ada.chats.size(), 1u);

    grace.service->shutdown(ShutdownReason::Quitting);
    ada.service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return grace.service.isNull() && ada.service.isNull(); }));
}
