// The local platform's room state through raw user streams and the room calls: rights (admin
// checks, Promote, a denied join and the rejoin), the receiver's own rights in rooms, the lobby as
// the nil UUID in user records and chat receivers, the routing of the chat kinds, stage times,
// the waiting-room options, the room status by subroom and fake users.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "clientService/clientService.grpc.pb.h"
#include "liveService/event.grpc.pb.h"
#include "local_platform.h"
#include "platform_state.h"
#include "roomService/roomService.grpc.pb.h"
#include "roomStateService/roomStateService.grpc.pb.h"
#include "spin_until.h"
#include "stream_framing.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace {

// A join with an empty subroom id and a join with this id both land in the lobby, and user records
// then name it by this string.
constexpr const char* lobby = "00000000-0000-0000-0000-000000000000";

// A file that can't be read is reported as a non-fatal failure, since an ASSERT can't be used in a
// function that returns a value. The caller goes on with whatever text was read.
std::string fileText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// One user stream spoken by hand: hello and join, then every server event collected in order.
class RawStream {
public:
    // Blocks for up to ten seconds until TLS is up, then queues both frames without waiting for an
    // answer. The server may not have handled the join when the constructor returns, so tests wait
    // for a user record before they rely on it. A failed connection is reported and leaves nothing
    // sent.
    RawStream(int port, const std::string& token, const std::string& room, const std::string& subroom = "",
        std::int64_t stageTime = 0)
        : _token(token)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The socket has to trust the test CA, because a Qt client socket verifies the server's
        // certificate by default and would otherwise end the handshake.
        configuration.setCaCertificates(
            QSslCertificate::fromPath(QString::fromUtf8(testcerts::caCertificatePath)));
        _socket.setSslConfiguration(configuration);
        _socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
        if (!_socket.waitForEncrypted(10000)) {
            ADD_FAILURE() << "no TLS connection to the user stream: " << _socket.errorString().toStdString();
            return;
        }
        // Hello and join are two separate frames, and both carry the access token, as do the
        // frames sent later.
        clientService::TCPClientEvent hello;
        hello.mutable_accessinfo()->set_accesstoken(token);
        hello.mutable_hello()->set_ostype("linux");
        clientService::TCPClientEvent join;
        join.mutable_accessinfo()->set_accesstoken(token);
        join.mutable_userstreamrequest()->set_roomid(room);
        join.mutable_userstreamrequest()->set_subroomid(subroom);
        // Zero leaves the choice of time to the server; another value, such as 1234, is kept as
        // given.
        join.mutable_userstreamrequest()->set_stageappearancetime(stageTime);
        // Hello goes first and the join follows at once in the same write, so the server has to
        // split the two frames itself.
        _socket.write(localplatform::makeStreamFrame(hello) + localplatform::makeStreamFrame(join));
    }

    // The event is taken by value, so the token can be added without touching the caller's copy.
    // Callers fill in the payload alone.
    void send(clientService::TCPClientEvent event)
    {
        event.mutable_accessinfo()->set_accesstoken(_token);
        _socket.write(localplatform::makeStreamFrame(event));
    }

    // Waits until some event collected so far satisfies `match`; that event, or an empty one.
    clientService::TCPServerEvent spinUntil(
        const std::function<bool(const clientService::TCPServerEvent&)>& match)
    {
        // Each round scans from the oldest collected event, so something that arrived before the
        // call can match, and of several matches the first one collected is returned. Call clear()
        // beforehand when a new event is required.
        clientService::TCPServerEvent found;
        // The leading colons pick the free function of spin_until.h; a plain name would find this
        // member instead.
        const bool ok = ::spinUntil([&] {
            pump();
            for (const auto& e : events) {
                if (match(e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        });
        // A wait that runs out fails the test but does not stop it. The caller then works on an
        // empty event, whose fields read as defaults.
        EXPECT_TRUE(ok) << "no such event among " << events.size();
        return found;
    }

    // The latest user record of `userId` seen so far once one matches `match`.
    clientService::UserStreamReply waitForUser(const std::string& userId,
        const std::function<bool(const clientService::UserStreamReply&)>& match = nullptr)
    {
        // The scan goes from old to new, so without `match` this gives the user's first record
        // since the last clear(). To see a change, pass a predicate that the earlier records don't
        // satisfy.
        return spinUntil([&](const clientService::TCPServerEvent& e) {
            // The status has to be checked as well as the id, because a leave event also names the
            // user in its userstreamreply.
            return e.replyinfo().statuscode() == common::USER_UPDATE && e.userstreamreply().userid() == userId
                && (!match || match(e.userstreamreply()));
        }).userstreamreply();
    }

    bool waitForLeave(const std::string& userId)
    {
        // If the wait runs out, the empty event has a default status, so the comparison gives
        // false and the caller's EXPECT fails too.
        return spinUntil([&](const clientService::TCPServerEvent& e) {
            return e.replyinfo().statuscode() == common::USER_LEAVE && e.userstreamreply().userid() == userId;
        })
                   .replyinfo()
                   .statuscode()
            == common::USER_LEAVE;
    }

    bool waitForClose()
    {
        // Pumping during the wait collects the frames sent ahead of the close, so `events` can be
        // examined afterwards. A socket that failed to connect is in this state as well, which is
        // why tests first wait for the refusing status.
        return ::spinUntil([&] {
            pump();
            return _socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    std::vector<clientService::TCPServerEvent> chats()
    {
        // Returns copies of the chats collected since the last clear() and does not wait. A caller
        // first has to wait for an event that is known to come after the chats it wants.
        pump();
        std::vector<clientService::TCPServerEvent> out;
        for (const auto& e : events) {
            if (e.has_chatmessage()) {
                out.push_back(e);
            }
        }
        return out;
    }

    int count(const std::function<bool(const clientService::TCPServerEvent&)>& match)
    {
        // Counts what has arrived up to now without waiting, so a test that expects a certain
        // number calls it inside a spinUntil loop.
        pump();
        return int(std::count_if(events.begin(), events.end(), match));
    }

    void clear()
    {
        // Pumping first means that frames already received are dropped too. A frame still on its
        // way shows up after the clear, so let earlier events arrive before clearing.
        pump();
        events.clear();
    }

    // Kept in order of arrival, which tests use to check what came before what. Reading it
    // directly does not pump, so it shows the state of the last wait or query.
    std::vector<clientService::TCPServerEvent> events;

private:
    // Moves the received bytes into complete events. One read may hold several frames or part of
    // one, so the loop takes frames until none is complete, and the remainder stays in `_buffer`
    // for the next call.
    void pump()
    {
        _buffer.append(_socket.readAll());
        clientService::TCPServerEvent event;
        while (localplatform::takeStreamFrame(_buffer, event) == localplatform::FrameResult::Frame) {
            events.push_back(event);
            // The same object takes the next frame, so it is emptied once its copy is stored.
            event.Clear();
        }
    }

    std::string _token;
    QSslSocket _socket;
    QByteArray _buffer;
};

// The status is an int so that tests can pass either a plain number such as 1006 or an enum value
// such as common::PONG.
bool hasStatus(const clientService::TCPServerEvent& e, int status)
{
    return e.replyinfo().statuscode() == status;
}

// googletest builds a new fixture for each test, so a right, group or option changed by one test
// is gone in the next. Calls go over gRPC to `platform`, while the user streams go to `streams`, a
// second listener working on the same platform. Ada is an admin of the demo room; grace and linus
// are not.
class RoomRights : public ::testing::Test {
protected:
    // Static because it runs in the initializer of `platform`, before the fixture's other members
    // exist.
    static localplatform::Scenario scenario()
    {
        localplatform::Scenario s = localplatform::demoScenario();
        // Linus is a second participant without admin rights, so tests can tell a message to one
        // subroom or user from a message to the whole room.
        localplatform::UserEntry linus;
        linus.id = "user-linus";
        linus.name = "Linus";
        linus.companies = { "demo-company" };
        s.users.push_back(linus);
        localplatform::MediaServers media;
        // Each entry is an address and its priority. MediaServerListsComeFromTheScenario expects
        // these values back in this order, so change both together.
        media.audio = { { "127.0.0.1:7001", 2 }, { "127.0.0.1:7002", 1 } };
        media.video = { { "127.0.0.1:7003", 5 } };
        s.mediaServers = media;
        return s;
    }

    void SetUp() override
    {
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY" }) {
            unsetenv(name);
        }
        const std::string cert = fileText(testcerts::serverCertificatePath);
        const std::string key = fileText(testcerts::serverKeyPath);
        std::string error;
        // Port 0 lets the system pick a free port, which platform.port() gives after the start. If
        // this ASSERT fails the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(platform.start(0, cert, key, &error)) << error;
        localplatform::UserStreamTiming timing;
        // This is a time span, not the user of the same name. An hour cannot run out while a test
        // is running.
        timing.grace = std::chrono::hours(1);
        // Shortens the time-outs of fake users: a time-out of 5 seconds in a request lasts 5
        // milliseconds here.
        timing.fakeUserSecond = std::chrono::milliseconds(1);
        // The port in this address is not the one the tests connect to. The server is started on
        // port 0 below, and RoomInfo is expected to name the port it really got.
        streams = std::make_unique<localplatform::UserStreamServer>(platform, "127.0.0.1:50445", timing);
        ASSERT_TRUE(streams->start(0, cert, key, &error)) << error;
        grpc::SslCredentialsOptions options;
        options.pem_root_certs = fileText(testcerts::caCertificatePath);
        // The channel can be made only now, as the platform's port is not known before its start.
        // It trusts the same test CA as the raw streams.
        channel = grpc::CreateChannel(
            "127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
        // Tokens are taken straight from the platform's state, so no test has to go through a
        // login.
        ada = platform.state().issueAccessToken("user-ada", "demo-company");
        grace = platform.state().issueAccessToken("user-grace", "demo-company");
        linus = platform.state().issueAccessToken("user-linus", "demo-company");
    }

    void TearDown() override
    {
        // `streams` is still null when SetUp stopped at the platform's start. The stream server is
        // stopped first because it works on the platform.
        if (streams) {
            streams->stop();
        }
        platform.stop();
    }

    // Returns before the server has answered the join. The caller has to keep the pointer for as
    // long as the user should stay connected, since destroying the RawStream closes its socket.
    std::unique_ptr<RawStream> join(const std::string& token, const std::string& room = "demo-room",
        const std::string& subroom = "", std::int64_t stageTime = 0)
    {
        return std::make_unique<RawStream>(streams->port(), token, room, subroom, stageTime);
    }

    // The reply status of a unary call (-1 for a failed call).
    template <typename Reply> static int status(const grpc::Status& call, const Reply& reply)
    {
        // A refusal by the platform is a successful gRPC call with a non-zero status in its reply.
        // A gRPC error is therefore a failure of the test itself, not an expected refusal.
        EXPECT_TRUE(call.ok()) << call.error_message();
        return call.ok() ? int(reply.replyinfo().statuscode()) : -1;
    }

    int promote(const std::string& token, const std::string& userId, common::RoomPermission permission,
        clientService::PromoteAction action, const std::string& room = "demo-room")
    {
        clientService::PromoteRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        request.set_action(action);
        request.set_permission(permission);
        // One user per call, so the status returned belongs to that user alone.
        request.add_userids(userId);
        clientService::PromoteReply reply;
        // A ClientContext serves one call and must not be used again, so each helper makes its
        // own. The stub is cheap to make, as the connection belongs to the shared channel.
        grpc::ClientContext context;
        return status(
            clientService::clientService::NewStub(channel)->Promote(&context, request, &reply), reply);
    }

    int moveUser(const std::string& token, const std::string& userId, const std::string& room = "demo-room")
    {
        // No target subroom is given, because the tests look at whether the caller may move the
        // user and not at where the user ends up.
        clientService::MoveUserRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        request.add_userids(userId);
        clientService::MoveUserReply reply;
        grpc::ClientContext context;
        return status(
            clientService::clientService::NewStub(channel)->MoveUser(&context, request, &reply), reply);
    }

    int hand(const std::string& token, const std::string& userId, const std::string& room = "demo-room")
    {
        clientService::ChangeHandRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        request.set_userid(userId);
        // The hand is raised in every call; there is no way to lower it through this helper.
        // Raising a raised hand again is accepted, as the first table of cases does for grace.
        request.set_handstate(clientService::RAISED);
        clientService::ChangeHandReply reply;
        grpc::ClientContext context;
        return status(
            clientService::clientService::NewStub(channel)->ChangeHand(&context, request, &reply), reply);
    }

    int waitingOption(const std::string& token, std::optional<bool> enabled, std::optional<std::string> note,
        const std::string& room = "demo-room")
    {
        roomStateService::UpdateOptionRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        // mutable_ makes the options message present even if neither field is given.
        auto* options = request.mutable_waitingroomoptionsupdate();
        // A field is set only when the test gives it. The message tracks presence, so the platform
        // can tell "leave it as it is" from false or an empty note.
        if (enabled) {
            options->set_enabled(*enabled);
        }
        if (note) {
            options->set_welcomenote(*note);
        }
        roomStateService::UpdateOptionReply reply;
        grpc::ClientContext context;
        return status(
            roomStateService::roomStateService::NewStub(channel)->UpdateOption(&context, request, &reply),
            reply);
    }

    int feature(const std::string& token, common::RoomFeatureId id, bool on,
        const std::string& room = "demo-room", common::Room* after = nullptr)
    {
        roomService::RoomUpdateRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        // The request names just the feature to change. The room keeps its others: switching a
        // second one on gives two features, and switching it off again leaves one.
        auto* f = request.mutable_room()->add_features();
        f->set_id(id);
        f->set_state(on ? common::ENABLED : common::DISABLED);
        roomService::RoomUpdateReply reply;
        grpc::ClientContext context;
        const int result
            = status(roomService::roomService::NewStub(channel)->Update(&context, request, &reply), reply);
        // This is the room as the caller gets it back, with the caller's own rights filled in. It
        // is copied whatever the status is, so check the returned status first.
        if (after) {
            *after = reply.room();
        }
        return result;
    }

    clientService::RoomInfoReply roomInfo(const std::string& token, const std::string& room = "demo-room")
    {
        clientService::RoomInfoRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid(room);
        clientService::RoomInfoReply reply;
        grpc::ClientContext context;
        // Checks the gRPC call alone and leaves the reply's status to the test, since some tests
        // ask for rooms or use tokens where that status is the point.
        EXPECT_TRUE(clientService::clientService::NewStub(channel)->RoomInfo(&context, request, &reply).ok());
        return reply;
    }

    common::Room listOne(const std::string& token, const std::string& room = "demo-room")
    {
        roomService::RoomListRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.add_filterroomids(room);
        roomService::RoomListReply reply;
        grpc::ClientContext context;
        EXPECT_TRUE(roomService::roomService::NewStub(channel)->List(&context, request, &reply).ok());
        EXPECT_EQ(reply.rooms().count(room), 1u);
        // Protobuf's at() ends the whole program when the key is absent, so the count is tested
        // first. An absent room is then an ordinary failure with an empty Room.
        return reply.rooms().count(room) ? reply.rooms().at(room) : common::Room();
    }

    int chat(const std::string& token, common::MessageType type, const std::string& toUser,
        const std::string& toSubroom, const std::string& text, const std::string& room = "demo-room",
        const std::string& sender = "")
    {
        common::ChatSendRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        auto* message = request.mutable_chatmessage();
        message->set_type(type);
        message->set_text(text);
        // An empty sender will do for a user's own token. A guest has to be named, because the
        // link token belongs to the room and does not say which guest is speaking.
        message->mutable_sender()->set_userid(sender);
        message->mutable_receiver()->set_roomid(room);
        // With DIRECT, a user id picks one receiver, a subroom id picks a subroom, and leaving
        // both empty addresses the whole room.
        message->mutable_receiver()->set_userid(toUser);
        message->mutable_receiver()->set_subroomid(toSubroom);
        common::ChatSendReply reply;
        grpc::ClientContext context;
        return status(
            clientService::clientService::NewStub(channel)->ChatSend(&context, request, &reply), reply);
    }

    // One request serves two purposes: with `remove` empty it adds `count` clones of `clone`, and
    // with `remove` set it takes that fake user out, in which case the tests pass no clone and a
    // count of 0.
    clientService::FakeUserReply fakeUser(const std::string& token, const std::string& clone,
        std::uint32_t count, std::uint32_t timeoutSecond, const std::string& remove = "")
    {
        clientService::FakeUserRequest request;
        request.mutable_accessinfo()->set_accesstoken(token);
        request.set_roomid("demo-room");
        request.set_cloneuserid(clone);
        request.set_count(count);
        request.set_timeoutsecond(timeoutSecond);
        // Set for every fake, so the VIP right seen on a fake comes from this request and not from
        // the cloned user.
        request.set_vip(true);
        request.set_removeuserid(remove);
        clientService::FakeUserReply reply;
        grpc::ClientContext context;
        EXPECT_TRUE(clientService::clientService::NewStub(channel)->FakeUser(&context, request, &reply).ok());
        return reply;
    }

    // Declared before `streams`, which refers to it. Members are destroyed in reverse order, so
    // the stream server goes first.
    localplatform::LocalPlatform platform { scenario() };
    std::unique_ptr<localplatform::UserStreamServer> streams;
    std::shared_ptr<grpc::Channel> channel;
    std::string ada;
    std::string grace;
    std::string linus;
};

} // namespace

TEST_F(RoomRights, AdminOnlyCallsRefuseOthersAndUnknownRooms)
{
    auto graceStream = join(grace);
    graceStream->waitForUser("user-grace");
    auto adaStream = join(ada);
    // Seen on ada's stream, grace's record proves that both are in the room before the cases run.
    adaStream->waitForUser("user-grace");

    // The lambdas run in the loop below, in table order and against the same room. None of the
    // promotions is meant to succeed, so the rights are the same for every row; only the two rows
    // expecting 0 change anything, by raising grace's hand. A row that did change rights would
    // affect those after it.
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        { "promote by a participant",
            [&] { return promote(grace, "user-ada", common::VOICE, clientService::DENY); }, 1006 },
        { "move by a participant", [&] { return moveUser(grace, "user-ada"); }, 1006 },
        { "waiting room by a participant", [&] { return waitingOption(grace, true, std::nullopt); }, 1006 },
        { "room option by a participant", [&] { return feature(grace, common::RAISE_HANDS, false); }, 1006 },
        { "another's hand by a participant", [&] { return hand(grace, "user-ada"); }, 1006 },
        { "one's own hand", [&] { return hand(grace, "user-grace"); }, 0 },
        { "another's hand by an admin", [&] { return hand(ada, "user-grace"); }, 0 },
        { "promote in an unknown room",
            [&] { return promote(ada, "user-grace", common::VOICE, clientService::DENY, "nope"); }, 1025 },
        { "move in an unknown room", [&] { return moveUser(ada, "user-grace", "nope"); }, 1025 },
        { "waiting room of an unknown room", [&] { return waitingOption(ada, true, std::nullopt, "nope"); },
            1025 },
        { "option of an unknown room", [&] { return feature(ada, common::RAISE_HANDS, false, "nope"); },
            1025 },
        { "promote with an unknown token",
            [&] { return promote("nobody", "user-grace", common::VOICE, clientService::DENY); }, 1002 },
        { "promote with DEFAULT",
            [&] { return promote(ada, "user-grace", common::VOICE, clientService::DEFAULT); }, 1005 },
        { "promote with ALLOW_INVERSE",
            [&] { return promote(ada, "user-grace", common::VOICE, clientService::ALLOW_INVERSE); }, 1005 },
        { "promote with DENY_INVERSE",
            [&] { return promote(ada, "user-grace", common::VOICE, clientService::DENY_INVERSE); }, 1005 },
        { "promote of no right",
            [&] { return promote(ada, "user-grace", common::RoomPermission(0), clientService::ALLOW); },
            1005 },
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as all rows share the same EXPECT line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The admin's raise of grace's hand reached ada as grace's record.
    EXPECT_EQ(
        adaStream
            ->waitForUser("user-grace", [](const auto& u) { return u.handstate() == clientService::RAISED; })
            .handstate(),
        clientService::RAISED);
}

TEST_F(RoomRights, PromoteChangesOneRightSeenByEveryone)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace);
    // Admins hold every right, the others the five plain ones.
    const auto adaSelf = adaStream->waitForUser("user-ada");
    EXPECT_TRUE(
        adaSelf.permissions().admin() && adaSelf.permissions().promote() && adaSelf.permissions().vip());
    // No predicate is needed here: the first record collected shows grace's rights before any
    // promotion.
    const auto graceSeen = adaStream->waitForUser("user-grace");
    const auto& p = graceSeen.permissions();
    EXPECT_TRUE(p.join() && p.voice() && p.video() && p.chat() && p.screen());
    EXPECT_FALSE(p.admin() || p.promote() || p.vip());

    ASSERT_EQ(promote(ada, "user-grace", common::VOICE, clientService::DENY), 0);
    // Both the admin and the user concerned must be told of the change.
    for (RawStream* s : { adaStream.get(), graceStream.get() }) {
        // The predicate skips the record from the join, which still has the voice right and would
        // otherwise be found first.
        const auto updated
            = s->waitForUser("user-grace", [](const auto& u) { return !u.permissions().voice(); });
        // Only the named right may go. Video and join still being there shows that the others were
        // left alone.
        EXPECT_TRUE(updated.permissions().video() && updated.permissions().join());
    }
    ASSERT_EQ(promote(ada, "user-grace", common::VIP, clientService::ALLOW), 0);
    const auto vip
        = graceStream->waitForUser("user-grace", [](const auto& u) { return u.permissions().vip(); });
    // Voice was denied by the call before, so this shows that a promotion builds on the current
    // rights and does not start again from the defaults.
    EXPECT_FALSE(vip.permissions().voice());
    // The record comes from grace's own stream, where her entry is marked as self.
    EXPECT_TRUE(vip.self());

    // Made an admin, grace may now do what only admins may.
    ASSERT_EQ(promote(ada, "user-grace", common::ADMIN, clientService::ALLOW), 0);
    // The same call by grace is refused in AdminOnlyCallsRefuseOthersAndUnknownRooms. There is no
    // wait in between, so the new right has to be in force by the time Promote replies.
    EXPECT_EQ(moveUser(grace, "user-ada"), 0);
}

TEST_F(RoomRights, DeniedJoinEndsTheStreamAndRefusesTheRejoin)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace);
    // Both must have seen each other before the denial. Otherwise ada might get no leave event for
    // grace, or the test would check a refused first join and not the end of a running stream.
    adaStream->waitForUser("user-grace");
    graceStream->waitForUser("user-ada");

    ASSERT_EQ(promote(ada, "user-grace", common::JOIN, clientService::DENY), 0);
    EXPECT_TRUE(hasStatus(graceStream->spinUntil([](const auto& e) { return hasStatus(e, 1006); }), 1006));
    EXPECT_TRUE(graceStream->waitForClose());
    EXPECT_TRUE(adaStream->waitForLeave("user-grace"));
    // The denial belongs to the user and not to the stream: it still shows after the stream has
    // ended, and it refuses the rejoin below.
    EXPECT_FALSE(roomInfo(grace).room().mypermissions().join());

    auto rejoin = join(grace);
    EXPECT_TRUE(hasStatus(rejoin->spinUntil([](const auto& e) { return hasStatus(e, 1006); }), 1006));
    EXPECT_TRUE(rejoin->waitForClose());
    // The wait for the close has collected the frames before it, so this covers the whole short
    // life of the stream. A refused user must not be shown anyone in the room.
    for (const auto& e : rejoin->events) {
        EXPECT_NE(e.replyinfo().statuscode(), common::USER_UPDATE);
    }

    // Allowed again, she joins like anyone.
    ASSERT_EQ(promote(ada, "user-grace", common::JOIN, clientService::ALLOW), 0);
    // Ada still holds a record of grace from the first join, with the join right on. It has to go,
    // or the wait below would be met without the new join.
    adaStream->clear();
    auto again = join(grace);
    EXPECT_TRUE(again->waitForUser("user-grace").self());
    EXPECT_TRUE(adaStream->waitForUser("user-grace").permissions().join());
}

TEST_F(RoomRights, RoomsCarryTheReceiversOwnRights)
{
    // RoomInfo: the room with the caller's rights and the user-stream listener.
    const auto adaInfo = roomInfo(ada);
    EXPECT_EQ(adaInfo.replyinfo().statuscode(), common::OK);
    EXPECT_EQ(adaInfo.tcphost(), "127.0.0.1:" + std::to_string(streams->port()));
    EXPECT_EQ(adaInfo.room().displayname(), "Demo Room");
    EXPECT_EQ(adaInfo.room().subrooms().size(), 2u);
    EXPECT_EQ(adaInfo.room().subrooms().at("group-b").sort(), 2u);
    EXPECT_TRUE(adaInfo.room().mypermissions().admin());
    EXPECT_TRUE(adaInfo.room().mypermissions().join());
    const auto graceInfo = roomInfo(grace);
    EXPECT_FALSE(graceInfo.room().mypermissions().admin());
    EXPECT_TRUE(graceInfo.room().mypermissions().join());
    // An unknown room is reported in the reply's status, while the gRPC call itself succeeds.
    EXPECT_EQ(roomInfo(ada, "no-such-room").replyinfo().statuscode(), common::ROOM_NOT_FOUND);
    // The one-room list likewise.
    EXPECT_TRUE(listOne(ada).mypermissions().admin());
    EXPECT_FALSE(listOne(grace).mypermissions().admin());
    EXPECT_TRUE(listOne(grace).mypermissions().join());

    // A room option change: each joined stream gets the room with its own rights, the live
    // stream of the room ROOM_CHANGE.
    auto adaStream = join(ada);
    auto graceStream = join(grace);
    // Each stream waits for the other user, so both have joined before the option changes and
    // neither can miss the update.
    adaStream->waitForUser("user-grace");
    graceStream->waitForUser("user-ada");
    grpc::ClientContext liveContext;
    liveService::RoomEventRequest liveRequest;
    liveRequest.mutable_accessinfo()->set_accesstoken(grace);
    liveRequest.set_roomid("demo-room");
    auto live = liveService::event::NewStub(channel)->Room(&liveContext, liveRequest);
    liveService::RoomEventReply event;
    // Reading the welcome first proves that the live stream is subscribed, so the ROOM_CHANGE that
    // follows cannot be missed. Read blocks until an event comes.
    ASSERT_TRUE(live->Read(&event));
    ASSERT_EQ(event.eventtype(), liveService::ROOM_STREAM_WELCOME);

    common::Room after;
    ASSERT_EQ(feature(ada, common::SIXTEEN_BY_NINE_VIDEOS, true, "demo-room", &after), 0);
    EXPECT_TRUE(after.mypermissions().admin());
    // The demo room starts with one feature, and the one switched on here makes two.
    EXPECT_EQ(after.features_size(), 2);
    const auto adaRoom = adaStream->spinUntil([](const auto& e) { return e.has_roomupdate(); }).roomupdate();
    const auto graceRoom
        = graceStream->spinUntil([](const auto& e) { return e.has_roomupdate(); }).roomupdate();
    // One change gives two different messages: ada's copy says admin and grace's does not, so a
    // single copy for all receivers would fail here.
    EXPECT_TRUE(adaRoom.mypermissions().admin());
    EXPECT_FALSE(graceRoom.mypermissions().admin());
    EXPECT_TRUE(graceRoom.mypermissions().join());
    EXPECT_EQ(graceRoom.features_size(), 2);
    ASSERT_TRUE(live->Read(&event));
    EXPECT_EQ(event.eventtype(), liveService::ROOM_CHANGE);
    // Switched off again, the feature goes; the next RoomInfo agrees.
    ASSERT_EQ(feature(ada, common::SIXTEEN_BY_NINE_VIDEOS, false), 0);
    EXPECT_EQ(roomInfo(grace).room().features_size(), 1);
    // The test reads no further, so the call is cancelled before its reader and context are
    // destroyed and TearDown stops the platform.
    liveContext.TryCancel();
}

TEST_F(RoomRights, WaitingRoomOptionsAlwaysCarryBothFields)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace);
    graceStream->waitForUser("user-ada");
    graceStream->clear();
    ASSERT_EQ(waitingOption(ada, std::nullopt, std::string("Back soon")), 0);
    const auto note = graceStream->spinUntil([](const auto& e) { return e.has_waitingroomoptionsupdate(); });
    // The request held only the note, yet the update must state `enabled` as well, present and
    // false, so that a client need not remember the earlier value.
    EXPECT_TRUE(note.waitingroomoptionsupdate().has_enabled());
    EXPECT_FALSE(note.waitingroomoptionsupdate().enabled());
    EXPECT_EQ(note.waitingroomoptionsupdate().welcomenote(), "Back soon");
    // Drops the update just checked; the next wait takes the oldest match and would find it again.
    graceStream->clear();
    ASSERT_EQ(waitingOption(ada, true, std::nullopt), 0);
    const auto on = graceStream->spinUntil([](const auto& e) { return e.has_waitingroomoptionsupdate(); });
    EXPECT_TRUE(on.waitingroomoptionsupdate().enabled());
    EXPECT_TRUE(on.waitingroomoptionsupdate().has_welcomenote());
    // This request gave only `enabled`, so the note has to come from the one before.
    EXPECT_EQ(on.waitingroomoptionsupdate().welcomenote(), "Back soon");
    // With the waiting room now on, a newcomer without admin rights waits.
    auto linusStream = join(linus);
    EXPECT_TRUE(linusStream->waitForUser("user-linus").inwaitingroom());
}

TEST_F(RoomRights, LobbyIsTheNilUuidAndChatKindsReachTheirReceivers)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace, "demo-room", "group-a");
    // Linus names the lobby by its id while ada leaves the subroom empty. Both have to show up in
    // the same place.
    auto linusStream = join(linus, "demo-room", lobby);
    // This also makes sure that all three streams have seen all three users before any message is
    // sent.
    for (RawStream* s : { adaStream.get(), graceStream.get(), linusStream.get() }) {
        EXPECT_EQ(s->waitForUser("user-ada").subroomid(), lobby);
        EXPECT_EQ(s->waitForUser("user-linus").subroomid(), lobby);
        EXPECT_EQ(s->waitForUser("user-grace").subroomid(), "group-a");
    }

    const struct {
        const char* what;
        common::MessageType type;
        std::string toUser;
        std::string toSubroom;
        std::vector<std::string> reached; // of ada, grace, linus
        // The subroom as the receivers see it. The platform fills in the sender's lobby for a room
        // chat sent without one, but leaves an empty subroom of a DIRECT message empty.
        std::string receiverSubroom;
    } cases[] = {
        { "room chat", common::ROOM_CHAT, "", "", { "ada", "grace", "linus" }, lobby },
        { "direct to the room", common::DIRECT, "", "", { "ada", "grace", "linus" }, "" },
        { "direct to the lobby", common::DIRECT, "", lobby, { "ada", "linus" }, lobby },
        { "direct to a group", common::DIRECT, "", "group-a", { "ada", "grace" }, "group-a" },
        { "direct to a user", common::DIRECT, "user-linus", "", { "ada", "linus" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the "end" chat of the row before would satisfy the wait at once.
        for (RawStream* s : { adaStream.get(), graceStream.get(), linusStream.get() }) {
            s->clear();
        }
        // The row's label is also the text of the message, which tells it apart from the marker
        // and from other rows. Ada sends every row and is expected to get her own message back,
        // even when it goes to group-a.
        ASSERT_EQ(chat(ada, c.type, c.toUser, c.toSubroom, c.what), 0);
        // A last room chat marks the end: whatever the case reached has arrived before it.
        ASSERT_EQ(chat(ada, common::ROOM_CHAT, "", "", "end"), 0);
        std::vector<std::string> reached;
        // The same order as in the `reached` lists, since the vectors are compared element by
        // element.
        const std::pair<const char*, RawStream*> all[]
            = { { "ada", adaStream.get() }, { "grace", graceStream.get() }, { "linus", linusStream.get() } };
        for (const auto& [name, stream] : all) {
            stream->spinUntil([](const auto& e) { return e.chatmessage().text() == "end"; });
            // A stream that got the message twice adds its name twice, so a duplicate fails the
            // comparison just as a wrong receiver does.
            for (const auto& e : stream->chats()) {
                if (e.chatmessage().text() == c.what) {
                    reached.push_back(name);
                    EXPECT_EQ(e.chatmessage().receiver().subroomid(), c.receiverSubroom);
                    EXPECT_EQ(e.chatmessage().sender().userid(), "user-ada");
                    // The request did not state the sender's subroom, name or message id, so these
                    // must have been filled in by the platform.
                    EXPECT_EQ(e.chatmessage().sender().subroomid(), lobby);
                    EXPECT_EQ(e.chatmessage().senderdisplayname(), "Ada");
                    EXPECT_FALSE(e.chatmessage().id().empty());
                }
            }
        }
        EXPECT_EQ(reached, c.reached);
    }
}

TEST_F(RoomRights, TheRoomsLinkTokenJoinsAGuestWhereRoomInfoAcceptsIt)
{
    const std::string link = "demo-link";
    ASSERT_EQ(roomInfo(link).replyinfo().statuscode(), 0);
    auto adaStream = join(ada);
    adaStream->waitForUser("user-ada");
    auto guestStream = join(link);
    // The guest's id is made by the platform and not known beforehand, so the record is found by
    // its self flag.
    const auto self = guestStream->spinUntil([](const auto& e) {
        return e.replyinfo().statuscode() == common::USER_UPDATE && e.userstreamreply().self();
    });
    const std::string guest = self.userstreamreply().userid();
    // Fatal, because the id is used in the checks that follow and an empty one would make them
    // meaningless.
    ASSERT_FALSE(guest.empty());
    EXPECT_TRUE(self.userstreamreply().permissions().join() && self.userstreamreply().permissions().chat());
    EXPECT_FALSE(self.userstreamreply().permissions().admin());
    // Ada and the guest must see the guest under the same name.
    EXPECT_EQ(adaStream->waitForUser(guest).displayname(), self.userstreamreply().displayname());
    // Later frames of the guest's stream carry the link token too.
    clientService::TCPClientEvent ping;
    ping.mutable_pingrequest();
    guestStream->send(ping);
    EXPECT_TRUE(hasStatus(
        guestStream->spinUntil([](const auto& e) { return hasStatus(e, common::PONG); }), common::PONG));

    // The link token works for its own room and for the guest named as sender. The same token
    // gives 1002 in another existing room and 1025 in an unknown one, so an unknown room is told
    // apart even when the token doesn't fit.
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        { "chat by the guest",
            [&] { return chat(link, common::ROOM_CHAT, "", "", "from the guest", "demo-room", guest); }, 0 },
        { "chat with the link naming no guest", [&] { return chat(link, common::ROOM_CHAT, "", "", "x"); },
            1006 },
        { "chat with the link naming a user",
            [&] { return chat(link, common::ROOM_CHAT, "", "", "x", "demo-room", "user-ada"); }, 1006 },
        { "the guest's own hand", [&] { return hand(link, guest); }, 0 },
        { "another room's link",
            [&] { return chat(link, common::ROOM_CHAT, "", "", "x", "waiting-room", guest); }, 1002 },
        { "chat to an unknown room", [&] { return chat(ada, common::ROOM_CHAT, "", "", "x", "nope"); },
            1025 },
        { "chat with the link to an unknown room",
            [&] { return chat(link, common::ROOM_CHAT, "", "", "x", "nope", guest); }, 1025 },
        { "chat with an unknown token", [&] { return chat("nobody", common::ROOM_CHAT, "", "", "x"); },
            1002 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The chat and the raised hand were sent in the loop. Collected events are kept, so they can
    // be looked for here even if they arrived earlier.
    const auto heard
        = adaStream->spinUntil([](const auto& e) { return e.chatmessage().text() == "from the guest"; });
    EXPECT_EQ(heard.chatmessage().sender().userid(), guest);
    EXPECT_EQ(
        adaStream->waitForUser(guest, [](const auto& u) { return u.handstate() == clientService::RAISED; })
            .handstate(),
        clientService::RAISED);

    // The link opens its own room only.
    auto elsewhere = join(link, "waiting-room");
    // The stream gives the same status as the chat row with another room's link, so both ways in
    // judge the token alike.
    EXPECT_TRUE(hasStatus(elsewhere->spinUntil([](const auto& e) { return hasStatus(e, 1002); }), 1002));
    EXPECT_TRUE(elsewhere->waitForClose());
}

TEST_F(RoomRights, StageTimesAreKeptOrGiven)
{
    auto adaStream = join(ada, "demo-room", "", 0);
    auto graceStream = join(grace, "demo-room", "", 1234);
    // Ada joined with 0, so a time other than zero must have come from the server.
    EXPECT_NE(adaStream->waitForUser("user-ada").stageappearancetime(), 0);
    EXPECT_EQ(adaStream->waitForUser("user-grace").stageappearancetime(), 1234);
    // The joining user gets the same time as the others, not one of their own.
    EXPECT_EQ(graceStream->waitForUser("user-grace").stageappearancetime(), 1234);
}

TEST_F(RoomRights, StatusListsUsersUnderTheirSubrooms)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace, "demo-room", "group-a");
    // Makes sure that both users are in their subrooms before the status is read, since the status
    // is a single snapshot.
    adaStream->waitForUser("user-grace");

    roomStateService::RoomStatusRequest request;
    request.mutable_accessinfo()->set_accesstoken(ada);
    request.set_groupbysubroom(true);
    for (const char* id : { "demo-room", "second-room", "no-such-room", "waiting-room" }) {
        request.add_roomids(id);
    }
    roomStateService::RoomStatusReply reply;
    grpc::ClientContext context;
    ASSERT_EQ(status(roomStateService::roomStateService::NewStub(channel)->Status(&context, request, &reply),
                  reply),
        0);
    // Rooms of another company and unknown ones are left out; an empty room has no users.
    EXPECT_EQ(reply.rooms().size(), 2u);
    EXPECT_TRUE(reply.rooms().at("waiting-room").subrooms().empty());
    const auto& demo = reply.rooms().at("demo-room");
    // Fatal checks, because at() below would end the program on an absent key.
    ASSERT_EQ(demo.subrooms().count(lobby), 1u);
    ASSERT_EQ(demo.subrooms().count("group-a"), 1u);
    // Ada alone: grace is in group-a and must not be listed in the lobby as well.
    EXPECT_EQ(demo.subrooms().at(lobby).users().size(), 1u);
    const auto& adaInfo = demo.subrooms().at(lobby).users().at("user-ada");
    EXPECT_EQ(adaInfo.displayname(), "Ada");
    EXPECT_EQ(adaInfo.usersource(), common::CLIENT_APP);
    EXPECT_TRUE(adaInfo.online());
    EXPECT_EQ(demo.subrooms().at("group-a").users().count("user-grace"), 1u);
    // Besides the grouping, the room has a flat list with the users of all its subrooms.
    EXPECT_EQ(demo.users().size(), 2u);
    EXPECT_TRUE(demo.waitingroomoptions().has_enabled());

    roomStateService::RoomStatusRequest refused = request;
    refused.mutable_accessinfo()->set_accesstoken("nobody");
    grpc::ClientContext refusedContext;
    EXPECT_EQ(
        status(roomStateService::roomStateService::NewStub(channel)->Status(&refusedContext, refused, &reply),
            reply),
        1002);
}

TEST_F(RoomRights, FakeUsersAppearAndLeave)
{
    // Ada joins a group rather than the lobby, so the fake's subroom below shows that it was
    // copied from her and is not a default.
    auto adaStream = join(ada, "demo-room", "group-b");
    adaStream->waitForUser("user-ada");

    // Two fakes cloned from ada, leaving after their time-out (one millisecond a second here).
    const auto added = fakeUser(ada, "user-ada", 2, 5);
    EXPECT_EQ(added.replyinfo().statuscode(), common::OK);
    ASSERT_FALSE(added.newuserid().empty());
    // The fake may be gone within milliseconds, but its record stays in the collected events, so
    // this wait does not race with the leaving.
    const auto fake = adaStream->waitForUser(added.newuserid());
    EXPECT_EQ(fake.usersource(), common::FAKE_USER);
    EXPECT_EQ(fake.subroomid(), "group-b");
    EXPECT_TRUE(fake.permissions().vip());
    // Ada is an admin, so this shows that a clone does not inherit her rights.
    EXPECT_FALSE(fake.permissions().admin());
    EXPECT_NE(fake.displayname().find("Ada"), std::string::npos);
    EXPECT_TRUE(adaStream->waitForLeave(added.newuserid()));
    // Both appeared before either left; both leave.
    const auto isFake = [](const clientService::TCPServerEvent& e) {
        // rfind with position 0 looks at the start alone, which makes this a test for the prefix.
        return e.userstreamreply().userid().rfind("fake-", 0) == 0;
    };
    // The reply names just one of the two new users, so the second one is found by its prefix. The
    // loop waits until both have left.
    ASSERT_TRUE(spinUntil([&] {
        return adaStream->count([&](const auto& e) { return isFake(e) && hasStatus(e, common::USER_LEAVE); })
            == 2;
    }));
    // Counts the fakes' records up to the first leave. Two means that both had appeared by then;
    // if one had left before the other came, the count would be 1.
    int updates = 0;
    for (const auto& e : adaStream->events) {
        if (isFake(e) && hasStatus(e, common::USER_LEAVE)) {
            break;
        }
        updates += isFake(e) && hasStatus(e, common::USER_UPDATE) ? 1 : 0;
    }
    EXPECT_EQ(updates, 2);

    // Without a time-out a fake stays until removed; only fakes can be removed.
    const auto staying = fakeUser(grace, "user-grace", 1, 0);
    EXPECT_EQ(staying.replyinfo().statuscode(), common::OK);
    adaStream->waitForUser(staying.newuserid());
    // Ada is a real user in the room, and the call must not take her out.
    EXPECT_EQ(fakeUser(ada, "", 0, 0, "user-ada").replyinfo().statuscode(), common::ACTION_INVALID);
    EXPECT_EQ(fakeUser(ada, "", 0, 0, staying.newuserid()).replyinfo().statuscode(), common::OK);
    EXPECT_TRUE(adaStream->waitForLeave(staying.newuserid()));
    // With no user to remove, a count of 0 is refused, although the removals above pass it too.
    // The count also has an upper limit: 101 is too many.
    EXPECT_EQ(fakeUser(ada, "user-ada", 0, 0).replyinfo().statuscode(), common::RANGE_ERROR);
    EXPECT_EQ(fakeUser(ada, "user-ada", 101, 0).replyinfo().statuscode(), common::RANGE_ERROR);
}

TEST_F(RoomRights, MediaServerListsComeFromTheScenario)
{
    auto adaStream = join(ada);
    // The request is sent once ada has joined, as it goes over her running stream.
    adaStream->waitForUser("user-ada");
    clientService::TCPClientEvent request;
    // Audio and video are asked for separately, and the answer holds one list for each.
    request.mutable_mediaserverlistrequest()->set_audio(true);
    request.mutable_mediaserverlistrequest()->set_video(true);
    adaStream->send(request);
    const auto lists
        = adaStream->spinUntil([](const auto& e) { return e.has_mediaserverlist(); }).mediaserverlist();
    ASSERT_EQ(lists.audioservers_size(), 2);
    EXPECT_EQ(lists.audioservers(0).uri(), "127.0.0.1:7001");
    EXPECT_EQ(lists.audioservers(0).priority(), 2u);
    EXPECT_EQ(lists.audioservers(1).uri(), "127.0.0.1:7002");
    ASSERT_EQ(lists.videoservers_size(), 1);
    EXPECT_EQ(lists.videoservers(0).priority(), 5u);
}

TEST_F(RoomRights, ControlChangesGroupsAndOptions)
{
    auto adaStream = join(ada);
    auto graceStream = join(grace);
    graceStream->waitForUser("user-ada");
    // Builds a predicate for spinUntil. Action and id are captured by value, because the returned
    // lambda outlives the parameters.
    const auto subroomUpdate = [](clientService::SubRoomAction action, const std::string& id) {
        return [action, id](const clientService::TCPServerEvent& e) {
            return e.has_subroomupdate() && e.subroomupdate().action() == action
                && e.subroomupdate().subroom().subroomid() == id;
        };
    };

    // A new group is announced and can be entered; a renamed one is updated.
    ASSERT_TRUE(streams->setSubroom("demo-room", { "group-c", "Group C", 9 }));
    // The stream server is called directly here and not through a gRPC call; the users in the room
    // are told just the same.
    const auto created
        = graceStream->spinUntil(subroomUpdate(clientService::CREATE, "group-c")).subroomupdate();
    EXPECT_EQ(created.subroom().displayname(), "Group C");
    EXPECT_EQ(created.subroom().sort(), 9u);
    clientService::TCPClientEvent move;
    move.mutable_subroomjoin()->set_subroomid("group-c");
    graceStream->send(move);
    // Grace has to be in the group before it is removed, or there would be no member to send back
    // to the lobby.
    adaStream->waitForUser("user-grace", [](const auto& u) { return u.subroomid() == "group-c"; });
    // The id exists already, so this call changes the group and is announced as UPDATE instead of
    // CREATE.
    ASSERT_TRUE(streams->setSubroom("demo-room", { "group-c", "", 4 }));
    EXPECT_EQ(adaStream->spinUntil(subroomUpdate(clientService::UPDATE, "group-c"))
                  .subroomupdate()
                  .subroom()
                  .sort(),
        4u);
    // RoomInfo is answered by the platform, so the change has reached the shared room and not only
    // the streams.
    EXPECT_EQ(roomInfo(ada).room().subrooms().at("group-c").sort(), 4u);

    // Removed, its members are back in the lobby before the group goes.
    adaStream->clear();
    ASSERT_TRUE(streams->removeSubroom("demo-room", "group-c"));
    adaStream->spinUntil(subroomUpdate(clientService::REMOVE, "group-c"));
    // After the clear, the first event must be grace's record back in the lobby, and the REMOVE
    // comes later. In the other order, clients would for a moment show her in a group that no
    // longer exists.
    EXPECT_EQ(adaStream->events.front().userstreamreply().subroomid(), lobby);
    EXPECT_EQ(roomInfo(ada).room().subrooms().count("group-c"), 0u);
    // The group is gone, so a second removal reports false.
    EXPECT_FALSE(streams->removeSubroom("demo-room", "group-c"));
    // The lobby is not a group and can't be created or changed through this call.
    EXPECT_FALSE(streams->setSubroom("demo-room", { lobby, "", 0 }));
    EXPECT_FALSE(streams->setSubroom("no-such-room", { "g", "", 0 }));

    // Options: the waiting room's with both fields, a feature as the room plus ROOM_CHANGE.
    ASSERT_TRUE(streams->setWaitingRoom("demo-room", std::nullopt, std::string("Hello")));
    // Waits for this very note, so no clear() is needed first. `enabled` was not given and still
    // has to be present.
    const auto options = graceStream->spinUntil([](const auto& e) {
        return e.has_waitingroomoptionsupdate() && e.waitingroomoptionsupdate().welcomenote() == "Hello";
    });
    EXPECT_TRUE(options.waitingroomoptionsupdate().has_enabled());
    // This is the one feature the demo room starts with, so the update shows an empty list.
    ASSERT_TRUE(streams->setFeature("demo-room", common::RAISE_HANDS, false));
    EXPECT_EQ(
        graceStream->spinUntil([](const auto& e) { return e.has_roomupdate(); }).roomupdate().features_size(),
        0);
    EXPECT_FALSE(streams->setFeature("no-such-room", common::RAISE_HANDS, true));
}
