// The Opus decoder and its play-out pull: decoded and concealed frames against bare libopus, bad
// payloads, the leftover buffer, long and short packets through the real mixer, concealment limit,
// silence, stalls, depth warnings, activity, volume and mute, device events.

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <opus/opus.h>

#include "audio/audio_clock.h"
#include "audio/audio_decoder.h"
#include "audio/audio_encoder.h"
#include "audio/bass_audio_backend.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "media/utils_protobuf.h"
#include "spin_until.h"

namespace ae = audioengine;
namespace at = audioengine::testing;

namespace {

// Samples per channel in 20 ms at 48 kHz (48 × 20). Buffers here are interleaved stereo, so one
// frame takes 1920 floats.
constexpr int frame = 960;
// Three steps of 16-bit audio, about 0.00009. A frame in which no sample reaches this counts as
// silence.
constexpr float threshold = 3.0f / 32768.0f;

// Virtual milliseconds behind virtualNow. Time read through audioclock moves only when a test adds
// to this, which makes the stall and play-out timing repeatable.
std::atomic<std::int64_t> g_nowMs { 0 };
std::int64_t virtualNow()
{
    return g_nowMs.load();
}

// A 220 Hz tone whose level swings three times a second, plus seeded noise. The peak is at most
// 0.25 + 0.05 = 0.30, so nothing clips. The noise is drawn once per frame, so every channel
// carries the same sample.
std::vector<float> speech(int frames, int channels, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double t = i / 48000.0;
        const float s = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 220.0 * t)
                            * (0.6 + 0.4 * std::sin(2.0 * M_PI * 3.0 * t)))
            + 0.05f * noise(rng);
        for (int c = 0; c < channels; ++c) {
            out[static_cast<std::size_t>(i * channels + c)] = s;
        }
    }
    return out;
}

// Bare libopus packets of `ms` milliseconds, stereo.
std::vector<QByteArray> opusPackets(int count, int ms, unsigned seed = 7)
{
    int error = 0;
    // One encoder makes all the packets of a call, so each packet builds on the state left by the
    // ones before. Decode them in order with one decoder to compare against a reference.
    OpusEncoder* enc = opus_encoder_create(48000, 2, OPUS_APPLICATION_VOIP, &error);
    EXPECT_EQ(error, OPUS_OK);
    // 48 samples per channel and millisecond: 20 ms gives 960, 60 ms gives 2880.
    const int frames = 48 * ms;
    const std::vector<float> pcm = speech(frames * count, 2, seed);
    std::vector<QByteArray> out;
    unsigned char buffer[4000];
    for (int i = 0; i < count; ++i) {
        // The frame count is per channel, while the offset into the interleaved samples needs the
        // factor 2. The result is the packet length in bytes, or a negative error code.
        const int n = opus_encode_float(
            enc, pcm.data() + static_cast<std::size_t>(i * frames * 2), frames, buffer, sizeof buffer);
        EXPECT_GT(n, 0);
        out.emplace_back(reinterpret_cast<const char*>(buffer), n);
    }
    opus_encoder_destroy(enc);
    return out;
}

// Builds what audioDataIn expects: the capture time as a varint, directly followed by the Opus
// packet with no length field.
QByteArray payload(std::uint64_t timeMs, const QByteArray& packet)
{
    // Ten bytes hold the longest 64-bit varint, at seven bits per byte. The resize below cuts the
    // array to the bytes really written, since leftover zeros would be read as the start of the
    // packet.
    QByteArray out(10, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    const std::uint32_t h = utils::serializeVarint64(utils::ByteSpan(bytes, bytes + out.size()), timeMs);
    out.resize(h);
    return out + packet;
}

std::vector<float> pull(AudioDecoder& d, int frames)
{
    // Filled with 1.0 rather than zeros, so that samples the decoder leaves unwritten show up as
    // loud ones and cannot pass for silence.
    std::vector<float> out(static_cast<std::size_t>(frames * 2), 1.0f);
    d.processPlayback(out);
    return out;
}

// What the decoder must play for one frame: bare decode or concealment, near silence as zeros.
struct Reference {
    // Owned, and destroyed with this object. Its state carries over from frame to frame, so each
    // decoder under test needs a Reference of its own, fed with the same packets and gaps.
    OpusDecoder* opus = nullptr;
    // Starts at the limit, so a gap before the first packet gives zeros and no concealment. Each
    // decoded packet sets it back to 0.
    int concealed = AudioDecoder::maxConcealed;
    Reference()
    {
        int error = 0;
        opus = opus_decoder_create(48000, 2, &error);
    }
    ~Reference() { opus_decoder_destroy(opus); }
    std::vector<float> next(const QByteArray* packet)
    {
        // Room for 5760 samples per channel, which is 120 ms, the longest an Opus packet can be.
        std::vector<float> out(5760 * 2, 0.0f);
        int frames = frame;
        if (packet) {
            // The packet decides the length: libopus returns the samples per channel it decoded,
            // and the buffer is cut to that below.
            frames = opus_decode_float(opus, reinterpret_cast<const unsigned char*>(packet->constData()),
                static_cast<opus_int32>(packet->size()), out.data(), 5760, 0);
            concealed = 0;
        } else if (concealed < AudioDecoder::maxConcealed) {
            // A null packet makes libopus conceal the requested 960 samples. This also moves the
            // decoder state on, so the number of concealed frames affects how the next real packet
            // sounds.
            EXPECT_EQ(opus_decode_float(opus, nullptr, 0, out.data(), frame, 1), frame);
            ++concealed;
        } else {
            // Past the limit libopus is not called at all, so its state stays as the last
            // concealed frame left it until a packet arrives.
            std::fill(out.begin(), out.end(), 0.0f);
        }
        out.resize(static_cast<std::size_t>(frames * 2));
        // All or nothing for the whole frame: a single sample at the threshold keeps every sample
        // as decoded, quiet ones included.
        if (std::none_of(out.begin(), out.end(), [](float s) { return std::fabs(s) >= threshold; })) {
            std::fill(out.begin(), out.end(), 0.0f);
        }
        return out;
    }
};

class Decoder : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        // The clock is shared by all tests of the process, so each one starts again from 0.
        g_nowMs = 0;
        audioclock::setMonotonicForTesting(&virtualNow);
        at::setScript(at::NullScript {});
    }
    void TearDown() override
    {
        audioclock::setMonotonicForTesting(nullptr);
        // Cleared after every test, though only one installs it, so that a test ending early at a
        // failed assertion cannot pass its hook on to the next.
        audioclock::setIntervalForTesting(nullptr);
        // Delivers events still queued from this test, so they do not run during the next one.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Our encoder's payloads through a lossy channel, pushed and pulled in step: every frame equals
// bare libopus decoding and concealment under the zeroing rules, bit for bit.
TEST_F(Decoder, EncoderToDecoderEqualsBareLibopus)
{
    struct Row {
        const char* what;
        std::vector<int> lost;
    };
    // Frames 10 to 69 are lost, 1.2 seconds in a row. The 20 frames after them check that decoding
    // resumes in step with the reference.
    std::vector<int> burst;
    for (int i = 10; i < 70; ++i) {
        burst.push_back(i);
    }
    const std::vector<Row> rows {
        { "no loss", {} },
        { "single losses", { 3, 9, 15, 16, 30 } },
        { "a burst of three", { 20, 21, 22 } },
        { "past the concealment limit", burst },
    };
    const std::vector<float> pcm = speech(frame * 90, 1, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AudioEncoder encoder(1);
        encoder.setEnabled(true);
        std::vector<QByteArray> sent;
        // Without a context object the lambda runs inside the emitting call, so no event loop is
        // needed before the payloads are counted.
        QObject::connect(&encoder, &AudioEncoder::audioDataOut, [&](QByteArray p) { sent.push_back(p); });
        for (int i = 0; i < 90; ++i) {
            AudioData d;
            d.samples = QList<float>(pcm.begin() + i * frame, pcm.begin() + (i + 1) * frame);
            encoder.audioDataIn(d);
        }
        // One payload per 20 ms frame; the loop below relies on it to use the same index for
        // frame, payload and loss.
        ASSERT_EQ(sent.size(), 90u);

        AudioDecoder decoder(true);
        std::vector<bool> ticks;
        // A direct connection records the tick inside the pull that causes it, so the order of
        // ticks matches the order of pulls.
        QObject::connect(
            &decoder, &AudioDecoder::jitterBufferTick, &decoder,
            [&](bool lost, int) { ticks.push_back(lost); }, Qt::DirectConnection);
        Reference reference;
        std::vector<bool> expectedTicks;
        for (int i = 0; i < 90; ++i) {
            const bool lost = std::find(row.lost.begin(), row.lost.end(), i) != row.lost.end();
            if (!lost) {
                // At most one packet is waiting at each pull, so leaving out a push makes exactly
                // that pull come up empty.
                decoder.audioDataIn(sent[static_cast<std::size_t>(i)]);
            }
            g_nowMs += 20;
            const std::vector<float> played = pull(decoder, frame);
            if (i == 0) {
                // A row must not lose frame 0: before the first packet there is nothing to conceal
                // from.
                ASSERT_FALSE(lost);
            }
            // Opus packets of our encoder are mono; the reference decodes the packet inside the payload.
            QByteArray copy = sent[static_cast<std::size_t>(i)];
            // Works on a copy because the span needs writable bytes. The varint reader returns how
            // many bytes the time took, and what follows them is the bare packet.
            auto* b = reinterpret_cast<std::uint8_t*>(copy.data());
            std::uint64_t t = 0;
            const std::uint32_t h = utils::unserializeVarint64(utils::ByteSpan(b, b + copy.size()), t);
            const QByteArray packet = copy.mid(h);
            const std::vector<float> expected = reference.next(lost ? nullptr : &packet);
            // Exact float equality works because both sides run the same libopus over the same
            // history. One differing decode or concealment call would also disturb the frames
            // after it.
            ASSERT_EQ(played, expected) << "frame " << i;
            expectedTicks.push_back(lost);
        }
        // One tick for each pull. Frames past the concealment limit still count as lost although
        // they play as zeros.
        EXPECT_EQ(ticks, expectedTicks);
    }
}

TEST_F(Decoder, BadPayloadsAreDroppedOrLogged)
{
    AudioDecoder decoder(true);
    const QByteArray good = payload(0, opusPackets(1, 20)[0]);
    // A 120 ms TOC (code 3, 6 frames of 20 ms) without frame data.
    const QByteArray longToc = payload(0, QByteArray("\x1b\x06", 2));
    struct Row {
        const char* what;
        QByteArray data;
        // Whether the capture time is expected to be unreadable. Only a payload that ends inside
        // its varint is logged; a readable time followed by no packet or a bad one passes without
        // this record.
        bool logged;
    };
    const std::vector<Row> rows {
        { "empty", QByteArray(), false },
        { "varint only", QByteArray("\x05", 1), false },
        { "incomplete varint", QByteArray("\x85\x80", 2), true },
        { "garbage", QByteArray("\x00\xff\xff\xff\xff\xff\xff", 7), false },
        { "120 ms TOC", longToc, false },
    };
    // All rows go through the same decoder, so whatever a bad payload leaves behind meets the next
    // row and finally the good packet.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture::instance().clear();
        decoder.audioDataIn(row.data);
        const auto errors
            = LogCapture::instance().withMessage("cannot read the capture time of an audio payload");
        EXPECT_EQ(errors.size(), row.logged ? 1u : 0u);
        // Eight pulls cover 160 ms, longer than the longest Opus packet, so one row's payload is
        // played out before the next arrives.
        for (int i = 0; i < 8; ++i) {
            g_nowMs += 20;
            const std::vector<float> played = pull(decoder, frame);
            ASSERT_EQ(played.size(), 2u * frame);
        }
    }
    // The decoder still plays a good packet afterwards.
    decoder.audioDataIn(good);
    g_nowMs += 20;
    bool heard = false;
    for (int i = 0; i < 10 && !heard; ++i) {
        const std::vector<float> played = pull(decoder, frame);
        // 0.01 lies far above the zeroing threshold and well below the level of the test tone, so
        // only real sound counts.
        heard = std::any_of(played.begin(), played.end(), [](float s) { return std::fabs(s) > 0.01f; });
        g_nowMs += 20;
    }
    EXPECT_TRUE(heard);
}

TEST_F(Decoder, PullsBeforeDataAreSilentAndShortRequestsKeepTheRest)
{
    struct Row {
        const char* what;
        int ms;
        int packets;
        // Samples per channel for each pull; their sum must not exceed what the packets hold. The
        // 10 ms row uses up all six packets: 700 takes two and leaves 260, the next 700 leaves 40,
        // the third leaves 300, and 780 takes those and the last 480.
        std::vector<int> requests;
    };
    const std::vector<Row> rows {
        // 500 frames: one frame decoded into the leftover, 460 kept for the next pull.
        { "20 ms in short requests", 20, 3, { 500, 460, 500, 420 } },
        // A 10 ms frame decoded for a request shorter than the frame size: no zeros behind it.
        { "10 ms in short requests", 10, 6, { 700, 700, 700, 780 } },
        { "60 ms in 20 ms requests", 60, 2, { 960, 960, 960, 960, 960, 960 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AudioDecoder decoder(true);
        // This pull must leave nothing behind either: the comparison below starts at the first
        // decoded sample, so a stored zero would shift everything.
        const std::vector<float> empty = pull(decoder, 500);
        EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](float s) { return s == 0.0f; }));

        const std::vector<QByteArray> packets = opusPackets(row.packets, row.ms);
        Reference reference;
        std::vector<float> expected;
        for (int i = 0; i < row.packets; ++i) {
            const QByteArray& packet = packets[static_cast<std::size_t>(i)];
            decoder.audioDataIn(payload(static_cast<std::uint64_t>(row.ms * i), packet));
            const std::vector<float> f = reference.next(&packet);
            expected.insert(expected.end(), f.begin(), f.end());
        }
        std::vector<float> played;
        for (int requested : row.requests) {
            // Steps of 10 ms stay far below the 250 ms gap that would drain the queued packets as
            // a stall.
            g_nowMs += 10;
            const std::vector<float> p = pull(decoder, requested);
            played.insert(played.end(), p.begin(), p.end());
        }
        // Guards the comparison below, which reads as many expected samples as were played.
        ASSERT_LE(played.size(), expected.size());
        EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
    }
}

// Packets of 10, 20, 40 and 60 ms through the mixer of the back end, pulled in 20 ms periods:
// what plays is the bare decode of every packet, in order, without inserted zeros.
TEST_F(Decoder, PacketLengthsThroughTheMixer)
{
    BassAudioBackend backend;
    // Unity gain here and in the compressor, since the played samples are compared with the bare
    // decode.
    backend.setOutputVolumeModifier(1.0f);
    ASSERT_TRUE(backend.setOutputDeviceInternal("null-output", "Null Output", true));
    // An output compressor that passes everything below full scale unchanged.
    backend.setMediaCompressorParameter(12, 1.0f); // threshold at full scale
    backend.setMediaCompressorParameter(14, 0.5f); // output gain 1
    backend.setMediaCompressorParameter(17, 1.0f); // limiter off
    for (int ms : { 10, 20, 40, 60 }) {
        SCOPED_TRACE(ms);
        AudioDecoder decoder(true);
        // The stream is not there right after construction, so the test waits for it before
        // feeding packets.
        ASSERT_TRUE(spinUntil([&] { return decoder.stream() != 0; }));
        // The result is dropped on purpose: output from before this packet length must not count.
        at::takePlayback();
        // 240 ms of sound for every length: 24, 12, 6 or 4 packets.
        const int count = 240 / ms;
        const std::vector<QByteArray> packets = opusPackets(count, ms, static_cast<unsigned>(ms));
        Reference reference;
        std::vector<float> expected;
        for (int i = 0; i < count; ++i) {
            const std::vector<float> f = reference.next(&packets[static_cast<std::size_t>(i)]);
            expected.insert(expected.end(), f.begin(), f.end());
        }
        int next = 0;
        std::vector<float> played;
        // 20 periods make 400 ms for 240 ms of sound, which leaves room for delay in the mixer. In
        // period 0 the condition lets in packets starting at up to 120 ms: seven of 20 ms, or
        // three of 60 ms.
        for (int period = 0; period < 20; ++period) {
            // Keep the buffer ahead of the play-out: with 60 ms packets the mixer pulls 60 ms at once.
            while (next < count && next * ms <= period * 20 + 120) {
                decoder.audioDataIn(
                    payload(static_cast<std::uint64_t>(next * ms), packets[static_cast<std::size_t>(next)]));
                ++next;
            }
            g_nowMs += 20;
            at::advance(1);
        }
        played = at::takePlayback();
        // The first audible sample lines the two up.
        const auto first = std::find_if(played.begin(), played.end(), [](float s) { return s != 0.0f; });
        ASSERT_NE(first, played.end());
        // Rounds down to an even index so that left stays paired with left: a first sound at index
        // 1921, a right sample, gives 1920.
        const std::size_t offset = static_cast<std::size_t>(first - played.begin()) & ~std::size_t(1);
        const auto firstExpected
            = std::find_if(expected.begin(), expected.end(), [](float s) { return s != 0.0f; });
        // The reference can begin with zeros too, so its quiet start is skipped in the same way
        // before the two are compared.
        const std::size_t expectedOffset
            = static_cast<std::size_t>(firstExpected - expected.begin()) & ~std::size_t(1);
        const std::size_t n = expected.size() - expectedOffset;
        ASSERT_GE(played.size() - offset, n);
        for (std::size_t k = 0; k < n; ++k) {
            // A small tolerance instead of equality, because here the samples also pass through
            // the float arithmetic of the mixer.
            ASSERT_NEAR(played[offset + k], expected[expectedOffset + k], 1e-6f) << "sample " << k;
        }
        // The frame size follows the packets received: 480 for 10 ms, 2880 for 60 ms.
        EXPECT_EQ(decoder.frameSize(), ms * 48);
    }
}

namespace {
// -1 means that no interval has been asked for yet.
int g_intervalAsked = -1;
int g_intervalGiven = 0;
// Stands in for the timer interval: it notes what the decoder asked for and returns what the test
// wants, so a hold time can end at once or outlast the test.
int recordInterval(int ms)
{
    g_intervalAsked = ms;
    return g_intervalGiven;
}

// The loss flag of each recorded tick, in the order of emission.
std::vector<bool> lostFlags(const QSignalSpy& spy)
{
    std::vector<bool> out;
    for (const QList<QVariant>& args : spy) {
        out.push_back(args.at(0).toBool());
    }
    return out;
}
} // namespace

TEST_F(Decoder, StallsDrainTheBufferAndDeepBuffersWarn)
{
    AudioDecoder decoder(true);
    QSignalSpy warnings(&decoder, &AudioDecoder::jitterBufferDepthWarning);
    const std::vector<QByteArray> packets = opusPackets(40, 20);
    int next = 0;
    // Keeps counting across calls, so packets and capture times stay consecutive. The test uses 27
    // of the 40 packets.
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i, ++next) {
            decoder.audioDataIn(
                payload(static_cast<std::uint64_t>(20 * next), packets[static_cast<std::size_t>(next)]));
        }
    };
    // Each pull takes one packet: 20 leaves 19, three more make 22 and leave 21, four more make 25
    // and leave 24, the depth that the stall reports below.
    push(20);
    pull(decoder, frame); // depth 20: the first warning
    push(3);
    g_nowMs += 20;
    pull(decoder, frame); // 22: within 5 of the last warning
    push(4);
    g_nowMs += 20;
    pull(decoder, frame); // 25: warns again
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.at(0).at(0).toInt(), 20);
    EXPECT_EQ(warnings.at(1).at(0).toInt(), 25);

    // A pull more than 250 ms after the previous one drains; the record only for more than one.
    LogCapture::instance().clear();
    g_nowMs += 300;
    pull(decoder, frame);
    const auto drained
        = LogCapture::instance().withMessage("audio appears to have stalled, draining jitter buffer");
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained[0].field("oldDepth"), "24");
    LogCapture::instance().clear();
    // Another gap over the limit, but the buffer was drained just before, so there is nothing
    // worth a record.
    g_nowMs += 300;
    pull(decoder, frame);
    EXPECT_TRUE(
        LogCapture::instance().withMessage("audio appears to have stalled, draining jitter buffer").empty());
}

TEST_F(Decoder, MissingPacketsDuringSilenceAreNotLost)
{
    AudioDecoder decoder(true);
    QSignalSpy ticks(&decoder, &AudioDecoder::jitterBufferTick);
    QSignalSpy present(&decoder, &AudioDecoder::audioActivityPresent);
    const std::vector<QByteArray> packets = opusPackets(8, 20);
    const QByteArray tiny = packets[0].left(1); // a DTX frame: the table of contents alone
    for (int i = 0; i < 3; ++i) {
        decoder.audioDataIn(payload(static_cast<std::uint64_t>(20 * i), tiny));
    }
    std::vector<float> played;
    // Three pulls play the tiny packets and two find the buffer empty. Those two follow silence,
    // so they must not count as lost.
    for (int i = 0; i < 5; ++i) {
        g_nowMs += 20;
        const std::vector<float> p = pull(decoder, frame);
        played.insert(played.end(), p.begin(), p.end());
    }
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(present.count(), 0);
    // Capture time 100 continues after the five pulls of 20 ms. The first pull below plays this
    // packet; the second finds nothing after audible sound, which is the one real loss.
    decoder.audioDataIn(payload(100, packets[5]));
    for (int i = 0; i < 2; ++i) {
        g_nowMs += 20;
        pull(decoder, frame);
    }
    // Three tiny packets, two gaps in silence, the audible packet, then the loss: seven pulls and
    // seven ticks.
    EXPECT_EQ(lostFlags(ticks), (std::vector<bool> { false, false, false, false, false, false, true }));
    EXPECT_GE(present.count(), 1);
}

TEST_F(Decoder, ActivityFollowsAudibleFramesAndEndsOnReset)
{
    audioclock::setIntervalForTesting(&recordInterval);
    // With an interval of 0 the hold ends as soon as events run, so one audible frame gives both
    // the start and the end of activity.
    g_intervalGiven = 0;
    AudioDecoder decoder(true);
    QSignalSpy activity(&decoder, &AudioDecoder::audioActivityChanged);
    const std::vector<QByteArray> packets = opusPackets(2, 20);
    decoder.audioDataIn(payload(0, packets[0]));
    pull(decoder, frame);
    ASSERT_TRUE(spinUntil([&] { return activity.count() == 2; }));
    EXPECT_EQ(g_intervalAsked, AudioDecoder::activityHoldMs);
    EXPECT_TRUE(activity.at(0).at(0).toBool());
    EXPECT_FALSE(activity.at(1).at(0).toBool());

    // About 17 minutes, so the hold cannot run out during the test and the end of activity must
    // come from the reset.
    g_intervalGiven = 1000000;
    activity.clear();
    decoder.audioDataIn(payload(20, packets[1]));
    g_nowMs += 20;
    pull(decoder, frame);
    ASSERT_TRUE(spinUntil([&] { return activity.count() == 1; }));
    emit decoder.requestReset();
    // Checked without waiting: the reset has to end the activity inside the emit.
    ASSERT_EQ(activity.count(), 2);
    EXPECT_FALSE(activity.at(1).at(0).toBool());
}

TEST_F(Decoder, MuteVolumeAndOutputDeviceEvents)
{
    {
        AudioDecoder alone(true);
        // Lets queued work run first, so that a missing stream is not just one still waiting to be
        // created.
        QCoreApplication::processEvents();
        EXPECT_EQ(alone.stream(), 0u) << "no back end: no stream";
    }
    BassAudioBackend backend;
    ASSERT_TRUE(backend.setOutputDeviceInternal("null-output", "Null Output", true));
    AudioDecoder decoder;
    QSignalSpy muted(&decoder, &AudioDecoder::mutedChanged);
    EXPECT_TRUE(decoder.muted());
    decoder.setMuted(false);
    ASSERT_EQ(muted.count(), 1);
    EXPECT_FALSE(muted.at(0).at(0).toBool());
    ASSERT_TRUE(spinUntil([&] { return decoder.stream() != 0; }));

    LogCapture::instance().clear();
    // The sum rounds to the next float above 1, so the values do differ. The decoder must treat so
    // small a step as no change and log nothing.
    decoder.setVolume(1.0f + 1e-7f);
    EXPECT_TRUE(LogCapture::instance().withMessage("setting the volume").empty());
    decoder.setVolume(0.5f);
    EXPECT_EQ(decoder.volume(), 0.5f);
    EXPECT_EQ(LogCapture::instance().withMessage("setting the volume").size(), 1u);

    // Muting fades out first: mutedChanged(true) once the slide has ended, then no stream.
    decoder.setMuted(true);
    // Still only the earlier unmute: the signal must not come before the fade has been played.
    EXPECT_EQ(muted.count(), 1);
    // Five periods of 20 ms let the output play the fade to its end; the virtual clock plays no
    // part here.
    at::advance(5);
    ASSERT_TRUE(spinUntil([&] { return muted.count() == 2; }));
    EXPECT_TRUE(muted.at(1).at(0).toBool());
    EXPECT_EQ(decoder.stream(), 0u);

    decoder.setMuted(false);
    ASSERT_TRUE(spinUntil([&] { return decoder.stream() != 0; }));
    float volume = 0.0f;
    // Read from the new stream itself: the 0.5 is kept by the decoder and survives the stream that
    // was faded out and dropped.
    ASSERT_TRUE(ae::channelGetAttribute(decoder.stream(), ae::attributeVolume, &volume));
    EXPECT_EQ(volume, 0.5f) << "a new stream starts at the volume at once";

    // The output closing drops the stream; opening creates one.
    ASSERT_TRUE(backend.setOutputDeviceInternal({}, {}, false));
    // No waiting here or after the reopening: the decoder must follow the device inside the call,
    // unlike after unmuting.
    EXPECT_EQ(decoder.stream(), 0u);
    ASSERT_TRUE(backend.setOutputDeviceInternal("null-output", "Null Output", true));
    EXPECT_NE(decoder.stream(), 0u);
}
