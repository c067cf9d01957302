/*
 * Drives MediaStatistics by hand, calling its slots as a stream or decoder would, and checks the
 * rates, totals, window averages and signals that come out. Byte counts gather between updates and
 * become a rate when onUpdateStatistics runs, while jitter buffer ticks and pongs take effect at
 * once.
 */
#include "media/media_statistics.h"

#include "audio/audio_decoder.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Calls the slot by name through the meta-object system; the object lives in the calling thread,
// so the update is done on return.
void update(MediaStatistics& stats) { QMetaObject::invokeMethod(&stats, "onUpdateStatistics"); }

// An update mixes nine tenths of the newest rate with one tenth of the old one. 12500 bytes are
// 100000 bits: 90000 first, then 90000 + 9000 = 99000, then 90000 + 9900 = 99900.
TEST(MediaStatisticsTest, BitratesAreSmoothed)
{
    MediaStatistics stats;
    QSignalSpy sent(&stats, &MediaStatistics::bitrateSentChanged);
    QSignalSpy totals(&stats, &MediaStatistics::totalBytesSentChanged);
    const float expected[] = { 90000.0f, 99000.0f, 99900.0f };
    for (const float e : expected) {
        stats.onBytesSent(12500);
        stats.onBytesReceived(12500);
        update(stats);
        EXPECT_NEAR(stats.bitrateSent(), e, 0.5);
        EXPECT_NEAR(stats.bitrateReceived(), e, 0.5);
    }
    // Without traffic the rate decays tenfold per update, and every update still signals.
    update(stats);
    EXPECT_NEAR(stats.bitrateSent(), 9990.0, 0.5);
    EXPECT_EQ(sent.size(), 4);
    EXPECT_EQ(totals.size(), 4);
    EXPECT_EQ(stats.totalBytesSent(), 37500);
}

TEST(MediaStatisticsTest, CountersPastThirtyTwoBits)
{
    MediaStatistics stats;
    constexpr int chunk = std::numeric_limits<int>::max();
    for (int i = 0; i < 3; ++i) {
        stats.onBytesSent(chunk);
        stats.onBytesReceived(chunk);
    }
    stats.onBytesSent(-1); // a refused write sent nothing
    stats.onBytesReceived(-5);
    // 3 * (2^31 - 1) is 6442450941; the int getter gives its low 32 bits, 2147483645, while the
    // 64-bit getters keep the whole count.
    const std::uint64_t total = 3ull * chunk;
    EXPECT_EQ(stats.totalBytesSent64(), total);
    EXPECT_EQ(stats.totalBytesReceived64(), total);
    EXPECT_EQ(stats.totalBytesSent(), static_cast<int>(static_cast<std::uint32_t>(total)));
    update(stats);
    EXPECT_NEAR(stats.bitrateSent(), double(total) * 8 * 0.9, double(total) * 1e-6);
}

// Sums are divided by 100 ticks even while fewer have come in: one depth of 50 gives 0.5, and
// three lost ticks out of four give 3.0 percent, not 75.
TEST(MediaStatisticsTest, JitterBufferWindow)
{
    MediaStatistics stats;
    stats.onJitterBufferTick(false, 50);
    EXPECT_DOUBLE_EQ(stats.jitterBufferDepth(), 0.5);
    for (int i = 0; i < 3; ++i) {
        stats.onJitterBufferTick(true, 0);
    }
    EXPECT_DOUBLE_EQ(stats.packetLoss(), 3.0);
    EXPECT_EQ(stats.totalLostFrames(), 3u);
    QSignalSpy lost(&stats, &MediaStatistics::totalLostFramesChanged);
    for (int i = 0; i < 10; ++i) {
        stats.onJitterBufferTick(false, 0);
    }
    EXPECT_DOUBLE_EQ(stats.packetLoss(), 3.0);
    EXPECT_EQ(stats.totalLostFrames(), 3u); // each lost tick counted once
    EXPECT_EQ(lost.size(), 10);
    // These ticks push the three lost ones out of the window.
    for (int i = 0; i < 100; ++i) {
        stats.onJitterBufferTick(false, 0);
    }
    EXPECT_DOUBLE_EQ(stats.packetLoss(), 0.0);
    EXPECT_DOUBLE_EQ(stats.jitterBufferDepth(), 0.0);
}

// An attached decoder's pulls reach the window: one tick per frame, lost while packets are missing.
TEST(MediaStatisticsTest, AttachedAudioDecoderTicks)
{
    MediaStatistics stats;
    stats.attachAudioDecoder(nullptr);
    AudioDecoder decoder(true);
    stats.attachAudioDecoder(&decoder);
    // A table of contents alone is a valid 20 ms packet (a silence frame).
    const QByteArray toc("\x78", 1);
    // The leading byte is the capture time as a one-byte varint (0, 20, 40), which the decoder
    // expects before the packet.
    for (int i = 0; i < 3; ++i) {
        decoder.audioDataIn(QByteArray(1, static_cast<char>(20 * i)) + toc);
    }
    std::vector<float> request(2 * 960);
    decoder.processPlayback(request);
    EXPECT_NEAR(stats.jitterBufferDepth(), 0.03, 1e-6);
    EXPECT_EQ(stats.totalLostFrames(), 0u);
    decoder.audioDataIn(QByteArray(1, static_cast<char>(60)) + QByteArray("\x78\x01\x02", 3));
    // Six pulls need more than the packets still buffered, so the buffer runs dry and ticks count
    // as lost.
    for (int i = 0; i < 6; ++i) {
        decoder.processPlayback(request);
    }
    EXPECT_GT(stats.totalLostFrames(), 0u);
}

// The second pong repeats the first and stays silent; the third changes just the first of its
// values.
TEST(MediaStatisticsTest, PongsSignalOnlyChanges)
{
    MediaStatistics stats;
    QSignalSpy rtt(&stats, &MediaStatistics::roundTripTimeChanged);
    QSignalSpy server(&stats, &MediaStatistics::serverRoundTripTimeChanged);
    QSignalSpy up(&stats, &MediaStatistics::upstreamRoundTripTimeChanged);
    stats.onPongReceived(40, 10, 5);
    stats.onPongReceived(40, 10, 5);
    stats.onPongReceived(41, 10, 5);
    EXPECT_EQ(rtt.size(), 2);
    EXPECT_EQ(server.size(), 1);
    EXPECT_EQ(up.size(), 1);
    EXPECT_EQ(stats.roundTripTime(), 41);
}

TEST(MediaStatisticsTest, LastErrorAndClear)
{
    qRegisterMetaType<ErrorInfo>();
    MediaStatistics stats;
    ErrorInfo info;
    info.status = "watchdog_timeout";
    info.endpointIP = "127.0.0.1";
    info.endpoint = "media.test";
    QMetaObject::invokeMethod(&stats, "onServiceError", Q_ARG(ErrorInfo, info));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: watchdog_timeout ip:127.0.0.1 url:media.test$"))
                    .match(stats.lastError())
                    .hasMatch())
        << stats.lastError().toStdString();

    stats.onBytesSent(100);
    stats.onPongReceived(1, 2, 3);
    stats.onJitterBufferTick(true, 9);
    update(stats);
    // Attached after the update, so it counts just what clear itself emits.
    QSignalSpy any(&stats, &MediaStatistics::bitrateSentChanged);
    stats.clear();
    EXPECT_EQ(any.size(), 0);
    EXPECT_EQ(stats.bitrateSent(), 0.0);
    EXPECT_EQ(stats.totalBytesSent(), 0);
    EXPECT_EQ(stats.roundTripTime(), 0);
    EXPECT_EQ(stats.packetLoss(), 0.0);
    EXPECT_EQ(stats.totalLostFrames(), 0u);
    EXPECT_FALSE(stats.lastError().isEmpty()); // kept
}

} // namespace
