// The Opus encoder of the audio upstream: payload layout and time base, channel switches,
// discontinuous transmission, pass-through packets and audio activity.

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <opus/opus.h>

#include "audio/audio_clock.h"
#include "audio/audio_encoder.h"
#include "log_capture.h"
#include "media/utils_protobuf.h"
#include "spin_until.h"

namespace {

// 20 ms at 48 kHz, the packet length that the time stamps below count in.
constexpr int frame = 960;

// Builds a 300 Hz tone mixed with noise, its peak bounded by amplitude, with the same sample in
// each channel of a frame. The seed makes a block repeatable, and a different seed gives different
// noise. The silent flag is only what the caller passes; it is not derived from the samples, so a
// silent block needs both amplitude 0 and the flag.
AudioData block(int frames, int channels, float amplitude, bool silent = false, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    AudioData d;
    d.numChannels = channels;
    d.silent = silent;
    d.samples.resize(frames * channels);
    for (int i = 0; i < frames; ++i) {
        const float s = amplitude
            * (0.6f * static_cast<float>(std::sin(2.0 * M_PI * 300.0 * i / 48000.0)) + 0.4f * noise(rng));
        for (int c = 0; c < channels; ++c) {
            d.samples[i * channels + c] = s;
        }
    }
    return d;
}

// An encoder payload taken apart: the time as a varint, then the Opus packet in the remaining
// bytes.
struct Payload {
    std::uint64_t timeMs = 0;
    QByteArray opus;
};

// Works on a copy because the varint reader is handed mutable bytes. It returns the length of the
// varint, which is where the packet starts; 0 counts as a failure. The check is an EXPECT because
// a fatal assertion cannot be used in a function that returns a value.
Payload split(const QByteArray& payload)
{
    Payload p;
    QByteArray copy = payload;
    auto* bytes = reinterpret_cast<std::uint8_t*>(copy.data());
    const std::uint32_t h = utils::unserializeVarint64(utils::ByteSpan(bytes, bytes + copy.size()), p.timeMs);
    EXPECT_GT(h, 0u);
    p.opus = payload.mid(h);
    return p;
}

std::vector<Payload> payloads(const QSignalSpy& spy)
{
    std::vector<Payload> out;
    for (const QList<QVariant>& args : spy) {
        out.push_back(split(args.at(0).toByteArray()));
    }
    return out;
}

// The interval last asked for through the hook; -1 means that none was asked for.
int g_requestedInterval = -1;
// Notes the requested interval and answers 0, so the timer is due at the next turn of the event
// loop and the test need not sit through the real hold time.
int recordInterval(int ms)
{
    g_requestedInterval = ms;
    return 0;
}

} // namespace

TEST(AudioEncoder, FrameDurationCodes)
{
    // The codes are the OPUS_FRAMESIZE constants of libopus, which run consecutively while the
    // durations do not.
    const std::vector<std::pair<int, int>> rows { { 5, 5002 }, { 10, 5003 }, { 20, 5004 }, { 40, 5005 },
        { 60, 5006 }, { 80, 5007 }, { 100, 5008 }, { 120, 5009 } };
    for (const auto& [ms, code] : rows) {
        EXPECT_EQ(opusFrameDurationCode(ms), code) << ms;
    }
    // A duration between two valid ones, such as 15 or 30, is refused and not rounded; 121 lies
    // just past the longest.
    for (int bad : { 0, 15, 30, -20, 121 }) {
        EXPECT_THROW(opusFrameDurationCode(bad), std::range_error) << bad;
    }
}

TEST(AudioEncoder, PayloadsCarryTheCaptureTimeFromEnabling)
{
    AudioEncoder encoder(1);
    QSignalSpy spy(&encoder, &AudioEncoder::audioDataOut);
    encoder.audioDataIn(block(frame, 1, 0.3f));
    EXPECT_TRUE(spy.isEmpty()) << "disabled: nothing";

    encoder.setEnabled(true);
    encoder.audioDataIn(block(frame, 1, 0.3f));
    encoder.audioDataIn(block(frame, 1, 0.3f, false, 2));
    ASSERT_EQ(spy.count(), 2);
    const QByteArray first = spy.at(0).at(0).toByteArray();
    // A time of 0 is a varint of a single zero byte, so the packet itself starts at offset 1.
    EXPECT_EQ(first.at(0), '\0');
    std::vector<Payload> p = payloads(spy);
    EXPECT_EQ(p[0].timeMs, 0u);
    // Time moves by the length of a packet: 960 frames at 48 kHz are 20 ms. The block given while
    // disabled did not count, or the first time would not be 0.
    EXPECT_EQ(p[1].timeMs, 20u);
    EXPECT_EQ(opus_packet_get_nb_samples(reinterpret_cast<const unsigned char*>(p[1].opus.constData()),
                  static_cast<opus_int32>(p[1].opus.size()), 48000),
        frame);

    // 1000 frames give one packet; the 40 left over are dropped, so time goes on by 20 ms.
    spy.clear();
    encoder.audioDataIn(block(1000, 1, 0.3f, false, 3));
    encoder.audioDataIn(block(frame, 1, 0.3f, false, 4));
    p = payloads(spy);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].timeMs, 40u);
    EXPECT_EQ(p[1].timeMs, 60u);

    // Enabling again starts the time base at 0.
    spy.clear();
    encoder.setEnabled(false);
    encoder.setEnabled(true);
    encoder.audioDataIn(block(frame, 1, 0.3f, false, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(payloads(spy)[0].timeMs, 0u);
}

TEST(AudioEncoder, ChannelCountFollowsTheBlocks)
{
    AudioEncoder encoder(1);
    encoder.setEnabled(true);
    // Only one or two channels are possible; other counts leave the encoder as it was.
    for (int bad : { 0, 3, -1 }) {
        encoder.setNumChannels(bad);
        EXPECT_EQ(encoder.numChannels(), 1) << bad;
    }
    QSignalSpy spy(&encoder, &AudioEncoder::audioDataOut);
    struct Row {
        int channels;
        int expectedEncoder;
        int opusChannels;
    };
    // The encoder starts as mono, so each of the three rows forces a switch. The block that causes
    // the switch must itself come out as one packet, and the channel count is read back from that
    // packet as well as from the encoder.
    for (const Row& row : std::vector<Row> { { 2, 2, 2 }, { 1, 1, 1 }, { 2, 2, 2 } }) {
        spy.clear();
        encoder.audioDataIn(block(frame, row.channels, 0.3f));
        EXPECT_EQ(encoder.numChannels(), row.expectedEncoder);
        ASSERT_EQ(spy.count(), 1);
        const Payload p = split(spy.at(0).at(0).toByteArray());
        EXPECT_EQ(opus_packet_get_nb_channels(reinterpret_cast<const unsigned char*>(p.opus.constData())),
            row.opusChannels);
    }
}

TEST(AudioEncoder, ARunOfSilenceSendsOneDtxPacket)
{
    AudioEncoder encoder(1);
    encoder.setEnabled(true);
    QSignalSpy spy(&encoder, &AudioEncoder::audioDataOut);
    // The second round shows that sound after a silence ends the discontinuous state, so that the
    // next silence produces a DTX packet again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 10; ++i) {
            encoder.audioDataIn(block(frame, 1, 0.3f, false, static_cast<unsigned>(10 * round + i)));
        }
        // The packets of the ten audible blocks are dropped here, so that only those sent during
        // the silence are counted.
        spy.clear();
        for (int i = 0; i < 100; ++i) {
            encoder.audioDataIn(block(frame, 1, 0.0f, true));
        }
        // One DTX packet, then nothing until a normal packet (the library's own comfort-noise
        // updates count as normal ones).
        const std::vector<Payload> p = payloads(spy);
        int dtx = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            // A packet of at most two bytes carries no audio and marks DTX. Its successor, if
            // there is one, must be larger, so two DTX packets in a row fail.
            if (p[k].opus.size() <= 2) {
                ++dtx;
                EXPECT_TRUE(k + 1 == p.size() || p[k + 1].opus.size() > 2) << k;
            }
        }
        EXPECT_GE(dtx, 1);
        // 100 silent blocks would give 100 packets without discontinuous transmission.
        EXPECT_LT(p.size(), 50u);
    }
}

TEST(AudioEncoder, RawOpusPacketsPassThroughWithTheirTime)
{
    AudioEncoder encoder(1);
    QSignalSpy spy(&encoder, &AudioEncoder::audioDataOut);
    int error = 0;
    // The packet comes from a separate encoder, so it reaches the tested one as finished Opus data
    // that it has not produced.
    OpusEncoder* bare = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    ASSERT_EQ(error, OPUS_OK);
    const AudioData tone = block(frame, 1, 0.3f);
    unsigned char packet[4000];
    const int length = opus_encode_float(bare, tone.samples.constData(), frame, packet, sizeof packet);
    opus_encoder_destroy(bare);
    ASSERT_GT(length, 2);
    const QByteArray raw(reinterpret_cast<const char*>(packet), length);

    encoder.rawOpusDataIn(raw); // works while disabled
    encoder.rawOpusDataIn(raw);
    LogCapture::instance().clear();
    for (const QByteArray& bad : { QByteArray(), QByteArray("\xff\xff\xff", 3) }) {
        encoder.rawOpusDataIn(bad);
    }
    // Each rejected packet logs one record and sends no payload, so the spy still holds only the
    // two good ones.
    EXPECT_EQ(LogCapture::instance().withMessage("invalid opus packet").size(), 2u);
    const std::vector<Payload> p = payloads(spy);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].timeMs, 0u);
    // The time advances by the packet's own duration, 960 samples or 20 ms, just as for encoded
    // blocks.
    EXPECT_EQ(p[1].timeMs, 20u);
    EXPECT_EQ(p[1].opus, raw);
}

TEST(AudioEncoder, ActivityFallsAfterTheLastAudibleBlock)
{
    audioclock::setIntervalForTesting(&recordInterval);
    AudioEncoder encoder(1);
    encoder.setEnabled(true);
    QSignalSpy spy(&encoder, &AudioEncoder::audioActivityChanged);
    g_requestedInterval = -1;
    encoder.audioDataIn(block(frame, 1, 0.0f, true));
    EXPECT_EQ(g_requestedInterval, -1) << "a silent block starts nothing";
    EXPECT_TRUE(spy.isEmpty());
    encoder.audioDataIn(block(frame, 1, 0.3f));
    encoder.audioDataIn(block(frame, 1, 0.3f));
    // The hook sees the hold time that the encoder asks for, although the timer then runs with 0.
    EXPECT_EQ(g_requestedInterval, AudioEncoder::activityHoldMs);
    // Two audible blocks give one signal, since only a change of activity is announced.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 2; }));
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    // One more turn of the event loop would expose a timer that fires again and repeats the
    // change.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 2);
    // The hook is global to the process; left in place, it would shorten the timers of later
    // tests.
    audioclock::setIntervalForTesting(nullptr);
}
