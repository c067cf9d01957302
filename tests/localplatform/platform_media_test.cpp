// The platform's media relay in process: what the user records announce of each upstream (owner,
// others, the owner's own downstream, createdAt), new keys and withdrawal, the token check, the
// vandrel streams of rooms without media-server video and the control's mediaFaults and state.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "clientService/clientService.pb.h"
#include "common/media_stream_content.pb.h"
#include "local_platform.h"
#include "platform_control.h"
#include "platform_media.h"
#include "platform_state.h"
#include "relay_client.h"
#include "scenario.h"
#include "spin_until.h"
#include "stream_framing.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace {

// The subroom that upstream() names unless a test passes another.
constexpr const char* lobbyId = "00000000-0000-0000-0000-000000000000";
using Streams = std::map<std::string, clientService::Stream>;

// A failed read marks the test as failed but still returns, because this runs in the fixture's
// member initialisers, where an ASSERT can't be used.
std::string readText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// One participant's user stream: joins a room and keeps the newest record of every user it hears.
class Member {
public:
    // Waits only for encryption, then sends the hello and the room request without waiting for an
    // answer. A new Member may therefore not be in the room yet; tests that depend on it wait for
    // a record first.
    Member(int port, const std::string& token, const std::string& room)
        : _token(token)
    {
        // The handshake completes with whatever certificate the fixture gave the server.
        _socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        _socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
        EXPECT_TRUE(spinUntil([&] { return _socket.isEncrypted(); }));
        clientService::TCPClientEvent hello;
        hello.mutable_hello()->set_ostype("linux");
        send(hello);
        clientService::TCPClientEvent join = withToken();
        join.mutable_userstreamrequest()->set_roomid(room);
        send(join);
    }

    void joinSubroom(const std::string& subroom)
    {
        clientService::TCPClientEvent event = withToken();
        event.mutable_subroomjoin()->set_subroomid(subroom);
        send(event);
    }

    // The streams of `userId`'s newest record once `done` holds for them.
    bool waitStreams(const std::string& userId, const std::function<bool(const Streams&)>& done)
    {
        // Each turn drains the socket and then tests the newest record, so `done` may run many
        // times and must have no side effects. Records that arrive together overwrite one another
        // before the test, so a state that holds only in passing can be missed. A user without a
        // record counts as not done, even if `done` would accept an empty set.
        return spinUntil([&] {
            read();
            const auto it = records.find(userId);
            return it != records.end() && done(streamsOf(userId));
        });
    }

    // Returns a copy, sorted by stream id, that later updates don't touch; tests use such copies
    // as snapshots. It doesn't read the socket, so it shows the state as of the last
    // waitStreams().
    Streams streamsOf(const std::string& userId) const
    {
        const auto it = records.find(userId);
        if (it == records.end()) {
            return {};
        }
        return Streams(it->second.mediastreams().begin(), it->second.mediastreams().end());
    }

    // A new record replaces the user's old one as a whole, so a stream that is missing from it
    // counts as withdrawn.
    std::map<std::string, clientService::UserStreamReply> records;

private:
    clientService::TCPClientEvent withToken() const
    {
        clientService::TCPClientEvent event;
        event.mutable_accessinfo()->set_accesstoken(_token);
        return event;
    }
    void send(const clientService::TCPClientEvent& event)
    {
        _socket.write(localplatform::makeStreamFrame(event));
        _socket.flush();
    }
    // Bytes of an unfinished frame stay in the buffer for the next call. Replies with a status
    // other than USER_UPDATE are taken off the stream and ignored.
    void read()
    {
        _buffer.append(_socket.readAll());
        clientService::TCPServerEvent event;
        while (localplatform::takeStreamFrame(_buffer, event) == localplatform::FrameResult::Frame) {
            if (event.has_userstreamreply() && event.replyinfo().statuscode() == common::USER_UPDATE) {
                records[event.userstreamreply().userid()] = event.userstreamreply();
            }
            event.Clear();
        }
    }

    std::string _token;
    QSslSocket _socket;
    QByteArray _buffer;
};

int count(
    const Streams& streams, const std::function<bool(const std::string&, const clientService::Stream&)>& f)
{
    return int(std::count_if(
        streams.begin(), streams.end(), [&](const auto& entry) { return f(entry.first, entry.second); }));
}

bool isVandrel(const clientService::Stream& s)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return s.uri().rfind("vandrel://", 0) == 0;
}

class PlatformMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy set in the environment of the test run could otherwise get between the clients
        // and the servers on loopback.
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY" }) {
            unsetenv(name);
        }
        std::string error;
        // Port 0 lets the system pick free ports, which the tests read back from the running
        // servers. The control needs the media relay set before it can serve mediaFaults or report
        // the media state.
        ASSERT_TRUE(platform.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(media.start(0, 0, cert, key, &error)) << error;
        control.setMedia(&media);
        adaToken = platform.state().issueAccessToken("user-ada", "demo-company");
        graceToken = platform.state().issueAccessToken("user-grace", "demo-company");
    }

    void TearDown() override
    {
        // Stopped in the reverse order of the start, since the relay works on the stream server
        // and both work on the platform.
        media.stop();
        streams.stop();
        platform.stop();
    }

    // A media-service stream request on a new connection; the reply.
    mediaService::ControlMsgFromServer request(
        relaytest::Client& client, const mediaService::ControlMsgFromClient& message)
    {
        // The caller owns the client because the stream lives only as long as its connection. On a
        // failed connect or handshake the reply stays empty and the test is marked as failed.
        mediaService::ControlMsgFromServer reply;
        EXPECT_TRUE(client.connect(quint16(media.mediaPort())));
        EXPECT_TRUE(client.handshake(message, reply));
        return reply;
    }
    mediaService::ControlMsgFromServer upstream(relaytest::Client& client, const std::string& token,
        int content, const std::string& subroom = lobbyId)
    {
        mediaService::ControlMsgFromClient message;
        auto* up = message.mutable_upstreamrequest();
        up->set_streamcontenttype(static_cast<common::StreamContentType>(content));
        up->set_roomid("demo-room");
        up->set_subroomid(subroom);
        up->set_accesstoken(token);
        return request(client, message);
    }
    mediaService::ControlMsgFromServer downstream(
        relaytest::Client& client, const std::string& token, const clientService::Stream& announced)
    {
        mediaService::ControlMsgFromClient message;
        auto* down = message.mutable_downstreamrequest();
        // Address and key are taken from the record as given, so a test can pass an outdated copy
        // to try an outdated key.
        down->set_upstreamuri(announced.uri());
        down->set_streamaccesskey(announced.streamaccesskey());
        down->set_substreambitset(1);
        down->set_accesstoken(token);
        return request(client, message);
    }

    QJsonObject mediaState()
    {
        // A level that is absent reads as an empty object or array, so the tests check the size of
        // a list before its entries.
        return ask(R"({"cmd":"state"})").value("state").toObject().value("media").toObject();
    }

    QJsonObject ask(const char* line)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(control.handleLine(line))).object();
    }

    const std::string cert = readText(testcerts::serverCertificatePath);
    const std::string key = readText(testcerts::serverKeyPath);
    // The order of these members matters: the stream server, the relay and the control each take
    // references to objects declared above them, and destruction runs the other way round.
    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    localplatform::UserStreamServer streams { platform, "127.0.0.1:1" };
    localplatform::PlatformMedia media { platform, streams };
    localplatform::PlatformControl control { platform, streams, readText(testcerts::secondCertificatePath),
        readText(testcerts::secondKeyPath) };
    std::string adaToken;
    std::string graceToken;
};

TEST_F(PlatformMediaTest, UpstreamsAreAnnouncedRekeyedAndWithdrawn)
{
    Member ada(streams.port(), adaToken, "demo-room");
    Member grace(streams.port(), graceToken, "demo-room");
    // Once Grace has any record of Ada, both are in the room, so what follows reaches her as an
    // update to a running stream.
    ASSERT_TRUE(grace.waitStreams("user-ada", [](const Streams&) { return true; }));

    // The two clock readings bracket the request; createdAt must fall between them, ends included.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    relaytest::Client audio;
    const auto reply = upstream(audio, adaToken, common::AUDIO);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(reply.has_streamrequestreply());
    const std::string uri = reply.streamrequestreply().uri();
    // The last path segment of the address is the key of the stream in the user records; the
    // owner's own downstream uses the same key with "-down" added.
    const std::string id = uri.substr(uri.rfind('/') + 1);
    // Matching by address keeps the vandrel streams out of the count, which the same records carry
    // in this room.
    const auto audioOf = [&](const Streams& s) {
        return count(s, [&](const std::string&, const clientService::Stream& e) { return e.uri() == uri; });
    };

    // The owner: the upstream under its id and a downstream under another key; the others: a downstream.
    ASSERT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) { return audioOf(s) == 2; }));
    ASSERT_TRUE(grace.waitStreams("user-ada", [&](const Streams& s) { return audioOf(s) == 1; }));
    const Streams own = ada.streamsOf("user-ada");
    ASSERT_TRUE(own.count(id) && own.count(id + "-down"));
    const clientService::Stream& up = own.at(id);
    const clientService::Stream& selfDown = own.at(id + "-down");
    // Copied, because streamsOf() returns a temporary that is gone after this line. Like `own`, it
    // keeps the first key when the stream gets a new one.
    const clientService::Stream theirs = grace.streamsOf("user-ada").at(id);
    EXPECT_TRUE(up.upstream());
    EXPECT_FALSE(selfDown.upstream());
    EXPECT_FALSE(theirs.upstream());
    EXPECT_EQ(up.type(), common::AUDIO);
    EXPECT_EQ(theirs.type(), common::AUDIO);
    EXPECT_FALSE(up.streamaccesskey().empty());
    EXPECT_EQ(selfDown.streamaccesskey(), up.streamaccesskey());
    EXPECT_EQ(theirs.streamaccesskey(), up.streamaccesskey());
    EXPECT_GE(up.createdat(), before);
    EXPECT_LE(up.createdat(), after);
    EXPECT_EQ(theirs.createdat(), up.createdat());
    // Grace's own record carries nothing of ada's upstream.
    EXPECT_EQ(audioOf(grace.streamsOf("user-grace")), 0);

    // The announced key opens a downstream.
    relaytest::Client listener;
    EXPECT_TRUE(downstream(listener, graceToken, theirs).has_streamrequestreply());

    // A new key goes out at once, to the owner and the others.
    const std::string oldKey = up.streamaccesskey();
    // Sent on the upstream's own connection. The test learns the new key from the user records,
    // just as other participants do.
    mediaService::ControlMsgFromClient regenerate;
    regenerate.mutable_regenerateupstreamaccesskey()->set_data("opaque");
    audio.sendControl(regenerate);
    // All three conditions are needed: a withdrawn stream or an empty key would also differ from
    // the old key.
    const auto rekeyed = [&](const Streams& s) {
        return s.count(id) && !s.at(id).streamaccesskey().empty() && s.at(id).streamaccesskey() != oldKey;
    };
    ASSERT_TRUE(grace.waitStreams("user-ada", rekeyed));
    ASSERT_TRUE(ada.waitStreams("user-ada", rekeyed));
    // Both waits looked only at the plain id, so this checks that the owner's "-down" entry got
    // the new key as well.
    EXPECT_EQ(ada.streamsOf("user-ada").at(id + "-down").streamaccesskey(),
        grace.streamsOf("user-ada").at(id).streamaccesskey());
    {
        relaytest::Client stale;
        const auto refused = downstream(stale, graceToken, theirs); // the old key
        EXPECT_EQ(refused.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);
        relaytest::Client fresh;
        EXPECT_TRUE(
            downstream(fresh, graceToken, grace.streamsOf("user-ada").at(id)).has_streamrequestreply());
    }

    // The control's state lists it with its owner.
    const QJsonArray listed = mediaState().value("upstreams").toArray();
    // One entry, although both members are also offered vandrel upstreams at this point: those are
    // not in this list.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]["owner"].toString(), "user-ada");
    EXPECT_EQ(listed[0]["uri"].toString().toStdString(), uri);
    EXPECT_EQ(listed[0]["content"].toInt(), int(common::AUDIO));
    EXPECT_EQ(listed[0]["room"].toString(), "demo-room");

    // Closed: withdrawn from every record.
    audio.socket.abort();
    EXPECT_TRUE(grace.waitStreams("user-ada", [&](const Streams& s) { return audioOf(s) == 0; }));
    EXPECT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) { return audioOf(s) == 0; }));
    EXPECT_TRUE(spinUntil([&] { return mediaState().value("upstreams").toArray().isEmpty(); }));

    // The relay's lines are in the journal, the per-frame ones left out.
    bool upstreamLine = false;
    for (const std::string& line : platform.journal()) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        // Journal entries from other parts have no "relay" key; they read as an empty string and
        // pass both checks.
        upstreamLine = upstreamLine || entry["relay"].toString() == "upstream";
        EXPECT_NE(entry["relay"].toString(), "bytes") << line;
    }
    EXPECT_TRUE(upstreamLine);
}

TEST_F(PlatformMediaTest, OnlyThePlatformsTokensOpenStreams)
{
    struct Row {
        const char* what;
        std::string token;
        int status; // 0: the stream request is answered
    } rows[] = {
        { "a user's token", adaToken, 0 },
        { "the room's link token", "demo-link", 0 },
        { "a token the platform never issued", "made-up-token", common::AUTHENTICATION_ERROR },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new client for each row, so the stream of one row is closed before the next token is
        // tried.
        relaytest::Client client;
        const auto reply = upstream(client, row.token, common::VIDEO_FACE);
        EXPECT_EQ(reply.has_streamrequestreply(), row.status == 0);
        EXPECT_EQ(int(reply.replyinfo().statuscode()), row.status);
    }
}

TEST_F(PlatformMediaTest, VandrelStreamsFollowTheRoomsFeatureTheSenderAndTheSubroom)
{
    Member ada(streams.port(), adaToken, "demo-room");
    Member grace(streams.port(), graceToken, "demo-room");
    const auto vandrelOf = [](const Streams& s) {
        return count(s, [](const std::string&, const clientService::Stream& e) { return isVandrel(e); });
    };
    // The demo room has no media-server video: each member is offered a face and a screen
    // upstream; nobody sends video yet, so nobody sees a downstream of the other.
    ASSERT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == 2; }));
    // This copy of the offers is used further down, to check that the downstream Grace sees keeps
    // the address and creation time of Ada's upstream.
    const Streams own = ada.streamsOf("user-ada");
    const std::string prefix = "vandrel://127.0.0.1:" + std::to_string(media.vandrelPort()) + "/";
    std::string face;
    for (const auto& [id, s] : own) {
        EXPECT_EQ(s.uri().rfind(prefix, 0), 0u) << s.uri();
        EXPECT_TRUE(s.upstream());
        ASSERT_TRUE(s.type() == common::VIDEO_FACE || s.type() == common::VIDEO_SCREEN);
        if (s.type() == common::VIDEO_FACE)
            face = id;
    }
    // The sender below joins by this id, so the test can't go on without it.
    ASSERT_FALSE(face.empty());
    EXPECT_TRUE(grace.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == 0; }));

    // Video on ada's face stream: grace gets it as a downstream, ada her own downstream beside
    // the upstream; the sender's connection gone, both are withdrawn.
    {
        // The block sets the sender's lifetime: its connection closes at the closing brace, and
        // the two waits after it depend on that.
        relaytest::Client sender;
        ASSERT_TRUE(sender.connect(media.vandrelPort()));
        ASSERT_TRUE(sender.joinVandrel(face));
        vandrel::VandrelMsgFromClient frame;
        frame.mutable_videoframe()->set_codec(vandrel::VP8);
        // Plain text is enough: the relay announces the stream without decoding the video.
        frame.mutable_videoframe()->set_videodata("frame bytes");
        frame.mutable_videoframe()->set_flags(1);
        sender.sendVandrel(frame);
        ASSERT_TRUE(grace.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == 1; }));
        // The record must hold nothing but the face stream, under the same id as the owner's
        // upstream; only the owner's own downstream gets the "-down" suffix.
        for (const auto& [id, s] : grace.streamsOf("user-ada")) {
            EXPECT_EQ(id, face);
            EXPECT_FALSE(s.upstream());
            EXPECT_EQ(s.type(), common::VIDEO_FACE);
            EXPECT_EQ(s.uri(), own.at(face).uri());
            EXPECT_EQ(s.createdat(), own.at(face).createdat());
        }
        EXPECT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) {
            // Three is the face and screen upstreams plus the face downstream. The screen stream
            // has no sender, so it gets no downstream.
            return vandrelOf(s) == 3 && s.count(face + "-down") && !s.at(face + "-down").upstream();
        }));
        // A second frame from the same sender changes nothing.
        sender.sendVandrel(frame);
    }
    EXPECT_TRUE(grace.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == 0; }));
    EXPECT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == 2; }));

    // The control's options switch the feature: on, no vandrel streams; off, they come back.
    struct Row {
        const char* request;
        int ownSees;
    } rows[] = {
        { R"({"cmd":"options","room":"demo-room","features":[8,13]})", 0 },
        { R"({"cmd":"options","room":"demo-room","features":[8]})", 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        ASSERT_TRUE(ask(row.request)["ok"].toBool());
        EXPECT_TRUE(
            ada.waitStreams("user-ada", [&](const Streams& s) { return vandrelOf(s) == row.ownSees; }));
        EXPECT_TRUE(
            grace.waitStreams("user-grace", [&](const Streams& s) { return vandrelOf(s) == row.ownSees; }));
    }

    // Another subroom: new vandrel streams.
    const Streams lobby = ada.streamsOf("user-ada");
    ada.joinSubroom("group-a");
    // The count is already 2 before the move, so on its own it would pass on the old record.
    // Requiring that no id from the lobby is left makes the wait hold out for the new streams.
    ASSERT_TRUE(ada.waitStreams("user-ada", [&](const Streams& s) {
        return vandrelOf(s) == 2
            && std::none_of(s.begin(), s.end(), [&](const auto& e) { return lobby.count(e.first); });
    }));
}

TEST_F(PlatformMediaTest, MediaFaultsReachLiveAndNewConnections)
{
    // Accepted rows expect an empty error, refused ones the exact text. The number in quotes shows
    // that a string is not converted, and the key 'loss' that unknown keys are refused rather than
    // ignored.
    struct Row {
        const char* request;
        bool ok;
        const char* error;
    } rows[] = {
        { R"({"cmd":"mediaFaults","drop":0.25,"delayMs":5,"jitterMs":2,"reorder":0.5,"duplicate":1,"pongDelayMs":700})",
            true, "" },
        { R"({"cmd":"mediaFaults"})", true, "" },
        { R"({"cmd":"mediaFaults","drop":1.5})", false, "'drop' needs a number 0 to 1" },
        { R"({"cmd":"mediaFaults","pongDelayMs":-1})", false,
            "'pongDelayMs' needs milliseconds 0 to 600000" },
        { R"({"cmd":"mediaFaults","delayMs":"5"})", false, "'delayMs' needs milliseconds 0 to 600000" },
        { R"({"cmd":"mediaFaults","loss":0.1})", false, "unknown key 'loss'" },
        { R"({"cmd":"mediaFaults","hold":1})", false, "'hold' needs true or false" },
        { R"({"cmd":"mediaFaults","hold":false})", true, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        const QJsonObject reply = ask(row.request);
        EXPECT_EQ(reply["ok"].toBool(), row.ok);
        EXPECT_EQ(reply["error"].toString().toStdString(), row.error);
    }
    ask(R"({"cmd":"mediaFaults","drop":0.25,"pongDelayMs":700})");
    const QJsonObject faults = mediaState().value("faults").toObject();
    EXPECT_EQ(faults["drop"].toDouble(), 0.25);
    EXPECT_EQ(faults["pongDelayMs"].toInt(), 700);
    // Each request replaces the whole set of faults, so one without keys clears them all. The
    // streams below start without faults.
    ask(R"({"cmd":"mediaFaults"})");

    Member ada(streams.port(), adaToken, "demo-room");
    relaytest::Client up;
    ASSERT_TRUE(upstream(up, adaToken, common::AUDIO).has_streamrequestreply());
    // Grace joins after the upstream was opened, so she must get it in the records sent to a
    // newcomer.
    Member grace(streams.port(), graceToken, "demo-room");
    ASSERT_TRUE(grace.waitStreams("user-ada", [](const Streams& s) {
        return count(s, [](const std::string&, const clientService::Stream& e) { return !isVandrel(e); })
            == 1;
    }));
    // The wait above has made sure that exactly one such stream exists, so the empty stream at the
    // end only satisfies the compiler.
    const clientService::Stream announced = [&] {
        for (const auto& [id, s] : grace.streamsOf("user-ada")) {
            if (!isVandrel(s)) {
                return s;
            }
        }
        return clientService::Stream();
    }();
    relaytest::Client live;
    ASSERT_TRUE(downstream(live, graceToken, announced).has_streamrequestreply());

    // Everything dropped on the live downstream and on one made after the change; the payload
    // sent once the drop is lifted is the first to arrive on both.
    ask(R"({"cmd":"mediaFaults","drop":1})");
    relaytest::Client later;
    // The handshake succeeds while everything is dropped, as does the ping below: the drop fault
    // hits payloads, not control messages.
    ASSERT_TRUE(downstream(later, graceToken, announced).has_streamrequestreply());
    up.sendPayload("dropped");
    // The relay has handled the payload once it answered the ping behind it.
    mediaService::ControlMsgFromClient ping;
    ping.mutable_ping()->set_payload(7);
    up.sendControl(ping);
    mediaService::ControlMsgFromServer pong;
    ASSERT_TRUE(up.nextControlOf(mediaService::ControlMsgFromServer::kPong, pong));
    // Lifting the drop before the pong had arrived could let the first payload through, as it
    // might not have been handled yet.
    ask(R"({"cmd":"mediaFaults"})");
    up.sendPayload("forwarded");
    for (relaytest::Client* client : { &live, &later }) {
        std::string content;
        std::uint32_t bitset = 0;
        ASSERT_TRUE(client->nextPayload(content, bitset));
        // Getting this payload first shows that the earlier one was discarded and not just held
        // back.
        EXPECT_EQ(content, "forwarded");
    }

    // A pong held back on a live connection: the pong of the ping after the delay is lifted comes first.
    ask(R"({"cmd":"mediaFaults","pongDelayMs":600000})");
    ping.mutable_ping()->set_payload(1);
    live.sendControl(ping);
    // A key the relay refuses: its answer shows the ping before it was handled.
    mediaService::ControlMsgFromClient wrongKey;
    wrongKey.mutable_updatedownstreamaccesskey()->set_streamaccesskey("wrong");
    live.sendControl(wrongKey);
    mediaService::ControlMsgFromServer refusal;
    // Skips control messages without a reply info. The loop also ends when nothing more arrives,
    // and the ASSERT below tells the two endings apart.
    while (live.nextControl(refusal) && !refusal.has_replyinfo()) { }
    ASSERT_TRUE(refusal.has_replyinfo());
    EXPECT_EQ(refusal.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);
    ask(R"({"cmd":"mediaFaults"})");
    // The refused key has left the connection open, so it can be used again. Payload 2 tells this
    // pong from the one held back for payload 1.
    ping.mutable_ping()->set_payload(2);
    live.sendControl(ping);
    ASSERT_TRUE(live.nextControlOf(mediaService::ControlMsgFromServer::kPong, pong));
    EXPECT_EQ(pong.pong().payload(), 2u);
}

} // namespace
