/*
 * Runs a relay inside the test process and talks to it through real sockets, covering the media
 * service, vandrel, injected faults and host hooks. The fixture owns the relay and gathers its
 * journal, which tests use to learn keys and connection ids and to see steps that no client is
 * told about. A typical media test opens an upstream, takes its uri from the reply and its key
 * from the journal, then opens a downstream with both. Tests and relay share the event loop, so
 * progress happens while a test waits, and waits poll a condition instead of sleeping. Scripts
 * choose faults by connection, so the order in which clients connect matters.
 */
#include "relay_client.h"

#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace relaytest;
using mediaService::ControlMsgFromClient;
using mediaService::ControlMsgFromServer;

namespace {

class RelayProtocolTest : public ::testing::Test {
protected:
    void startRelay(mediarelay::RelayOptions options = localOptions())
    {
        relay = std::make_unique<mediarelay::MediaRelay>(std::move(options));
        // Connected before start, so that entries written while the relay starts are collected as
        // well.
        QObject::connect(relay.get(), &mediarelay::MediaRelay::journalWritten,
            [this](const QJsonObject& entry) { entries.push_back(entry); });
        ASSERT_TRUE(relay->start()) << relay->error().toStdString();
    }

    std::vector<QJsonObject> ofType(const QString& type) const
    {
        // Returns copies, a snapshot that stays valid while the journal grows during a wait; a
        // test that polls for a new entry has to call this again.
        std::vector<QJsonObject> found;
        for (const QJsonObject& e : entries) {
            if (e.value(QStringLiteral("type")).toString() == type) {
                found.push_back(e);
            }
        }
        return found;
    }

    static ControlMsgFromClient upstreamRequest(int content, const std::string& token = "join-token")
    {
        // The content type comes in as an int and is cast to the enum. The default token is one
        // that the hook test accepts too; an empty token is refused by the relay.
        ControlMsgFromClient m;
        m.mutable_upstreamrequest()->set_streamcontenttype(static_cast<common::StreamContentType>(content));
        m.mutable_upstreamrequest()->set_roomid("room");
        m.mutable_upstreamrequest()->set_accesstoken(token);
        return m;
    }

    static ControlMsgFromClient downstreamRequest(const std::string& uri, const QByteArray& key,
        std::uint32_t bitset, mediaService::CodecInfo codec, const std::string& token = "join-token")
    {
        // The key goes in as raw bytes, not as the hex text of the journal. The bitset says which
        // substreams are wanted, and a payload is passed on when its own bitset shares a bit with
        // it.
        ControlMsgFromClient m;
        m.mutable_downstreamrequest()->set_upstreamuri(uri);
        m.mutable_downstreamrequest()->set_streamaccesskey(key.toStdString());
        m.mutable_downstreamrequest()->set_substreambitset(bitset);
        m.mutable_downstreamrequest()->add_codecs(codec);
        m.mutable_downstreamrequest()->set_accesstoken(token);
        return m;
    }

    // Opens an upstream; uri and key from the journal.
    void openUpstream(Client& up, int content, std::string& uri, QByteArray& key)
    {
        // The results go out through references because the ASSERT_ macros need a function
        // returning void.
        ASSERT_TRUE(up.connect(relay->mediaPort()));
        ControlMsgFromServer reply;
        ASSERT_TRUE(up.handshake(upstreamRequest(content), reply));
        ASSERT_TRUE(reply.has_streamrequestreply());
        uri = reply.streamrequestreply().uri();
        // The last entry is the newest upstream, and the uri check confirms that it is the one
        // just opened before its key is used.
        const auto upstreams = ofType(QStringLiteral("upstream"));
        ASSERT_FALSE(upstreams.empty());
        EXPECT_EQ(upstreams.back().value(QStringLiteral("uri")).toString().toStdString(), uri);
        // The journal writes the key as hex, so 32 digits become the 16 bytes that a downstream
        // has to present.
        key = QByteArray::fromHex(upstreams.back().value(QStringLiteral("accessKey")).toString().toLatin1());
        EXPECT_EQ(key.size(), 16);
    }

    // Opens a live audio downstream of the upstream with this uri and key.
    void openAudioDownstream(Client& down, const std::string& uri, const QByteArray& key)
    {
        ASSERT_TRUE(down.connect(relay->mediaPort()));
        ControlMsgFromServer reply;
        ASSERT_TRUE(down.handshake(downstreamRequest(uri, key, 1, mediaService::OPUS), reply));
        ASSERT_TRUE(reply.has_streamrequestreply());
    }

    std::unique_ptr<mediarelay::MediaRelay> relay;
    std::vector<QJsonObject> entries;
};

TEST_F(RelayProtocolTest, AudioGoesFromUpstreamToDownstreamUnchanged)
{
    startRelay();
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    // The uri must name the port the relay really listens on, as a downstream would use it to find
    // the upstream.
    EXPECT_EQ(QUrl(QString::fromStdString(uri)).port(), relay->mediaPort());

    Client down;
    ASSERT_TRUE(down.connect(relay->mediaPort()));
    ControlMsgFromServer reply;
    ASSERT_TRUE(down.handshake(downstreamRequest(uri, key, 1, mediaService::OPUS), reply));
    ASSERT_TRUE(reply.has_streamrequestreply());

    ControlMsgFromServer codecs;
    // The relay tells the upstream which codecs its downstreams want. Waiting for that also makes
    // sure the subscription is in place before the first payload is sent.
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kUpdateCodecList, codecs));
    ASSERT_EQ(codecs.updatecodeclist().codecs_size(), 1);
    EXPECT_EQ(codecs.updatecodeclist().codecs(0), mediaService::OPUS);

    std::vector<std::string> sent;
    // Sizes run from 1 to 344 bytes, so both header lengths occur: 29 bytes give 29 * 4 = 116,
    // which fits one varint byte, and 36 bytes give 144, which needs two.
    for (int i = 0; i < 50; ++i) {
        std::string payload(1 + i * 7, static_cast<char>(i));
        payload[0] = static_cast<char>(0x80 | i); // not a valid varint start on its own
        sent.push_back(payload);
        up.sendPayload(payload);
    }
    // Reading in the order of sending checks order, content and framing together; a lost or
    // repeated payload would shift all later comparisons.
    for (const std::string& expected : sent) {
        std::string content;
        std::uint32_t bitset = 0;
        ASSERT_TRUE(down.nextPayload(content, bitset));
        EXPECT_EQ(content, expected);
        EXPECT_EQ(bitset, 1u);
    }
    // An audio subscription asks for no key frame.
    for (const auto& m : up.controls) {
        EXPECT_FALSE(m.has_keyframerequest());
    }

    // The downstream leaves: the codec list empties.
    down.socket.disconnectFromHost();
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kUpdateCodecList, codecs));
    EXPECT_EQ(codecs.updatecodeclist().codecs_size(), 0);
}

TEST_F(RelayProtocolTest, AccessIsCheckedOnEveryRequest)
{
    startRelay();
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    // A well-formed uri on this very relay with an id that was not given out, so the lookup fails
    // and not the parsing.
    const std::string unknown
        = QStringLiteral("media://127.0.0.1:%1/999").arg(relay->mediaPort()).toStdString();

    struct Case {
        const char* name;
        ControlMsgFromClient request;
        int code; // 0: served
    };
    // The wrong key has 16 bytes like a real one, so it is refused for its value and not for its
    // length. The last row shows that the same request is served once uri, key and token are all
    // right.
    const Case cases[] = {
        { "unknown upstream", downstreamRequest(unknown, key, 1, mediaService::OPUS),
            common::STREAM_NOT_FOUND },
        { "wrong key", downstreamRequest(uri, "0123456789abcdef", 1, mediaService::OPUS),
            common::AUTHENTICATION_ERROR },
        { "empty token", downstreamRequest(uri, key, 1, mediaService::OPUS, ""),
            common::AUTHENTICATION_ERROR },
        { "good", downstreamRequest(uri, key, 1, mediaService::OPUS), 0 },
    };
    for (const Case& c : cases) {
        Client down;
        ASSERT_TRUE(down.connect(relay->mediaPort())) << c.name;
        ControlMsgFromServer reply;
        ASSERT_TRUE(down.handshake(c.request, reply)) << c.name;
        EXPECT_EQ(reply.has_streamrequestreply(), c.code == 0) << c.name;
        // Reading replyinfo when it is not set gives a default message with code 0, so served and
        // refused rows share one comparison.
        EXPECT_EQ(static_cast<int>(reply.replyinfo().statuscode()), c.code) << c.name;
    }

    Client emptyToken;
    ASSERT_TRUE(emptyToken.connect(relay->mediaPort()));
    ControlMsgFromServer reply;
    ASSERT_TRUE(emptyToken.handshake(upstreamRequest(common::AUDIO, ""), reply));
    EXPECT_EQ(reply.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);

    // A new key: the journal shows it; the old one is refused, the new one served.
    Client stale;
    // This downstream subscribes while the first key is still valid and stays connected, to
    // present that key again after the change.
    ASSERT_TRUE(stale.connect(relay->mediaPort()));
    ASSERT_TRUE(stale.handshake(downstreamRequest(uri, key, 1, mediaService::OPUS), reply));
    ASSERT_TRUE(reply.has_streamrequestreply());
    // The test reads no reply to a regenerate request, so the sign that it took effect is one more
    // upstream entry in the journal than before.
    const std::size_t keysBefore = ofType(QStringLiteral("upstream")).size();
    ControlMsgFromClient regenerate;
    regenerate.mutable_regenerateupstreamaccesskey()->set_data("opaque");
    up.sendControl(regenerate);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ofType(QStringLiteral("upstream")).size() > keysBefore; }, waitMs));
    const QByteArray newKey = QByteArray::fromHex(
        ofType(QStringLiteral("upstream")).back().value(QStringLiteral("accessKey")).toString().toLatin1());
    EXPECT_NE(newKey, key);
    // The int cast gives both pairs the same type, which the braced list needs. The old key now
    // gets the authentication error and the new one is served.
    for (const auto& [candidate, code] :
        { std::pair { key, int(common::AUTHENTICATION_ERROR) }, std::pair { newKey, 0 } }) {
        Client down;
        ASSERT_TRUE(down.connect(relay->mediaPort()));
        ASSERT_TRUE(down.handshake(downstreamRequest(uri, candidate, 1, mediaService::OPUS), reply));
        EXPECT_EQ(static_cast<int>(reply.replyinfo().statuscode()), code);
    }
    // The downstream that still holds the old key is refused when it presents it.
    ControlMsgFromClient update;
    update.mutable_updatedownstreamaccesskey()->set_streamaccesskey(key.toStdString());
    stale.sendControl(update);
    ControlMsgFromServer refused;
    // Pings may arrive ahead of the refusal, so messages are read until one carries reply info.
    ASSERT_TRUE(stale.nextControl(refused));
    while (!refused.has_replyinfo() && stale.nextControl(refused)) { }
    EXPECT_EQ(refused.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);
}

TEST_F(RelayProtocolTest, VideoFollowsTheSubscription)
{
    startRelay();
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::VIDEO_FACE, uri, key);
    Client down;
    ASSERT_TRUE(down.connect(relay->mediaPort()));
    ControlMsgFromServer reply;
    ASSERT_TRUE(down.handshake(downstreamRequest(uri, key, 1, mediaService::VP8), reply));
    ControlMsgFromServer keyframe;
    // A new video subscriber cannot decode from the middle of a stream, so the relay asks the
    // upstream for a key frame when one joins.
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kKeyframeRequest, keyframe));

    // The subscription is 1, and 4 & 1 is 0, so the first payload must be held back. Payloads keep
    // their order, so getting layer0 first proves that layer2 was not forwarded.
    up.sendPayload("layer2", 4);
    up.sendPayload("layer0", 1);
    std::string content;
    std::uint32_t bitset = 0;
    ASSERT_TRUE(down.nextPayload(content, bitset));
    EXPECT_EQ(content, "layer0");

    ControlMsgFromClient subscription;
    // 7 covers the three lowest bits, so a payload of bitset 4 now matches: 4 & 7 is 4.
    subscription.mutable_updatedownstreamsubscription()->set_substreambitset(7);
    down.sendControl(subscription);
    // Subscription and payload travel on different connections with no order between them. The key
    // frame request shows that the relay has applied the new bitset, so the next payload can be
    // sent.
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kKeyframeRequest, keyframe));
    up.sendPayload("layer2 again", 4);
    ASSERT_TRUE(down.nextPayload(content, bitset));
    EXPECT_EQ(content, "layer2 again");
    // The bitset arrives as the upstream sent it, not reduced to the subscriber's or reset to 1.
    EXPECT_EQ(bitset, 4u);
}

TEST_F(RelayProtocolTest, PingsGoBothWays)
{
    auto options = localOptions();
    // Short enough that the relay's own ping turns up early in the test.
    options.pingIntervalMs = 20;
    mediarelay::ConnectionFaults slow;
    startRelay(options);
    // A script receives the protocol, the connection's ordinal and the relay's default faults, and
    // returns the faults to use. Copying the defaults and changing one field keeps the others.
    relay->setScript([](mediarelay::Protocol, int, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        f.pongDelayMs = 30;
        return f;
    });
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    ControlMsgFromClient ping;
    ping.mutable_ping()->set_payload(123456);
    up.sendControl(ping);
    ControlMsgFromServer pong;
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kPong, pong));
    // The payload comes back unchanged, which is how a client matches a pong to its ping and
    // measures the round trip.
    EXPECT_EQ(pong.pong().payload(), 123456u);
    EXPECT_GT(pong.pong().servertimestamp(), 0u);

    ControlMsgFromServer serverPing;
    // The other direction: the client answers the relay's ping and reports a round trip of 40 ms.
    // No reply follows a pong, so the journal is where its arrival can be seen.
    ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kPing, serverPing));
    ControlMsgFromClient answer;
    answer.mutable_pong()->set_payload(serverPing.ping().payload());
    answer.mutable_pong()->set_clientrttms(40);
    up.sendControl(answer);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonObject& e : ofType(QStringLiteral("message"))) {
                if (e.value(QStringLiteral("message")).toString() == QLatin1String("pong")
                    && e.value(QStringLiteral("clientRttMs")).toInt() == 40) {
                    return true;
                }
            }
            return false;
        },
        waitMs));
}

TEST_F(RelayProtocolTest, ScriptedFaultsOfTheMediaService)
{
    struct Case {
        const char* name;
        mediarelay::ConnectionFaults faults;
    };
    // Sets the three values that vary between rows and leaves the other faults at their defaults.
    // Status 0 means that no error is scripted.
    auto faults = [](int wire, int status, bool disconnect) {
        mediarelay::ConnectionFaults f;
        f.wireVersion = wire;
        f.statusCode = status;
        f.disconnect = disconnect;
        return f;
    };
    const Case cases[] = {
        { "wrong wire version", faults(2, 0, false) },
        { "status 1002", faults(1, 1002, false) },
        { "status 503", faults(1, 503, false) },
        { "disconnect", faults(1, 0, true) },
    };
    startRelay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda refers to the current row; the array outlives the loop, and the script is
        // replaced in the next round or cleared after the last.
        relay->setScript(
            [&c](mediarelay::Protocol, int, const mediarelay::ConnectionFaults&) { return c.faults; });
        Client client;
        ASSERT_TRUE(client.connect(relay->mediaPort()));
        client.sendWireVersion();
        std::uint64_t version = 0;
        ASSERT_TRUE(client.readWireVersion(version));
        EXPECT_EQ(version, static_cast<std::uint64_t>(c.faults.wireVersion));
        // With a version the client does not speak the conversation is over, so the remaining
        // steps make no sense for this row.
        if (c.faults.wireVersion != 1) {
            continue;
        }
        ControlMsgFromClient welcome;
        welcome.mutable_welcome();
        client.sendControl(welcome);
        client.sendControl(upstreamRequest(common::AUDIO));
        ControlMsgFromServer m;
        // The welcome comes even when an error status is scripted: the fault replaces the answer
        // to the stream request, not the handshake before it.
        ASSERT_TRUE(client.nextControlOf(ControlMsgFromServer::kWelcome, m));
        ASSERT_TRUE(client.nextControl(m));
        if (c.faults.statusCode) {
            EXPECT_EQ(static_cast<int>(m.replyinfo().statuscode()), c.faults.statusCode);
            EXPECT_FALSE(m.has_streamrequestreply());
        } else {
            // The scripted disconnect follows a normal reply, so the client first sees its request
            // granted and is then told to leave.
            EXPECT_TRUE(m.has_streamrequestreply());
            ASSERT_TRUE(client.nextControlOf(ControlMsgFromServer::kDisconnect, m));
        }
    }

    // A client that speaks another wire version is closed.
    relay->setScript({});
    Client other;
    ASSERT_TRUE(other.connect(relay->mediaPort()));
    other.sendWireVersion(2);
    EXPECT_TRUE(other.waitClosed());
}

TEST_F(RelayProtocolTest, BadFramesCloseTheConnection)
{
    startRelay();
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string overBound;
    mediarelay::appendVarint(overBound, ((16u << 20) + 1) << 2);
    // 06 80 announces a one-byte body whose bitset does not end within it. 05 FF is a sound frame,
    // a control message of one byte, but FF alone is an unfinished protobuf tag, so the failure
    // comes one layer later, in parsing the message.
    const Case cases[] = {
        { "over-bound frame", overBound },
        { "bitset past the body", std::string("\x06\x80", 2) },
        { "unparsable control message", std::string("\x05\xFF", 2) },
    };
    for (const Case& c : cases) {
        Client client;
        ASSERT_TRUE(client.connect(relay->mediaPort())) << c.name;
        // The relay reads the wire version first; without it the bad bytes would be taken for a
        // version and not for a frame.
        client.sendWireVersion();
        client.send(c.bytes);
        EXPECT_TRUE(client.waitClosed()) << c.name;
    }
}

TEST_F(RelayProtocolTest, VandrelGroupsForwardFramesAndMouseStates)
{
    startRelay();
    Client first;
    Client second;
    ASSERT_TRUE(first.connect(relay->vandrelPort()));
    // The second member uses the port without TLS, so the test also shows that both ports serve
    // the same groups.
    ASSERT_TRUE(second.connect(relay->vandrelPlainPort(), false));
    ASSERT_TRUE(first.joinVandrel("stream-1"));
    ASSERT_TRUE(second.joinVandrel("stream-1"));
    vandrel::VandrelMsgFromServer m;
    // Taken off the queue here, or it would be the first message read where a later step expects
    // the mouse state.
    ASSERT_TRUE(first.nextVandrel(m));
    EXPECT_TRUE(m.has_keyframerequest()); // someone joined

    vandrel::VandrelMsgFromClient frame;
    frame.mutable_videoframe()->set_codec(vandrel::VP8);
    frame.mutable_videoframe()->set_videodata("frame bytes");
    frame.mutable_videoframe()->set_flags(1);
    first.sendVandrel(frame);
    // The frame goes to the other member with its data and flags unchanged.
    ASSERT_TRUE(second.nextVandrel(m));
    ASSERT_TRUE(m.has_videoframe());
    EXPECT_EQ(m.videoframe().videodata(), "frame bytes");
    EXPECT_EQ(m.videoframe().flags(), 1u);

    vandrel::VandrelMsgFromClient mouse;
    mouse.mutable_custompayload()->mutable_mousestate()->set_relativex(250);
    mouse.mutable_custompayload()->mutable_mousestate()->set_buttons(5);
    // Sent the opposite way from the video frame, as either member of a group may send to the
    // other.
    second.sendVandrel(mouse);
    ASSERT_TRUE(first.nextVandrel(m));
    ASSERT_TRUE(m.has_custompayload());
    EXPECT_EQ(m.custompayload().mousestate().relativex(), 250);
    EXPECT_EQ(m.custompayload().mousestate().buttons(), 5u);

    vandrel::VandrelMsgFromClient ping;
    ping.mutable_ping()->set_type(vandrel::PING);
    ping.mutable_ping()->set_clienttimestamp(77);
    first.sendVandrel(ping);
    ASSERT_TRUE(first.nextVandrel(m));
    ASSERT_TRUE(m.has_ping());
    // The pong returns the client's own timestamp, 77, so the sender can work out the round trip,
    // and adds the relay's time next to it.
    EXPECT_EQ(m.ping().type(), vandrel::PONG);
    EXPECT_EQ(m.ping().clienttimestamp(), 77);
    EXPECT_GT(m.ping().vandreltimestamp(), 0);

    // Another stream id is another group.
    Client stranger;
    // Connects to the same port as the first member, so nothing but the stream id tells the groups
    // apart.
    ASSERT_TRUE(stranger.connect(relay->vandrelPort()));
    ASSERT_TRUE(stranger.joinVandrel("stream-2"));
    stranger.sendVandrel(frame);
    first.sendVandrel(ping);
    ASSERT_TRUE(first.nextVandrel(m));
    EXPECT_TRUE(m.has_ping()); // nothing of stream-2 came first
}

TEST_F(RelayProtocolTest, VandrelScriptedStatusesAndBadHeaders)
{
    startRelay();
    for (const int code : { 104, 1100, 1101 }) {
        // The code is captured by value, as the loop variable is gone by the time of the next
        // round.
        relay->setScript([code](mediarelay::Protocol, int, const mediarelay::ConnectionFaults&) {
            mediarelay::ConnectionFaults f;
            f.statusCode = code;
            return f;
        });
        Client client;
        ASSERT_TRUE(client.connect(relay->vandrelPort()));
        vandrel::VandrelMsgFromClient request;
        request.mutable_streamrequest()->set_streamid("s");
        client.sendVandrel(request);
        vandrel::VandrelMsgFromServer m;
        ASSERT_TRUE(client.nextVandrel(m));
        // The welcome still precedes the scripted status, as it does in a normal join.
        EXPECT_TRUE(m.has_welcome());
        ASSERT_TRUE(client.nextVandrel(m));
        EXPECT_EQ(static_cast<int>(m.replyinfo().statuscode()), code);
    }
    relay->setScript({});
    // Three length bytes that all announce another one are already too many, so the relay must
    // close on the first string without waiting for a fourth byte. The lengths are given so that
    // exactly these bytes are sent.
    for (const std::string& header : { std::string("\x80\x80\x80", 3), std::string("\x80\x80\x80\x01", 4) }) {
        Client client;
        ASSERT_TRUE(client.connect(relay->vandrelPort()));
        client.send(header);
        EXPECT_TRUE(client.waitClosed());
    }
}

TEST_F(RelayProtocolTest, MediaFaultsOnForwardedPayloads)
{
    struct Case {
        const char* name;
        mediarelay::MediaFaults faults;
        std::vector<int> expected; // indices of the sent payloads, in arrival order
    };
    // Each value is a probability. The rows use 0 and 1 alone, which makes the outcome certain and
    // the expected order exact.
    auto make = [](double drop, double reorder, double duplicate) {
        mediarelay::MediaFaults f;
        f.drop = drop;
        f.reorder = reorder;
        f.duplicate = duplicate;
        return f;
    };
    // With reorder at 1, payload 0 is held until 1 has gone, then 2 until 3 has gone, giving 1, 0,
    // 3, 2. An even number of payloads leaves none held back at the end.
    const Case cases[] = {
        { "duplicate", make(0, 0, 1), { 0, 0, 1, 1, 2, 2, 3, 3 } },
        { "reorder", make(0, 1, 0), { 1, 0, 3, 2 } },
        { "drop", make(1, 0, 0), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a new relay but the entries belong to the fixture; left in, the 8
        // forwards of the first row would be added to the 4 of the second.
        entries.clear();
        auto options = localOptions();
        options.faults = c.faults;
        startRelay(options);
        Client up;
        std::string uri;
        QByteArray key;
        openUpstream(up, common::AUDIO, uri, key);
        Client down;
        openAudioDownstream(down, uri, key);
        for (int i = 0; i < 4; ++i) {
            up.sendPayload(std::string("payload-") + char('0' + i));
        }
        // A marker through a second, fault-free road tells when the relay has handled all four.
        ControlMsgFromClient ping;
        ping.mutable_ping()->set_payload(1);
        up.sendControl(ping);
        ControlMsgFromServer pong;
        ASSERT_TRUE(up.nextControlOf(ControlMsgFromServer::kPong, pong));
        for (const int index : c.expected) {
            std::string content;
            std::uint32_t bitset = 0;
            ASSERT_TRUE(down.nextPayload(content, bitset));
            EXPECT_EQ(content, std::string("payload-") + char('0' + index));
        }
        // The journal has one forward entry per copy sent out: 8, 4 and 0 for the three rows. For
        // the drop row this shows that nothing was sent without waiting for a payload that will
        // not come.
        EXPECT_EQ(ofType(QStringLiteral("forward")).size(), c.expected.size());
        EXPECT_EQ(ofType(QStringLiteral("dropped")).size(), c.faults.drop > 0 ? 4u : 0u);
    }
}

TEST_F(RelayProtocolTest, DelayedPayloadsArriveInTheJournalsOrder)
{
    auto options = localOptions();
    // A random part on top of the fixed delay could let a later payload overtake an earlier one if
    // each were timed alone.
    options.faults.delayMs = 5;
    options.faults.jitterMs = 5;
    startRelay(options);
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    Client down;
    openAudioDownstream(down, uri, key);
    for (int i = 0; i < 40; ++i) {
        up.sendPayload("p" + std::to_string(i));
    }
    std::vector<std::string> received;
    for (int i = 0; i < 40; ++i) {
        std::string content;
        std::uint32_t bitset = 0;
        ASSERT_TRUE(down.nextPayload(content, bitset));
        received.push_back(content);
    }
    const auto forwards = ofType(QStringLiteral("forward"));
    ASSERT_EQ(forwards.size(), 40u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        std::string frame;
        // The journal entry holds a frame's size and not its content, so the received text is
        // framed again to compare. Payloads p0 to p9 make frames of 3 bytes, p10 to p39 frames of
        // 4.
        mediarelay::makeMediaFrame(frame, false, 1, received[i]);
        EXPECT_EQ(forwards[i].value(QStringLiteral("bytes")).toInt(), static_cast<int>(frame.size()));
    }
}

TEST_F(RelayProtocolTest, StalledReaderGetsEveryPayloadAfterResuming)
{
    startRelay();
    // The upstream connects first and so has ordinal 0; the downstream keeps the default faults
    // and reads normally.
    relay->setScript([](mediarelay::Protocol, int ordinal, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        f.stall = ordinal == 0; // the upstream
        return f;
    });
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    Client down;
    openAudioDownstream(down, uri, key);

    constexpr int count = 256;
    const std::string body(16 * 1024, 'a');
    for (int i = 0; i < count; ++i) {
        // The bodies are all alike, so the number in front is what reveals a lost, repeated or
        // misplaced payload.
        up.sendPayload(std::to_string(i) + ":" + body);
    }
    // The payloads come to about 4 MiB. The sum covers bytes not yet encrypted and encrypted bytes
    // not yet written to the network, so over a million bytes are still with the client when the
    // stall is lifted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return up.socket.encryptedBytesToWrite() + up.socket.bytesToWrite() > 1000000; }, waitMs));
    relay->resumeStalled();
    for (int i = 0; i < count; ++i) {
        std::string content;
        std::uint32_t bitset = 0;
        ASSERT_TRUE(down.nextPayload(content, bitset)) << i;
        ASSERT_EQ(content, std::to_string(i) + ":" + body);
    }
}

TEST_F(RelayProtocolTest, DownstreamThatNeverReadsHasABoundedQueueAndDelaysNoOne)
{
    mediarelay::RelayOptions options = localOptions();
    // Two limits in a row: up to about 64 KiB is handed to the socket, what exceeds that waits in
    // the relay's queue of at most 256 KiB, and what does not fit there is dropped.
    options.socketHighWater = 64 * 1024;
    options.queueLimit = 256 * 1024;
    startRelay(options);
    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::AUDIO, uri, key);
    Client reader;
    openAudioDownstream(reader, uri, key);
    // The newest connection entry is the one just opened, so each id must be read before the next
    // client connects.
    const int readerId = ofType(QStringLiteral("connection")).back().value(QStringLiteral("id")).toInt();
    // Takes nothing off its socket after the handshake: small buffers make the relay feel it soon.
    Client stalled;
    // Qt reads from the network whenever the event loop runs, even if the test does not ask for
    // data. Without this limit the client would take in everything and the relay would not notice
    // a slow reader.
    stalled.socket.setReadBufferSize(4096);
    openAudioDownstream(stalled, uri, key);
    stalled.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    const int stalledId = ofType(QStringLiteral("connection")).back().value(QStringLiteral("id")).toInt();
    ASSERT_NE(readerId, stalledId);

    // Batches until the stalled downstream has lost a good number of frames; the reader must take
    // each batch whole and in order before the next one goes. The cap on frames (64 MiB) is far
    // beyond what the kernel's buffers and the relay's bound together can hold.
    const std::string body(16 * 1024, 'm');
    // The 16 extra bytes cover the number, its colon and the frame header: at most 5 and 3 bytes
    // here.
    const qint64 frameBytes = static_cast<qint64>(body.size()) + 16;
    // Eight frames are about 128 KiB, half the queue limit, so a downstream that takes each batch
    // before the next one cannot lose a frame.
    constexpr int batch = 8;
    constexpr int maxFrames = 4096;
    constexpr qint64 enoughDropped = 64;
    int sent = 0;
    // Kernel buffers differ between machines, so the loop runs until enough drops are counted
    // instead of sending a fixed amount.
    while (sent < maxFrames && relay->queueState(stalledId).droppedFrames < enoughDropped) {
        for (int i = 0; i < batch; ++i) {
            up.sendPayload(std::to_string(sent + i) + ":" + body);
        }
        for (int i = 0; i < batch; ++i) {
            std::string content;
            std::uint32_t bitset = 0;
            ASSERT_TRUE(reader.nextPayload(content, bitset)) << sent + i;
            ASSERT_EQ(content, std::to_string(sent + i) + ":" + body);
        }
        sent += batch;
        const mediarelay::QueueState q = relay->queueState(stalledId);
        ASSERT_LE(q.queuedBytes, options.queueLimit) << "after " << sent;
        // The mark is tested before a frame is handed over, so the socket may go past it. Two
        // frames of room make the bound 65536 + 2 * 16400 = 98336 bytes.
        ASSERT_LE(q.socketBytes, options.socketHighWater + 2 * frameBytes) << "after " << sent;
    }
    const mediarelay::QueueState stalledQueue = relay->queueState(stalledId);
    ASSERT_GE(stalledQueue.droppedFrames, enoughDropped) << "no drops after " << sent << " frames";
    // Dropping does not empty the queue: frames that fitted are still held for the stalled
    // downstream.
    EXPECT_GT(stalledQueue.queuedFrames, 0);
    EXPECT_EQ(relay->queueState(readerId).droppedFrames, 0);

    // The journal counts the drops, of the stalled downstream only.
    const auto drops = ofType(QStringLiteral("queue-full"));
    ASSERT_FALSE(drops.empty());
    for (const QJsonObject& e : drops) {
        EXPECT_EQ(e.value(QStringLiteral("id")).toInt(), stalledId);
    }
    // The number in an entry is the running total for the connection, so the last entry must agree
    // with the relay's counter.
    EXPECT_EQ(drops.back().value(QStringLiteral("dropped")).toInteger(), stalledQueue.droppedFrames);
}

TEST_F(RelayProtocolTest, SilenceAndTruncationAfterTheHandshake)
{
    startRelay();
    // The three clients get their fault by the order of connecting: silent, truncated, then junk.
    // Another connection in between would shift the roles.
    relay->setScript([](mediarelay::Protocol, int ordinal, const mediarelay::ConnectionFaults&) {
        mediarelay::ConnectionFaults f;
        f.silence = ordinal == 0;
        f.truncate = ordinal == 1;
        f.garbage = ordinal == 2;
        return f;
    });
    Client silent;
    ASSERT_TRUE(silent.connect(relay->mediaPort()));
    silent.sendWireVersion();
    ControlMsgFromClient welcome;
    welcome.mutable_welcome();
    silent.sendControl(welcome);
    // The relay answered the welcome (journaled), yet wrote nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonObject& e : ofType(QStringLiteral("message"))) {
                if (e.value(QStringLiteral("dir")).toString() == QLatin1String("out")) {
                    return true;
                }
            }
            return false;
        },
        waitMs));

    Client truncated;
    ASSERT_TRUE(truncated.connect(relay->mediaPort()));
    truncated.sendWireVersion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return truncated.socket.bytesAvailable() >= 13; }, waitMs));
    const QByteArray half = truncated.socket.readAll();
    // The wire version, the header of a 100-byte frame, then 10 bytes only.
    EXPECT_EQ(half.left(3).toHex(), QByteArray("019003"));
    EXPECT_EQ(half.size(), 13);
    // Checked after the whole exchange with the second client, which gave any bytes for the first
    // one time to arrive.
    EXPECT_EQ(silent.socket.bytesAvailable(), 0);

    Client junk;
    ASSERT_TRUE(junk.connect(relay->mediaPort()));
    junk.sendWireVersion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return junk.socket.bytesAvailable() >= 65; }, waitMs));
    // After the version byte, 05 announces a control message of one byte, and FF cannot be parsed
    // as one.
    EXPECT_EQ(junk.socket.read(3).toHex(), QByteArray("0105ff")); // a frame that holds no message
}

} // namespace

// Follows one upstream through the host's callbacks: opened, given a new key, closed. Refusals by
// the host's token check are tested for both directions. The events are gathered in call order, so
// their positions in the vector are part of what is checked.
TEST_F(RelayProtocolTest, HostHooksSeeUpstreamsAndRefuseUnknownTokens)
{
    startRelay();
    std::vector<std::pair<std::string, mediarelay::UpstreamEvent>> events;
    mediarelay::RelayHooks hooks;
    // Accepts the default token of the request helpers and no other, so openUpstream keeps working
    // while the stranger is refused.
    hooks.acceptToken = [](const QByteArray& token) { return token == "join-token"; };
    hooks.upstreamOpened = [&](const mediarelay::UpstreamEvent& e) { events.emplace_back("opened", e); };
    hooks.upstreamRekeyed = [&](const mediarelay::UpstreamEvent& e) { events.emplace_back("rekeyed", e); };
    hooks.upstreamClosed = [&](const mediarelay::UpstreamEvent& e) { events.emplace_back("closed", e); };
    relay->setHooks(hooks);

    // A stranger's token is refused with 1002 for either direction, and nothing is announced.
    Client stranger;
    ASSERT_TRUE(stranger.connect(relay->mediaPort()));
    ControlMsgFromServer reply;
    ASSERT_TRUE(stranger.handshake(upstreamRequest(common::VIDEO_FACE, "stranger"), reply));
    EXPECT_EQ(reply.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);
    EXPECT_TRUE(events.empty());

    Client up;
    std::string uri;
    QByteArray key;
    openUpstream(up, common::VIDEO_FACE, uri, key);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "opened");
    EXPECT_EQ(events[0].second.uri.toStdString(), uri);
    EXPECT_EQ(events[0].second.key, key);
    EXPECT_EQ(events[0].second.token, QByteArray("join-token"));
    EXPECT_EQ(events[0].second.content, int(common::VIDEO_FACE));
    EXPECT_GT(events[0].second.createdAtMs, 0);
    // The id is the last part of the uri, so a host can find an upstream by either.
    EXPECT_EQ(QStringLiteral("media://127.0.0.1:%1/").arg(relay->mediaPort()) + events[0].second.id,
        events[0].second.uri);

    Client down;
    ASSERT_TRUE(down.connect(relay->mediaPort()));
    // The uri and the key are right here, so the refusal can only come from the token.
    ASSERT_TRUE(down.handshake(downstreamRequest(uri, key, 1, mediaService::VP8, "stranger"), reply));
    EXPECT_EQ(reply.replyinfo().statuscode(), common::AUTHENTICATION_ERROR);

    ControlMsgFromClient regenerate;
    regenerate.mutable_regenerateupstreamaccesskey()->set_data("opaque");
    up.sendControl(regenerate);
    // The hook runs while the relay handles the request in the event loop; the exact count also
    // shows that the refused downstream added no event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2u; }, waitMs));
    EXPECT_EQ(events[1].first, "rekeyed");
    EXPECT_NE(events[1].second.key, key);
    // A new key does not make a new upstream: the creation time stays while the key changes.
    EXPECT_EQ(events[1].second.createdAtMs, events[0].second.createdAtMs);

    up.socket.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3u; }, waitMs));
    EXPECT_EQ(events[2].first, "closed");
    // The closing event carries the id of the opening one, which lets a host remove the right
    // entry.
    EXPECT_EQ(events[2].second.id, events[0].second.id);
}
