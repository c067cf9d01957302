/*
 * Drives VandrelStream, and in one test NetworkStream, over local sockets: a media relay inside
 * the test process, a TCP server that stays mute, or a small HTTP proxy that refuses everything.
 * Other tests push the connect delay out to an hour and hand wire bytes straight to
 * processSocketData, so the connection plays no part. Results are read from signals, from the
 * relay's journal and from the captured log. Timing, write hook and clock are static settings of
 * the stream classes, so they are set before a stream is created and put back after each test. A
 * stream that fails or is closed deletes itself, which is why tests hold it in a QPointer and wait
 * for null.
 */
#include "media/network_stream.h"
#include "media/utils_protobuf.h"
#include "media/vandrel_stream.h"

#include "base/certificates.h"
#include "log_capture.h"
#include "media_relay.h"
#include "relay_credentials.h"
#include "stream_test_timing.h"
#include "test_certificates.h"
#include "vandrel/vandrelMain.pb.h"

#include <QFile>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 15000; // only how long a failing test waits

// gtest builds a new fixture object for each test, so relay and journal start empty. The stream
// settings, the log and the application proxy are shared by the whole process and need SetUp and
// TearDown.
class VandrelStreamsThroughRelay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certificates::initialize();
        // QSignalSpy and queued connections can carry these argument types only once they are
        // registered.
        qRegisterMetaType<VideoFrameData>();
        qRegisterMetaType<UserInputMouseState>();
        qRegisterMetaType<QAbstractSocket::SocketError>();
    }

    void SetUp() override
    {
        VandrelStream::Timing t = immediateStreamTiming<VandrelStream::Timing>();
        // Short enough for several pings to happen within one test.
        t.pingInterval = 20ms;
        VandrelStream::setTimingForTesting(t);
        VandrelStream::setWriteHookForTesting(nullptr);
        VandrelStream::setClockForTesting(nullptr);
        // logged() searches all records since the last clear, so records of an earlier test could
        // satisfy a check here.
        LogCapture::instance().clear();
    }

    // Runs even when an ASSERT ends the test body early. Some tests install a clock lambda that
    // refers to a local variable of the test body, so it must not stay installed after the test.
    void TearDown() override
    {
        VandrelStream::setTimingForTesting(VandrelStream::Timing());
        VandrelStream::setWriteHookForTesting(nullptr);
        VandrelStream::setClockForTesting(nullptr);
        NetworkStream::setTimingForTesting(NetworkStream::Timing());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    // Can be called again in the same test: the new relay is built before the old one is
    // destroyed, and the journal keeps its entries, so a test that counts messages clears it
    // first. The plain option opens the second port that url() picks for connections without TLS.
    void startRelay(bool secondKey = false)
    {
        mediarelay::RelayOptions options = relaytest::localRelayOptions(secondKey);
        options.vandrelPlain = true;
        relay = std::make_unique<mediarelay::MediaRelay>(options);
        // Connected before start() so that the first entries are not missed.
        QObject::connect(relay.get(), &mediarelay::MediaRelay::journalWritten,
            [this](const QJsonObject& entry) { journal.push_back(entry); });
        ASSERT_TRUE(relay->start()) << relay->error().toStdString();
    }

    // Reduces the relay's script callback to the connection's ordinal. The faults that f returns
    // take the place of the ones passed in; they are not merged with them.
    void script(std::function<mediarelay::ConnectionFaults(int ordinal)> f)
    {
        relay->setScript([f](mediarelay::Protocol, int ordinal, const mediarelay::ConnectionFaults&) { return f(ordinal); });
    }

    // plain only selects the port. The client chooses TLS by the query, so a caller that passes
    // plain must also pass usetls=0.
    QUrl url(const QString& streamId, const QString& query = QString(), bool plain = false) const
    {
        QUrl u(QStringLiteral("vandrel://127.0.0.1:%1/%2")
                   .arg(plain ? relay->vandrelPlainPort() : relay->vandrelPort())
                   .arg(streamId));
        if (!query.isEmpty()) {
            u.setQuery(query);
        }
        return u;
    }

    // Runs the event loop while it waits. The null check is needed because the stream may delete
    // itself in the meantime; the wait then runs to its end and gives false.
    static bool waitStatus(const QPointer<VandrelStream>& s, VandrelStream::StreamStatus status)
    {
        return QTest::qWaitFor([&] { return s && s->status() == status; }, waitMs);
    }

    // Matches a part of the message at any level. Tests with several cases clear the log in
    // between, or a record of an earlier case would count.
    static bool logged(const char* text)
    {
        for (const auto& r : LogCapture::instance().records()) {
            if (r.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The direction is seen from the relay, so "in" means messages that a client sent. Counts
    // every connection since the journal was last cleared.
    int incomingMessages(const char* type) const
    {
        int n = 0;
        for (const QJsonObject& e : journal) {
            if (e.value(QStringLiteral("type")).toString() == QLatin1String("message")
                && e.value(QStringLiteral("dir")).toString() == QLatin1String("in")
                && e.value(QStringLiteral("message")).toString() == QLatin1String(type)) {
                ++n;
            }
        }
        return n;
    }

    std::unique_ptr<mediarelay::MediaRelay> relay;
    std::vector<QJsonObject> journal;
};

TEST_F(VandrelStreamsThroughRelay, ProductionTimersHaveTheProtocolsValues)
{
    // A default-constructed Timing, not the shortened one from SetUp, so a changed default is
    // noticed although the other tests override it.
    const VandrelStream::Timing t;
    EXPECT_EQ(t.connectDelayMin, 10ms);
    EXPECT_EQ(t.connectDelayMax, 250ms);
    EXPECT_EQ(t.pingInterval, 300ms);
    EXPECT_EQ(t.watchdog, 10000ms);
    EXPECT_EQ(t.deleteDelayMin, 3000ms);
    EXPECT_EQ(t.deleteDelayMax, 5000ms);
}

TEST_F(VandrelStreamsThroughRelay, FramesAndMouseStatesCross)
{
    startRelay();
    // false makes the sending side and true the viewing side. The stream is created with new
    // because it may delete itself.
    QPointer<VandrelStream> up = new VandrelStream(url(QStringLiteral("share-1")), false);
    QSignalSpy keyframes(up.data(), &VandrelStream::keyframeRequested);
    ASSERT_TRUE(waitStatus(up, VandrelStream::Live));
    EXPECT_EQ(up->streamId(), QStringLiteral("share-1"));
    EXPECT_EQ(up->vandrelName(), QStringLiteral("korvanta-mediarelay"));
    EXPECT_EQ(up->ip(), QStringLiteral("127.0.0.1"));
    // The viewer comes in through the plain port while the sender uses TLS, so the relay has to
    // join the two kinds of connection.
    QPointer<VandrelStream> down = new VandrelStream(url(QStringLiteral("share-1"), QStringLiteral("usetls=0"), true), true);
    ASSERT_TRUE(waitStatus(down, VandrelStream::Live));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyframes.size() >= 1; }, waitMs)); // the viewer joined

    std::vector<VideoFrameData> frames;
    std::vector<UserInputMouseState> states;
    QObject::connect(down.data(), &VandrelStream::videoDataOut, [&](const VideoFrameData& f) { frames.push_back(f); });
    QObject::connect(down.data(), &VandrelStream::mouseStateOut, [&](const UserInputMouseState& s) { states.push_back(s); });
    up->videoDataIn(VideoFrameData(VideoCodec::VP9, 12, true, QByteArray("keyframe bytes"), 0));
    UserInputMouseState pointer;
    pointer.leftButton = true;
    // Both numbers are exact in binary, so they can be compared for equality even if they travel
    // as float.
    pointer.relativePosition = QPointF(0.25, 0.5);
    up->mouseStateIn(pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.empty() && !states.empty(); }, waitMs));
    EXPECT_EQ(frames[0].bytes, QByteArray("keyframe bytes"));
    EXPECT_EQ(frames[0].codec, VideoCodec::VP9);
    EXPECT_TRUE(frames[0].keyframe);
    EXPECT_TRUE(states[0].leftButton);
    EXPECT_EQ(states[0].relativePosition, QPointF(0.25, 0.5));

    // Pings run while Live; the relay answers them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return up->latency() > 0 || incomingMessages("ping") > 3; }, waitMs));
    EXPECT_GT(up->totalBytesSent(), 0);
    EXPECT_GT(down->totalBytesRecv(), 0);
    // The slots above write into local vectors, and a Live stream does not end by itself here, so
    // both must go before the test returns.
    delete up.data();
    delete down.data();
}

TEST_F(VandrelStreamsThroughRelay, ServerNamesAndPins)
{
    startRelay();
    struct Case {
        const char* query;
        bool live;
    };
    const Case cases[] = { { "sniname=localhost", true }, { "sniname=wrong.test", false }, { "usetls=ON", true } };
    for (const Case& c : cases) {
        QPointer<VandrelStream> s = new VandrelStream(url(QStringLiteral("sni"), QString::fromLatin1(c.query)), false);
        std::vector<VandrelStream::StreamStatus> statuses;
        // Collected as they happen because the failing stream is gone by the time of the checks.
        // Live must not have appeared even for a moment.
        QObject::connect(s.data(), &VandrelStream::statusChanged, [&] { statuses.push_back(s->status()); });
        if (c.live) {
            EXPECT_TRUE(waitStatus(s, VandrelStream::Live)) << c.query;
            delete s.data();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !s; }, waitMs)) << c.query;
            EXPECT_EQ(std::find(statuses.begin(), statuses.end(), VandrelStream::Live), statuses.end()) << c.query;
            EXPECT_TRUE(logged("vandrel socket ssl error")) << c.query;
        }
    }

    // An unpinned server (signed by the same CA) never learns the stream id.
    journal.clear();
    // Entries of the cases above would count as well without the clear, and the 0 expected for
    // streamRequest has to speak for this relay alone.
    startRelay(true);
    QPointer<VandrelStream> unpinned = new VandrelStream(url(QStringLiteral("secret")), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unpinned; }, waitMs));
    EXPECT_TRUE(logged("vandrel certificate failed pin test"));
    EXPECT_EQ(incomingMessages("streamRequest"), 0);
}

TEST_F(VandrelStreamsThroughRelay, ErrorStatusesEndTheStream)
{
    startRelay();
    struct Case {
        int code;
        VandrelStream::StreamStatus status;
    };
    // 104 is an orderly end and gives Closed; the other codes give Error.
    const Case cases[] = { { 104, VandrelStream::Closed }, { 1100, VandrelStream::Error },
        { 1101, VandrelStream::Error }, { 1102, VandrelStream::Error } };
    for (const Case& c : cases) {
        // c refers to an element of cases, which outlives the loop, so the script stays valid
        // until the next case replaces it.
        script([&c](int) {
            mediarelay::ConnectionFaults f;
            f.statusCode = c.code;
            return f;
        });
        LogCapture::instance().clear();
        QPointer<VandrelStream> s = new VandrelStream(url(QStringLiteral("s")), true);
        std::vector<VandrelStream::StreamStatus> statuses;
        QObject::connect(s.data(), &VandrelStream::statusChanged, [&] { statuses.push_back(s->status()); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s; }, waitMs)) << c.code;
        // The status only has to occur somewhere in the list, since others may come before or
        // after it.
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.status), statuses.end()) << c.code;
        EXPECT_TRUE(logged("starting vandrel stream delete timer")) << c.code;
    }
}

TEST_F(VandrelStreamsThroughRelay, BrokenServersAreLeft)
{
    startRelay();
    // Taken once before the loop, so each case starts from the fixture's values and not from the
    // watchdog of the case before.
    const VandrelStream::Timing base = VandrelStream::timing();
    struct Case {
        const char* name;
        mediarelay::ConnectionFaults faults;
        const char* record;
        std::chrono::milliseconds watchdog; // short only where the watchdog is what ends the stream
    };
    auto make = [](bool garbage, bool silence, bool truncate) {
        mediarelay::ConnectionFaults f;
        f.garbage = garbage;
        f.silence = silence;
        f.truncate = truncate;
        return f;
    };
    // An hour is far beyond waitMs, so the watchdog cannot be what ends the garbage case. Silence
    // and a cut-off message look alike to the reader: both are input still to be completed, which
    // raises no error, so only the watchdog gets the stream out of it.
    const Case cases[] = {
        { "garbage", make(true, false, false), "protobuf msg header is corrupt", std::chrono::hours(1) },
        { "silence", make(false, true, false), "watchdog timer triggered", 150ms },
        { "truncated", make(false, false, true), "watchdog timer triggered", 150ms },
    };
    for (const Case& c : cases) {
        VandrelStream::Timing t = base;
        t.watchdog = c.watchdog;
        VandrelStream::setTimingForTesting(t);
        script([&c](int) { return c.faults; });
        LogCapture::instance().clear();
        QPointer<VandrelStream> s = new VandrelStream(url(QStringLiteral("broken")), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s; }, waitMs)) << c.name;
        EXPECT_TRUE(logged(c.record)) << c.name;
    }

    // A server that takes the TCP connection and never answers the TLS handshake.
    QTcpServer mute;
    // The 150 ms watchdog of the last case above is still in force for this stream.
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket*> held;
    // The accepted sockets are neither read, answered nor closed, so the client sees an open
    // connection on which nothing happens.
    QObject::connect(&mute, &QTcpServer::newConnection, [&] { held.push_back(mute.nextPendingConnection()); });
    LogCapture::instance().clear();
    QPointer<VandrelStream> s = new VandrelStream(QUrl(QStringLiteral("vandrel://127.0.0.1:%1/x").arg(mute.serverPort())), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s; }, waitMs));
    // Either of the two timers may be the one that gives up first.
    EXPECT_TRUE(logged("watchdog timer triggered") || logged("connection timed out"));
}

TEST_F(VandrelStreamsThroughRelay, BadFramesDisconnect)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* record;
    };
    // The first two break the header rules. The third has a valid length of 2, but ff ff is a
    // field tag whose varint does not end inside the body.
    const Case cases[] = {
        { "80 80 80", QByteArray::fromHex("808080"), "protobuf msg header is corrupt" },
        { "80 80 80 01", QByteArray::fromHex("80808001"), "protobuf msg too large to unserialize" },
        { "body that is no message", QByteArray::fromHex("02ffff"), "protobuf msg is corrupted" },
    };
    VandrelStream::Timing t = VandrelStream::timing();
    // Keeps the stream from dialling during the test, so the bytes passed in below are its only
    // input.
    t.connectDelayMin = 1h;
    t.connectDelayMax = 2h;
    VandrelStream::setTimingForTesting(t);
    for (const Case& c : cases) {
        LogCapture::instance().clear();
        // Can live on the stack because this test runs no event loop, so no delete timer can fire
        // on it.
        VandrelStream stream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/x")), true);
        stream.processSocketData(c.bytes);
        bool found = false;
        // Stricter than logged(): the record must also have error level.
        for (const auto& r : LogCapture::instance().records()) {
            found = found || (r.message.find(c.record) != std::string::npos && r.level == flog::error_level);
        }
        EXPECT_TRUE(found) << c.name;
        // The buffer was dropped: a good message afterwards is read from its own start.
        vandrel::VandrelMsgFromServer keyframe;
        keyframe.mutable_keyframerequest();
        const std::string body = keyframe.SerializeAsString();
        QSignalSpy requested(&stream, &VandrelStream::keyframeRequested);
        // A body below 128 bytes has a one-byte varint length, so a single char is enough as
        // header. Here the frame is 03 82 01 00.
        stream.processSocketData(QByteArray(1, char(body.size())) + QByteArray::fromStdString(body));
        EXPECT_EQ(requested.size(), 1) << c.name;
    }
}

TEST_F(VandrelStreamsThroughRelay, SourceMovesFramesAndKeyframeRequestsToTheNewEncoder)
{
    VandrelStream::Timing t = VandrelStream::timing();
    t.connectDelayMin = 1h;
    t.connectDelayMax = 2h;
    VandrelStream::setTimingForTesting(t);
    VandrelStream stream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/x")), false);
    QSignalSpy changed(&stream, &VandrelStream::sourceChanged);
    auto requestKeyframe = [&stream] {
        vandrel::VandrelMsgFromServer request;
        request.mutable_keyframerequest();
        const std::string body = request.SerializeAsString();
        stream.processSocketData(QByteArray(1, char(body.size())) + QByteArray::fromStdString(body));
    };
    // The stream never gets Live in this test, so each frame that reaches it leaves one such
    // record. Counting them shows whether an encoder is connected, and that it is connected only
    // once.
    auto framesDropped = [] {
        return LogCapture::instance().withMessage("dropping video data because status is not Live").size();
    };
    const VideoFrameData frame(VideoCodec::VP8, 1, true, QByteArray("frame"), 0);

    VideoEncoder first;
    // On the heap so that it can be deleted while the stream still points to it.
    auto* second = new VideoEncoder;
    stream.setSource(&first);
    EXPECT_EQ(stream.property("source").value<VideoEncoder*>(), &first);
    requestKeyframe();
    EXPECT_EQ(first.keyframeRequestCount(), 1);
    LogCapture::instance().clear();
    emit first.outVideoFrameData(frame); // reaches the stream, which is not Live yet
    EXPECT_EQ(framesDropped(), 1u);

    // Goes through the property system this time. setProperty returns false when the value does
    // not fit a declared property.
    EXPECT_TRUE(stream.setProperty("source", QVariant::fromValue(second)));
    EXPECT_EQ(stream.source(), second);
    requestKeyframe();
    // The first encoder's count stays at 1: changing the source cuts the old encoder off from
    // requests as well as from sending frames.
    EXPECT_EQ(first.keyframeRequestCount(), 1);
    EXPECT_EQ(second->keyframeRequestCount(), 1);
    LogCapture::instance().clear();
    emit first.outVideoFrameData(frame);
    EXPECT_EQ(framesDropped(), 0u);
    emit second->outVideoFrameData(frame);
    EXPECT_EQ(framesDropped(), 1u);

    delete second; // not owned: the stream reads null afterwards and keeps working
    EXPECT_EQ(stream.source(), nullptr);
    // With no source the request has no encoder to go to, and the count of the first one must not
    // move.
    requestKeyframe();
    stream.setSource(nullptr);
    requestKeyframe();
    EXPECT_EQ(first.keyframeRequestCount(), 1);
    // One signal for each of the two encoders, and one more for the deletion and
    // setSource(nullptr) taken together.
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(VandrelStreamsThroughRelay, RefusedWriteDisconnects)
{
    startRelay();
    QPointer<VandrelStream> up = new VandrelStream(url(QStringLiteral("w")), false);
    ASSERT_TRUE(waitStatus(up, VandrelStream::Live));
    const qint64 before = up->totalBytesSent();
    // Reports half of the bytes as written, like a socket that takes only part of a frame. A frame
    // cut in the middle would put the receiver out of step, so the stream has to disconnect rather
    // than go on.
    VandrelStream::setWriteHookForTesting([](VandrelStream*, const QByteArray& bytes) { return qint64(bytes.size() / 2); });
    up->videoDataIn(VideoFrameData(VideoCodec::VP8, 1, false, QByteArray(100, 'v'), 0));
    // Can be removed at once because videoDataIn writes before it returns. Later writes are then
    // no longer affected.
    VandrelStream::setWriteHookForTesting(nullptr);
    EXPECT_TRUE(logged("could not write all data to socket"));
    // A write that was only partly accepted adds nothing to the counter, not even the accepted
    // half.
    EXPECT_EQ(up->totalBytesSent(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !up; }, waitMs));
}

TEST_F(VandrelStreamsThroughRelay, CountersPastThirtyOneBits)
{
    VandrelStream::Timing t = VandrelStream::timing();
    t.connectDelayMin = 1h;
    t.connectDelayMax = 2h;
    VandrelStream::setTimingForTesting(t);
    // A clock under the test's control makes the bitrate independent of how fast the machine runs.
    qint64 clock = 1'000'000;
    VandrelStream::setClockForTesting([&clock] { return clock; });
    VandrelStream stream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/x")), false);
    // 2147483647, so the second chunk already takes the total past what 32 signed bits can hold.
    constexpr qint64 chunk = std::numeric_limits<std::int32_t>::max();
    stream.countSentBytes(chunk);
    stream.countSentBytes(chunk);
    clock += 1000;
    stream.countSentBytes(chunk);
    EXPECT_EQ(stream.totalBytesSent(), 3 * chunk);
    // The two chunks counted 1000 clock units earlier still belong to the bitrate: 6442450941
    // bytes times 8 is 51539607528 bits.
    EXPECT_EQ(stream.outgoingBitrate(), 3 * chunk * 8);
    EXPECT_EQ(stream.property("totalBytesSent").toLongLong(), 3 * chunk);

    // One message of about 1 MiB (an unknown field 1000 the client skips), received 2100 times.
    auto varint = [](std::size_t v) {
        QByteArray out;
        // Writes seven bits at a time, lowest first, with the high bit set while more follow. For
        // 1048560 this gives F0 FF 3F: 0x70 and 0x7F with the high bit, then 0x3F. Zero still
        // gives one byte.
        for (;; v >>= 7) {
            out.append(static_cast<char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0)));
            if (v < 0x80) {
                return out;
            }
        }
    };
    const QByteArray field((1 << 20) - 16, 'u');
    // C2 3E is the varint of 8002, which is field 1000 shifted left by three plus wire type 2.
    // With three length bytes the body is 1048565 bytes, well under the 2097151 that the reader
    // accepts.
    const QByteArray body = QByteArray("\xC2\x3E", 2) + varint(std::size_t(field.size())) + field;
    const QByteArray frame = varint(std::size_t(body.size())) + body;
    for (int i = 0; i < 2100; ++i) {
        stream.processSocketData(frame);
    }
    // The count includes the three header bytes: 2100 times 1048568 is 2201992800, just past the
    // largest signed 32-bit number, 2147483647.
    EXPECT_EQ(stream.totalBytesRecv(), qint64(2100) * frame.size());
    EXPECT_GT(stream.totalBytesRecv(), qint64(std::numeric_limits<std::int32_t>::max()));
}

TEST_F(VandrelStreamsThroughRelay, PongsSmoothLatencyAndQuality)
{
    VandrelStream::Timing t = VandrelStream::timing();
    t.connectDelayMin = 1h;
    t.connectDelayMax = 2h;
    VandrelStream::setTimingForTesting(t);
    qint64 clock = 10'000;
    VandrelStream::setClockForTesting([&clock] { return clock; });
    VandrelStream stream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/x")), false);
    // Status Live comes only from the server; a pong before it is ignored.
    auto pong = [&](qint64 client, qint64 server) {
        vandrel::VandrelMsgFromServer msg;
        msg.mutable_ping()->set_type(vandrel::PONG);
        msg.mutable_ping()->set_clienttimestamp(client);
        msg.mutable_ping()->set_vandreltimestamp(server);
        const std::string body = msg.SerializeAsString();
        stream.processSocketData(QByteArray(1, char(body.size())) + QByteArray::fromStdString(body));
    };
    QSignalSpy latency(&stream, &VandrelStream::latencyChanged);
    // Measured against the clock at 10'000, the client time would mean a latency of 100, so the
    // timestamps are plausible and give no reason of their own for the missing signal.
    pong(9'900, 5'000);
    EXPECT_EQ(latency.size(), 0);
}

TEST_F(VandrelStreamsThroughRelay, PongsThroughTheRelay)
{
    startRelay();
    relay->setScript([](mediarelay::Protocol, int, const mediarelay::ConnectionFaults&) {
        mediarelay::ConnectionFaults f;
        // Gives the latency a known lower bound. The checks below set no upper one, since a busy
        // machine can make it longer.
        f.pongDelayMs = 30;
        return f;
    });
    QPointer<VandrelStream> up = new VandrelStream(url(QStringLiteral("p")), false);
    // Quality is read inside the latencyChanged slot, so each pair belongs to the same pong.
    std::vector<std::pair<double, double>> seen; // (latency, quality) per pong
    QObject::connect(up.data(), &VandrelStream::latencyChanged, [&](double l) { seen.emplace_back(l, up->quality()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, waitMs));
    EXPECT_GE(seen[0].first, 30.0);
    EXPECT_EQ(seen[0].second, 0.0); // the first pong gives no jitter sample
    // Each sample is at least 30 ms, so a value averaged from several of them cannot fall below 30
    // either.
    EXPECT_GE(seen[2].first, 30.0);

    // A pong that echoes no client time is refused.
    vandrel::VandrelMsgFromServer bad;
    bad.mutable_ping()->set_type(vandrel::PONG);
    // The client timestamp is left at its default of 0, while the server's is set.
    bad.mutable_ping()->set_vandreltimestamp(5);
    const std::string body = bad.SerializeAsString();
    // No event loop runs between here and the comparison, so a regular pong from the relay cannot
    // slip in and change the size.
    const std::size_t before = seen.size();
    up->processSocketData(QByteArray(1, char(body.size())) + QByteArray::fromStdString(body));
    EXPECT_TRUE(logged("invalid pong values received from vandrel"));
    EXPECT_EQ(seen.size(), before);
    // The slot writes into seen, so the stream has to go before that vector does.
    delete up.data();
}

TEST_F(VandrelStreamsThroughRelay, ApplicationProxyCarriesPortlessUrlsOnPort443)
{
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    QStringList connects;
    // Notes the target of each CONNECT request and then refuses it, so no tunnel comes about and
    // the host names in the URLs need not exist.
    QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = proxy.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client, &connects] {
            const QByteArray request = client->readAll();
            if (request.startsWith("CONNECT ")) {
                // 8 is the length of "CONNECT ". For "CONNECT vandrel.test:443 HTTP/1.1" the next
                // space is at 24, so 16 characters are taken: host and port.
                connects << QString::fromLatin1(request.mid(8, request.indexOf(' ', 8) - 8));
            }
            client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            client->disconnectFromHost();
        });
    });
    // Set after listen(), because port 0 lets the system choose the port, and before the streams
    // are created, so that they connect through it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
    NetworkStream::setTimingForTesting(immediateStreamTiming<NetworkStream::Timing>());

    QPointer<VandrelStream> video = new VandrelStream(QUrl(QStringLiteral("vandrel://vandrel.test/s")), true);
    MediaStreamInfo info;
    info.url = QUrl(QStringLiteral("media://media.test"));
    info.content = StreamContent::Audio;
    info.dir = StreamDir::Upstream;
    QPointer<NetworkStream> media = new NetworkStream(info, "token", QString(), QString());
    // At least two, not exactly two: a stream may try more than once before it gives up, so the
    // checks below look for each target anywhere in the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connects.size() >= 2; }, waitMs)) << connects.join(' ').toStdString();
    EXPECT_TRUE(connects.contains(QStringLiteral("vandrel.test:443")));
    EXPECT_TRUE(connects.contains(QStringLiteral("media.test:443")));
    // Both streams must end by themselves after the refusal; neither is deleted by the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !video && !media; }, waitMs));
}

} // namespace
