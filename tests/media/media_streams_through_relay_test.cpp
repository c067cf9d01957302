/*
 * Runs NetworkStream against a media relay in the same process, or on its own for bad input, and
 * checks both ends: the stream by its status, signals and log records, the relay by the journal it
 * emits. A typical test starts the relay, opens an upstream, waits until it is Live and reads its
 * stream id and access key, which a downstream then needs to connect. Streams connect, close and
 * delete themselves from the event loop, so a test has to wait for these effects. Timing and the
 * write hook are static state of NetworkStream and are put back after each test.
 */
#include "media/media_statistics.h"
#include "media/network_stream.h"
#include "media/utils_protobuf.h"
#include "mediaService/wireProtocol.pb.h"
#include "jitterbuffer/jitter_buffer.h"
#include "media/stream_flags.h"

#include "base/certificates.h"
#include "core/buildinfo.h"
#include "log_capture.h"
#include "media_relay.h"
#include "relay_credentials.h"
#include "relay_journal.h"
#include "stream_test_setup.h"
#include "stream_test_timing.h"
#include "relay_framing.h"
#include "test_certificates.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 15000; // only how long a failing test waits

// With secondKey the relay presents a certificate whose key is not among the pinned ones.
mediarelay::RelayOptions relayOptions(bool secondKey = false) { return relaytest::localRelayOptions(secondKey); }

// Owns the relay and its journal for one test. Streams are not owned: a test deletes those that
// are still open at its end, while closed ones delete themselves.
class MediaStreamsThroughRelay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareStreamTests(); }

    void SetUp() override
    {
        NetworkStream::setTimingForTesting(immediateStreamTiming<NetworkStream::Timing>());
        NetworkStream::setWriteHookForTesting(nullptr);
        LogCapture::instance().clear();
    }

    void TearDown() override
    {
        NetworkStream::setTimingForTesting(NetworkStream::Timing());
        NetworkStream::setWriteHookForTesting(nullptr);
    }

    void startRelay(mediarelay::RelayOptions options = relayOptions())
    {
        relay = std::make_unique<mediarelay::MediaRelay>(std::move(options));
        // Connected before start so that no early journal entry is missed.
        QObject::connect(relay.get(), &mediarelay::MediaRelay::journalWritten,
            [this](const QJsonObject& entry) { journal.push_back(entry); });
        ASSERT_TRUE(relay->start()) << relay->error().toStdString();
    }

    std::vector<QJsonObject> ofType(const char* type) const { return relaytest::ofType(journal, type); }

    QUrl relayUrl() const { return QUrl(QStringLiteral("media://127.0.0.1:%1").arg(relay->mediaPort())); }

    // A stream deleted by itself is noticed through the QPointer.
    NetworkStream* upstream(StreamContent::Type content, const QByteArray& token = "join-token")
    {
        MediaStreamInfo info;
        info.url = relayUrl();
        info.content = content;
        info.dir = StreamDir::Upstream;
        return new NetworkStream(info, token, QStringLiteral("room"), QStringLiteral("subroom"));
    }

    // The uri carries the stream id and the key admits to it, while room and subroom stay empty.
    // Quality is set before the event loop gets a chance to connect the stream.
    NetworkStream* downstream(StreamContent::Type content, const QString& uri, const QByteArray& key,
        StreamQuality::Type quality = StreamQuality::LowQuality)
    {
        MediaStreamInfo info;
        info.url = QUrl(uri);
        info.streamAccessKey = key;
        info.content = content;
        info.dir = StreamDir::Downstream;
        auto* stream = new NetworkStream(info, "join-token", QString(), QString());
        stream->setRequestedQuality(quality);
        return stream;
    }

    // Polls the present status, so one that passes between two polls can be missed; StatusLog is
    // for those. The QPointer comes by reference so that a deletion during the wait is seen and
    // not followed into freed memory.
    static bool waitStatus(const QPointer<NetworkStream>& s, NetworkStream::StreamStatus status)
    {
        return QTest::qWaitFor([&] { return s && s->status() == status; }, waitMs);
    }

    // Every status a stream went through (a closing socket passes Closing and Error at once).
    struct StatusLog {
        // The connection captures this and has no context object, so the log must outlive the
        // stream's last status change. Changes before construction are not seen.
        explicit StatusLog(NetworkStream* stream)
        {
            QObject::connect(stream, &NetworkStream::statusChanged,
                [this](NetworkStream::StreamStatus s) { seen.push_back(s); });
        }
        bool has(NetworkStream::StreamStatus s) const { return std::find(seen.begin(), seen.end(), s) != seen.end(); }
        bool waitFor(NetworkStream::StreamStatus s) const
        {
            return QTest::qWaitFor([&] { return has(s); }, waitMs);
        }
        std::vector<NetworkStream::StreamStatus> seen;
    };

    // The relay's latest key of the upstream with this uri.
    QByteArray keyOf(const QString& uri) const { return relaytest::latestKey(journal, uri); }

    // Call it once the upstream is Live, when the server has given it an id.
    QString uriOf(const NetworkStream* up) const
    {
        return QStringLiteral("media://127.0.0.1:%1/%2").arg(relay->mediaPort()).arg(up->streamId());
    }

    // An upstream that is Live, with its downstream Live too.
    void openPair(StreamContent::Type content, QPointer<NetworkStream>& up, QPointer<NetworkStream>& down,
        StreamQuality::Type quality = StreamQuality::LowQuality)
    {
        // The order matters: the id and key the downstream is built from exist once the upstream
        // is Live.
        up = upstream(content);
        ASSERT_TRUE(waitStatus(up, NetworkStream::StreamStatus::Live));
        down = downstream(content, uriOf(up), keyOf(uriOf(up)), quality);
        ASSERT_TRUE(waitStatus(down, NetworkStream::StreamStatus::Live));
    }

    std::unique_ptr<mediarelay::MediaRelay> relay;
    std::vector<QJsonObject> journal;
};

TEST_F(MediaStreamsThroughRelay, AudioArrivesByteForByte)
{
    startRelay();
    QPointer<NetworkStream> up;
    QPointer<NetworkStream> down;
    openPair(StreamContent::Audio, up, down);
    QSignalSpy received(down.data(), &NetworkStream::audioDataOut);
    std::vector<QByteArray> sent;
    for (int i = 0; i < 100; ++i) {
        // Sizes vary between 1 and 300 bytes, so the frame header takes one byte up to a size of
        // 31 (31 * 4 = 124) and two from 32 on (128). The first byte 0xFF shows that the content
        // is carried unparsed.
        QByteArray payload(1 + (i * 37) % 300, static_cast<char>(i));
        payload[0] = static_cast<char>(0xFF);
        sent.push_back(payload);
        up->audioDataIn(payload);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 100; }, waitMs));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(received.at(i).at(0).toByteArray(), sent[std::size_t(i)]) << i;
    }
    // Muted: nothing leaves, nothing is delivered.
    down->requestMuteChange(true);
    up->audioDataIn("dropped by the receiver");
    up->requestMuteChange(true);
    up->audioDataIn("never sent");
    delete up.data();
    delete down.data();
}

TEST_F(MediaStreamsThroughRelay, AudioOnAWorkerThread)
{
    startRelay();
    QThread worker;
    worker.start();
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    // Moved before the event loop runs again, so connecting and the socket work happen in the
    // worker. An object can be pushed to another thread only from the one it lives in.
    up->moveToThread(&worker);
    ASSERT_TRUE(waitStatus(up, NetworkStream::StreamStatus::Live));
    QPointer<NetworkStream> down = downstream(StreamContent::Audio, uriOf(up), keyOf(uriOf(up)));
    down->moveToThread(&worker);
    ASSERT_TRUE(waitStatus(down, NetworkStream::StreamStatus::Live));
    std::vector<QByteArray> got;
    QObject::connect(down.data(), &NetworkStream::audioDataOut, &worker, [&](const QByteArray& data) {
        // The append runs in the application object's thread, the main one, where qWaitFor reads
        // the vector too, so got needs no lock.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&got, data] { got.push_back(data); });
    });
    for (int i = 0; i < 20; ++i) {
        // A queued call, since the stream lives in the worker; queued calls to one object keep
        // their order, which the comparison below relies on.
        QMetaObject::invokeMethod(up.data(), "audioDataIn", Q_ARG(QByteArray, QByteArray(10, char('a' + i))));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 20; }, waitMs));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(got[std::size_t(i)], QByteArray(10, char('a' + i)));
    }
    // Deletion has to run in the stream's own thread and needs its event loop, so both must be
    // gone before quit stops the worker.
    QMetaObject::invokeMethod(up.data(), &QObject::deleteLater);
    QMetaObject::invokeMethod(down.data(), &QObject::deleteLater);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !up && !down; }, waitMs));
    worker.quit();
    worker.wait();
}

TEST_F(MediaStreamsThroughRelay, VideoLayersFollowTheQuality)
{
    startRelay();
    LogCapture& logs = LogCapture::instance();
    QPointer<NetworkStream> up;
    QPointer<NetworkStream> down;
    openPair(StreamContent::VideoFace, up, down, StreamQuality::LowQuality);
    // The subscription asked the upstream for a key frame; a media-service upstream only logs it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logs.withMessage("received keyframe request").empty(); }, waitMs));

    std::vector<VideoFrameData> frames;
    QObject::connect(down.data(), &NetworkStream::videoDataOut, [&](const VideoFrameData& f) { frames.push_back(f); });
    // The layer becomes the frame's bitset: layer 2 is the value 4, which a low-quality
    // subscription (bitset 1) does not include and a high one (7) does.
    auto send = [&](std::uint8_t layer, const char* bytes) {
        up->videoDataIn(VideoFrameData(VideoCodec::VP8, 1, false, QByteArray(bytes), layer));
    };
    // Layer two goes first: when layer zero then turns up as the first frame, the other was
    // filtered out and not merely late.
    send(2, "layer two, not subscribed");
    send(0, "layer zero");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.empty(); }, waitMs));
    EXPECT_EQ(frames[0].bytes, QByteArray("layer zero"));
    EXPECT_EQ(frames[0].layerId, std::optional<std::uint8_t>(0));

    down->setRequestedQuality(StreamQuality::HighQuality);
    // The relay applies the new subscription before it forwards the next frame of this road.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonObject& e : ofType("message")) {
                if (e.value(QStringLiteral("message")).toString() == QLatin1String("updateDownstreamSubscription")) {
                    return true;
                }
            }
            return false;
        },
        waitMs));
    send(2, "layer two");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, waitMs));
    EXPECT_EQ(frames[1].bytes, QByteArray("layer two"));
    EXPECT_EQ(frames[1].layerId, std::optional<std::uint8_t>(2));
    delete up.data();
    delete down.data();
}

// Three downstreams of one upstream: holder joined with the old key while it was valid, stale
// tries it after the change, and fresh uses the new one.
TEST_F(MediaStreamsThroughRelay, AccessKeysAreCheckedAfterRegeneration)
{
    startRelay();
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    ASSERT_TRUE(waitStatus(up, NetworkStream::StreamStatus::Live));
    const QString uri = uriOf(up);
    const QByteArray oldKey = keyOf(uri);
    QPointer<NetworkStream> holder = downstream(StreamContent::Audio, uri, oldKey);
    StatusLog holderLog(holder.data());
    ASSERT_TRUE(waitStatus(holder, NetworkStream::StreamStatus::Live));

    up->requestStreamAccessKeyChange("opaque");
    // The new key has to be in the journal before stale connects, or the old one might still be
    // accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyOf(uri) != oldKey; }, waitMs));
    const QByteArray newKey = keyOf(uri);

    QPointer<NetworkStream> stale = downstream(StreamContent::Audio, uri, oldKey);
    QSignalSpy staleErrors(stale.data(), &NetworkStream::serviceError);
    // A log and not waitStatus, because Error is followed at once by the closing and deletion of
    // the stream.
    StatusLog staleLog(stale.data());
    ASSERT_TRUE(staleLog.waitFor(NetworkStream::StreamStatus::Error));
    EXPECT_FALSE(staleLog.has(NetworkStream::StreamStatus::Live));
    ASSERT_GE(staleErrors.size(), 1);
    const auto info = staleErrors.at(0).at(0).value<ErrorInfo>();
    EXPECT_EQ(info.status, "AUTHENTICATION_ERROR");
    EXPECT_EQ(info.service, "media");
    EXPECT_EQ(info.method, "mediaServer");

    QPointer<NetworkStream> fresh = downstream(StreamContent::Audio, uri, newKey);
    ASSERT_TRUE(waitStatus(fresh, NetworkStream::StreamStatus::Live));

    // The live downstream presents a key that is no longer the upstream's.
    holder->updateStreamAccessKey("not the key");
    ASSERT_TRUE(holderLog.waitFor(NetworkStream::StreamStatus::Error));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stale && !holder; }, waitMs)); // deleted after closing
    delete up.data();
    delete fresh.data();
}

TEST_F(MediaStreamsThroughRelay, PingsMeasureTheRoundTrip)
{
    auto options = relayOptions();
    options.pingIntervalMs = 20;
    startRelay(options);
    // A script receives the connection's default faults and returns those to use; it is set before
    // the stream connects so that it covers that connection.
    relay->setScript([](mediarelay::Protocol, int, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        f.pongDelayMs = 30;
        return f;
    });
    // Starts from the timing SetUp installed, so the immediate connect and delete delays stay.
    NetworkStream::Timing t = NetworkStream::timing();
    t.pingInterval = 20ms;
    NetworkStream::setTimingForTesting(t);
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    QSignalSpy pongs(up.data(), &NetworkStream::pongReceived);
    QSignalSpy version(up.data(), &NetworkStream::serverVersionReceived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pongs.size() >= 2; }, waitMs));
    EXPECT_GE(pongs.at(0).at(0).toInt(), 30);
    // No events run between the wait and this line, so the last signal and the getter must agree.
    EXPECT_EQ(up->roundTripTime(), pongs.last().at(0).toInt());
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version.at(0).at(0).toInt(), buildinfo::buildNumber());
    // The relay's pings are answered with the measured round trip.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonObject& e : ofType("message")) {
                if (e.value(QStringLiteral("message")).toString() == QLatin1String("pong")
                    && e.value(QStringLiteral("clientRttMs")).toInt() >= 30) {
                    return true;
                }
            }
            return false;
        },
        waitMs));
    delete up.data();
}

TEST_F(MediaStreamsThroughRelay, NegativeRoundTripGoesOutAsZero)
{
    auto options = relayOptions();
    options.pingIntervalMs = 20;
    startRelay(options);
    // The round trip is the present time less the time in the pong; with that pushed 60000 ms
    // ahead it comes out near -60000.
    relay->setScript([](mediarelay::Protocol, int, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        f.pongPayloadSkewMs = 60000; // our ping "left" a minute in the future
        return f;
    });
    NetworkStream::Timing t = NetworkStream::timing();
    t.pingInterval = 20ms;
    NetworkStream::setTimingForTesting(t);
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return up && up->roundTripTime() < 0; }, waitMs));
    const auto answeredAfterNegative = [&] {
        std::vector<qint64> rtts;
        for (const QJsonObject& e : ofType("message")) {
            if (e.value(QStringLiteral("message")).toString() == QLatin1String("pong")) {
                rtts.push_back(e.value(QStringLiteral("clientRttMs")).toInteger());
            }
        }
        return rtts;
    };
    const std::size_t before = answeredAfterNegative().size();
    // One pong may already have been under way when the value turned negative; two more mean that
    // at least the second was written after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAfterNegative().size() > before + 1; }, waitMs));
    const std::vector<qint64> rtts = answeredAfterNegative();
    for (const qint64 rtt : rtts) {
        EXPECT_GE(rtt, 0); // never a wrapped negative (the journal reads the field as signed)
        EXPECT_LT(rtt, qint64(1) << 32);
    }
    delete up.data();
}

TEST_F(MediaStreamsThroughRelay, StatisticsOfAnAttachedStream)
{
    auto options = relayOptions();
    startRelay(options);
    relay->setScript([](mediarelay::Protocol, int, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        f.pongDelayMs = 30;
        return f;
    });
    NetworkStream::Timing t = NetworkStream::timing();
    t.pingInterval = 20ms;
    NetworkStream::setTimingForTesting(t);
    MediaStatistics stats;
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    // Attached before the stream connects, so the counters start with the first byte written.
    stats.attachNetworkStream(up.data());
    EXPECT_TRUE(stats.isUpstream());
    EXPECT_EQ(stats.streamUrl(), relayUrl().toString());
    ASSERT_TRUE(waitStatus(up, NetworkStream::StreamStatus::Live));
    for (int i = 0; i < 50; ++i) {
        up->audioDataIn(QByteArray(200, 'x'));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return stats.roundTripTime() >= 30; }, waitMs));
    EXPECT_EQ(stats.streamId(), up->streamId());
    EXPECT_FALSE(stats.streamId().isEmpty());
    EXPECT_EQ(stats.serverVersion(), buildinfo::buildNumber());
    QMetaObject::invokeMethod(&stats, "onUpdateStatistics");
    // Without new traffic the second update leaves a tenth of the rate, so it must still be above
    // zero.
    QMetaObject::invokeMethod(&stats, "onUpdateStatistics");
    EXPECT_GT(stats.bitrateSent(), 0.0);
    EXPECT_GT(stats.bitrateReceived(), 0.0);
    // Everything the stream has written reaches the relay's connection. Pings keep both counts
    // growing, so the relay's count catches up with the one taken here rather than equals it.
    const qint64 sent = qint64(stats.totalBytesSent64());
    // 50 payloads of 200 bytes, and each frame adds a two-byte header (200 * 4 = 800), so the
    // count must exceed 10000.
    ASSERT_GT(sent, 50 * 200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto bytes = ofType("bytes");
            return !bytes.empty() && bytes.back().value(QStringLiteral("received")).toInteger() >= sent;
        },
        waitMs))
        << "sent " << sent;
    delete up.data();
}

// The relay's digest of a forwarded frame (FNV-1a over the frame bytes), as its journal gives it.
QString frameDigest(const QByteArray& content)
{
    QByteArray frame;
    // Audio goes out with bitset 1, which is not written, so the frame is the header and the
    // content; the digest must cover the header as well.
    mediaframe::writePayload(frame, content.constData(), std::size_t(content.size()), SubstreamBitset(1));
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : frame) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the high bits of the
        // hash. Both constants must match the relay's, or no digest compares equal.
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return QString::number(h, 16);
}

// The relay forwards a changed sequence, the downstream must deliver exactly that one, and the
// jitter buffer must turn it back into an ascending one.
TEST_F(MediaStreamsThroughRelay, AudioUnderFaultsThroughAJitterBuffer)
{
    auto options = relayOptions();
    options.seed = 7;
    options.faults.drop = 0.1;
    options.faults.reorder = 0.2;
    options.faults.duplicate = 0.1;
    startRelay(options);
    QPointer<NetworkStream> up;
    QPointer<NetworkStream> down;
    openPair(StreamContent::Audio, up, down);
    std::vector<QByteArray> received;
    QObject::connect(down.data(), &NetworkStream::audioDataOut, [&](const QByteArray& d) { received.push_back(d); });

    // Audio payloads as the encoder writes them: capture time in ms as a varint, then the packet
    // (here its sequence number).
    constexpr std::uint32_t count = 300;
    for (std::uint32_t seq = 0; seq < count; ++seq) {
        std::uint8_t head[10];
        // The time is 1000 + seq * 20, at most 6980, so the varint takes two bytes and a payload
        // six. The number is copied in host byte order, which suffices as it is read back in the
        // same process.
        const std::uint32_t n = utils::serializeVarint64(utils::ByteSpan(head, head + 10), 1000 + seq * 20ull);
        QByteArray payload(reinterpret_cast<const char*>(head), qsizetype(n));
        payload.append(reinterpret_cast<const char*>(&seq), sizeof(seq));
        up->audioDataIn(payload);
    }
    const auto forwardsTo = [&] {
        std::vector<QString> digests;
        for (const QJsonObject& e : ofType("forward")) {
            digests.push_back(e.value(QStringLiteral("digest")).toString());
        }
        return digests;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        // (a reordering relay may still hold back the last one)
        [&] { return ofType("forward").size() + ofType("dropped").size() + 1 >= count; },
        waitMs));
    // A duplicated frame has a forward entry per copy, so the two counts meet once what was sent
    // has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == forwardsTo().size(); }, waitMs));
    // What arrived is what the relay sent, in its order.
    const std::vector<QString> digests = forwardsTo();
    for (std::size_t i = 0; i < received.size(); ++i) {
        ASSERT_EQ(frameDigest(received[i]), digests[i]) << i;
    }
    EXPECT_FALSE(ofType("dropped").empty());

    // Played out on a simulated 20 ms clock, two arrivals per tick: each packet at most once, in
    // order.
    JitterBuffer buffer(20);
    std::vector<std::uint32_t> played;
    std::size_t next = 0;
    JitterBufferPacket out;
    // The arrivals are used up after about half the ticks; the rest, with 100 more, lets the
    // buffer drain.
    for (int tick = 0; tick < int(received.size()) + 100; ++tick) {
        for (int k = 0; k < 2 && next < received.size(); ++k, ++next) {
            const QByteArray& d = received[next];
            std::uint64_t timestamp = 0;
            const std::uint32_t n = utils::unserializeVarint64(
                utils::ByteSpan(reinterpret_cast<const std::uint8_t*>(d.constData()),
                    reinterpret_cast<const std::uint8_t*>(d.constData() + d.size())),
                timestamp);
            ASSERT_GT(n, 0u);
            JitterBufferPacket packet;
            // The varint is stripped: of six bytes the buffer gets the four of the sequence
            // number, in memory the packet owns.
            packet.length = std::uint64_t(d.size()) - n;
            packet.data.reset(new char[packet.length]);
            std::memcpy(packet.data.get(), d.constData() + n, packet.length);
            packet.timestamp = static_cast<std::uint32_t>(timestamp);
            packet.span = 20;
            buffer.push(packet);
        }
        // A tick without a packet is no fault here, since frames were dropped on the way.
        if (buffer.pop(out, 20) == JitterBuffer::Packet) {
            std::uint32_t seq = 0;
            std::memcpy(&seq, out.data.get(), sizeof(seq));
            played.push_back(seq);
        }
        buffer.tick();
    }
    ASSERT_FALSE(played.empty());
    // Strictly ascending rules out duplicates as well as reordering; gaps from dropped frames are
    // allowed.
    for (std::size_t i = 1; i < played.size(); ++i) {
        ASSERT_LT(played[i - 1], played[i]) << i;
    }
    delete up.data();
    delete down.data();
}

TEST_F(MediaStreamsThroughRelay, UpstreamVerification)
{
    startRelay();
    NetworkStream::Timing t = NetworkStream::timing();
    // An upstream now has 50 ms to be confirmed through setVerifiedUpstreamId before it is closed.
    t.upstreamVerification = 50ms;
    NetworkStream::setTimingForTesting(t);
    QPointer<NetworkStream> unverified = upstream(StreamContent::Audio);
    QPointer<NetworkStream> verified = upstream(StreamContent::Audio);
    // Hands the server's id straight back as the confirmation. The stream is also the context
    // object, so the connection goes with it.
    QObject::connect(verified.data(), &NetworkStream::streamIdChanged, verified.data(),
        [&verified](const QString& id) { verified->setVerifiedUpstreamId(id); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unverified; }, waitMs));
    EXPECT_FALSE(LogCapture::instance().withMessage("upstream verification timed out").empty());
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->status(), NetworkStream::StreamStatus::Live);
    // The engine drops it: the stream goes.
    verified->setVerifiedUpstreamId(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !verified; }, waitMs));
}

// One relay fault with its expected trace: record is a part of a log message, status one that the
// stream must pass through on its way to deletion.
struct FaultCase {
    const char* name;
    mediarelay::ConnectionFaults faults;
    const char* record;
    NetworkStream::StreamStatus status;
};

TEST_F(MediaStreamsThroughRelay, RelayFaultsEndTheStream)
{
    // Wire version 1 is the one the client speaks, and a status of 0 stands for no error.
    auto make = [](int wire, bool garbage, bool truncate, bool silence, int status) {
        mediarelay::ConnectionFaults f;
        f.wireVersion = wire;
        f.garbage = garbage;
        f.truncate = truncate;
        f.silence = silence;
        f.statusCode = status;
        return f;
    };
    // A frame cut short is not an error by itself: the reader keeps waiting for the rest, and with
    // silence after it the watchdog is what ends the stream.
    const FaultCase cases[] = {
        { "wrong wire version", make(2, false, false, false, 0),
            "wire version reported by server is not supported by this client", NetworkStream::StreamStatus::Closing },
        { "garbage", make(1, true, false, false, 0), "failed to unserialize a control message from buffer",
            NetworkStream::StreamStatus::Closing },
        { "status 1002", make(1, false, false, false, 1002), "received mediaService error",
            NetworkStream::StreamStatus::Error },
        { "truncated frame, then silence", make(1, false, true, false, 0), "watchdog timer triggered",
            NetworkStream::StreamStatus::Disconnected },
        { "silence", make(1, false, false, true, 0), "watchdog timer triggered",
            NetworkStream::StreamStatus::Disconnected },
    };
    startRelay();
    // Each case starts from this copy, so the short watchdog of one does not leak into the next.
    const NetworkStream::Timing base = NetworkStream::timing();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty log, since it expects exactly one delete timer record.
        LogCapture::instance().clear();
        // Short only where the watchdog is what ends the stream: elsewhere it would race the fault.
        NetworkStream::Timing t = base;
        if (std::string(c.record) == "watchdog timer triggered") {
            t.watchdog = 200ms;
        }
        NetworkStream::setTimingForTesting(t);
        relay->setScript([&c](mediarelay::Protocol, int, const mediarelay::ConnectionFaults&) { return c.faults; });
        QPointer<NetworkStream> up = upstream(StreamContent::Audio);
        std::vector<NetworkStream::StreamStatus> statuses;
        std::vector<ErrorInfo> errors;
        QObject::connect(up.data(), &NetworkStream::statusChanged,
            [&statuses](NetworkStream::StreamStatus s) { statuses.push_back(s); });
        QObject::connect(up.data(), &NetworkStream::serviceError, [&errors](const ErrorInfo& e) { errors.push_back(e); });
        // The deletion comes last, so statuses, errors and the log are complete after this wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !up; }, waitMs)); // deleted after its socket closed
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.status), statuses.end());
        EXPECT_EQ(std::find(statuses.begin(), statuses.end(), NetworkStream::StreamStatus::Live), statuses.end());
        bool logged = false;
        for (const auto& r : LogCapture::instance().records()) {
            logged = logged || r.message.find(c.record) != std::string::npos;
        }
        EXPECT_TRUE(logged) << c.record;
        if (std::string(c.record) == "watchdog timer triggered") {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0].status, "watchdog_timeout");
            // The message prints whole seconds, so the 200 ms watchdog reads as 0s.
            EXPECT_EQ(errors[0].error, "timed out while waiting for any message after 0s");
        }
        const auto deleteTimer = LogCapture::instance().withMessage("starting network stream delete timer");
        ASSERT_EQ(deleteTimer.size(), 1u);
        EXPECT_TRUE(deleteTimer[0].field("destroyTime") == "0 ms" || deleteTimer[0].field("destroyTime") == "1 ms");
    }
}

TEST_F(MediaStreamsThroughRelay, ProductionTimersHaveTheProtocolsValues)
{
    // A default-constructed Timing holds the production values, the same ones TearDown puts back.
    // Connecting is delayed by 10 to 250 ms and deletion by 1 to 3 s; the watchdog waits out ten
    // ping intervals.
    const NetworkStream::Timing t;
    EXPECT_EQ(t.connectDelayMin, 10ms);
    EXPECT_EQ(t.connectDelayMax, 250ms);
    EXPECT_EQ(t.pingInterval, 1000ms);
    EXPECT_EQ(t.watchdog, 10000ms);
    EXPECT_EQ(t.deleteDelayMin, 1000ms);
    EXPECT_EQ(t.deleteDelayMax, 3000ms);
    EXPECT_EQ(t.upstreamVerification, 10000ms);
}

// The certificate is signed by a known CA, so the signature alone would not stop the stream; the
// pin test must close it before the first byte is written.
TEST_F(MediaStreamsThroughRelay, UnpinnedServerGetsNoStreamRequest)
{
    startRelay(relayOptions(true)); // signed by the local CA, but its key is not pinned
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    std::vector<NetworkStream::StreamStatus> statuses;
    QSignalSpy errors(up.data(), &NetworkStream::serviceError);
    QObject::connect(up.data(), &NetworkStream::statusChanged,
        [&statuses](NetworkStream::StreamStatus s) { statuses.push_back(s); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !up; }, waitMs));
    EXPECT_FALSE(LogCapture::instance().withMessage("certificate failed pin test").empty());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), NetworkStream::StreamStatus::Closing), statuses.end());
    EXPECT_EQ(errors.size(), 0); // a pin failure is no service error
    EXPECT_TRUE(ofType("message").empty()); // not even the wire version's hello reached the relay
    for (const QJsonObject& e : ofType("bytes")) {
        EXPECT_EQ(e.value(QStringLiteral("received")).toInt(), 0);
    }
}

// The hook stands in for the socket write and returns its result: -1 is a refused write, 2 a short
// one of eight bytes. After a part of a frame the peer could no longer find the next header, so
// the stream has to close.
TEST_F(MediaStreamsThroughRelay, RefusedOrShortWritesCloseTheStream)
{
    startRelay();
    for (const qint64 result : { qint64(-1), qint64(2) }) {
        LogCapture::instance().clear();
        QPointer<NetworkStream> up = upstream(StreamContent::Audio);
        StatusLog log(up.data());
        ASSERT_TRUE(waitStatus(up, NetworkStream::StreamStatus::Live));
        std::vector<int> sent;
        QObject::connect(up.data(), &NetworkStream::bytesSent, [&sent](int n) { sent.push_back(n); });
        NetworkStream::setWriteHookForTesting([result](NetworkStream*, const QByteArray&) { return result; });
        up->audioDataIn("payload");
        NetworkStream::setWriteHookForTesting(nullptr);
        ASSERT_FALSE(sent.empty());
        // bytesSent passes on the raw result, -1 included, which MediaStatistics leaves out of its
        // totals.
        EXPECT_EQ(sent.back(), int(result));
        const auto records = LogCapture::instance().withMessage("could not write all data to socket");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("expected"), "8"); // header byte + 7 payload bytes
        EXPECT_EQ(records[0].field("actual"), std::to_string(result));
        // Closing is set within audioDataIn, so no wait is needed before the check.
        EXPECT_TRUE(log.has(NetworkStream::StreamStatus::Closing));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !up; }, waitMs));
    }
}

TEST_F(MediaStreamsThroughRelay, ClientOpensWithItsWireVersionAndAWelcome)
{
    startRelay();
    std::vector<QByteArray> writes;
    // The hook keeps a copy of the bytes and reports them as fully written, so the stream carries
    // on with its next message.
    NetworkStream::setWriteHookForTesting([&writes](NetworkStream*, const QByteArray& bytes) {
        writes.push_back(bytes);
        return qint64(bytes.size());
    });
    QPointer<NetworkStream> up = upstream(StreamContent::Audio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes.size() >= 2; }, waitMs));
    NetworkStream::setWriteHookForTesting(nullptr);
    // The wire version goes out alone, as a bare byte without a frame header; frames start with
    // the second write.
    EXPECT_EQ(writes[0].toHex(), QByteArray("01"));
    mediaframe::Frame frame;
    // Reading the whole write as one frame shows that nothing follows the welcome in it.
    ASSERT_EQ(mediaframe::read(writes[1].constData(), std::size_t(writes[1].size()), 0, frame), std::size_t(writes[1].size()));
    ASSERT_TRUE(frame.control);
    mediaService::ControlMsgFromClient hello;
    ASSERT_TRUE(hello.ParseFromArray(frame.content, int(frame.contentSize)));
    ASSERT_TRUE(hello.has_welcome());
    EXPECT_TRUE(hello.welcome().canhandlenewcontrolmessages());
    EXPECT_EQ(hello.welcome().controlprotocolversion(), 1);
    EXPECT_EQ(hello.welcome().buildnumber(), buildinfo::buildNumber());
    EXPECT_FALSE(hello.requestid().empty());
    delete up.data();
}

TEST_F(MediaStreamsThroughRelay, BadInputFromTheServer)
{
    // The receive loop alone, on a stream that never connects.
    NetworkStream::Timing t = NetworkStream::timing();
    // With a delay of at least an hour no connection is tried during the test, so receiveBytes is
    // the single source of input.
    t.connectDelayMin = 1h;
    t.connectDelayMax = 2h;
    NetworkStream::setTimingForTesting(t);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* record;
    };
    // The leading 01 is the server's wire version. 05 ff is a control frame of one byte (1 * 4 +
    // 1) holding an unfinished protobuf tag; 09 3a 00 is one of two bytes (2 * 4 + 1) in which
    // field 7 has length 0.
    const Case cases[] = {
        { "over-bound frame", QByteArray::fromHex("0184808020"), "media frame too large" },
        { "bitset past the frame", QByteArray::fromHex("010680"),
            "error while trying to extract the substream bitset varint from the buffer" },
        { "unparsable control message", QByteArray::fromHex("0105ff"), "failed to unserialize a control message from buffer" },
        { "empty stream uri", QByteArray::fromHex("01093a00"), "received uri is empty" },
    };
    for (const Case& c : cases) {
        LogCapture::instance().clear();
        MediaStreamInfo info;
        info.url = QUrl(QStringLiteral("media://127.0.0.1:1"));
        info.content = StreamContent::Audio;
        info.dir = StreamDir::Downstream;
        // Can live on the stack: no event loop runs in this test, so the stream's timed deletion
        // does not come due.
        NetworkStream stream(info, "token", QString(), QString());
        stream.receiveBytes(c.bytes);
        EXPECT_EQ(stream.status(), NetworkStream::StreamStatus::Closing) << c.name;
        bool found = false;
        for (const auto& r : LogCapture::instance().records()) {
            found = found || r.message.find(c.record) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.name;
    }

    // Two whole frames and half of a third in one chunk: two handled, the half kept.
    MediaStreamInfo info;
    info.url = QUrl(QStringLiteral("media://127.0.0.1:1"));
    info.content = StreamContent::VideoFace;
    info.dir = StreamDir::Downstream;
    NetworkStream stream(info, "token", QString(), QString());
    std::vector<VideoFrameData> frames;
    QObject::connect(&stream, &NetworkStream::videoDataOut, [&frames](const VideoFrameData& f) { frames.push_back(f); });
    // The wire version comes once per stream, before the first frame.
    QByteArray chunk = QByteArray::fromHex("01");
    QByteArray payload;
    // Six bytes: flag, counter, codec and abc. With header and bitset the frame has eight, so the
    // chunk ends three bytes into the third frame and the later mid(3) brings the other five.
    fromVideoFrameData(VideoFrameData(VideoCodec::VP9, 5, true, "abc", 0), payload);
    QByteArray frame;
    mediaframe::writePayload(frame, payload.constData(), std::size_t(payload.size()), SubstreamBitset(4));
    chunk += frame + frame + frame.left(3);
    stream.receiveBytes(chunk);
    ASSERT_EQ(frames.size(), 2u);
    // Layer 2 comes from bitset 4; the layer 0 given to VideoFrameData above is not part of the
    // payload.
    EXPECT_EQ(frames[0].layerId, std::optional<std::uint8_t>(2));
    stream.receiveBytes(frame.mid(3));
    EXPECT_EQ(frames.size(), 3u);
    // A bitset of 0b110 gives no layer id; an empty frame is invalid and warned about once.
    mediaframe::writePayload(frame, payload.constData(), std::size_t(payload.size()), SubstreamBitset(6));
    stream.receiveBytes(frame);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[3].layerId.has_value());
    LogCapture::instance().clear();
    const QByteArray empty = QByteArray::fromHex("000508");
    mediaframe::writePayload(frame, empty.constData(), 3, SubstreamBitset(1));
    for (int i = 0; i < 10; ++i) {
        stream.receiveBytes(frame);
    }
    EXPECT_EQ(LogCapture::instance().withMessage("invalid video frame data payload received").size(), 1u);
    EXPECT_EQ(frames.size(), 4u);
    // Unusable video data is dropped without closing: the status is still that of a stream that
    // has not connected.
    EXPECT_EQ(stream.status(), NetworkStream::StreamStatus::Disconnected);
}

TEST_F(MediaStreamsThroughRelay, QueuedWritesArriveWholeAndInOrder)
{
    startRelay();
    relay->setScript([](mediarelay::Protocol, int ordinal, const mediarelay::ConnectionFaults& d) {
        auto f = d;
        // Ordinal 0 is the first connection, which openPair gives to the upstream.
        f.stall = ordinal == 0; // the upstream's reader stops after the stream request
        return f;
    });
    QPointer<NetworkStream> up;
    QPointer<NetworkStream> down;
    openPair(StreamContent::Audio, up, down);
    std::vector<QByteArray> got;
    QObject::connect(down.data(), &NetworkStream::audioDataOut, [&got](const QByteArray& d) { got.push_back(d); });
    constexpr int count = 300;
    // About 4.7 MiB is queued while the relay does not read, so writes have to be buffered and
    // audioDataIn must not block. The number in front makes a lost, repeated or swapped payload
    // visible.
    for (int i = 0; i < count; ++i) {
        QByteArray payload = QByteArray::number(i) + ':' + QByteArray(16 * 1024, char('a' + i % 26));
        up->audioDataIn(payload);
    }
    relay->resumeStalled();
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= std::size_t(count); }, waitMs));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(got[std::size_t(i)], QByteArray::number(i) + ':' + QByteArray(16 * 1024, char('a' + i % 26))) << i;
    }
    delete up.data();
    delete down.data();
}

} // namespace
