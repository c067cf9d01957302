// Encoding and decoding: the key-frame policy of the encoder base on the video clock, the VP8/VP9
// encoder's configuration, layers and failures, rate and round trip, the decoder and its queue.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <libyuv/compare.h>

#include "log_capture.h"
#include "settings/feature_manager.h"
#include "video/encoder_base.h"
#include "video/video_data_converter.h"
#include "video/vpx_config.h"
#include "video/vpx_dec.h"
#include "video/vpx_enc.h"
#include "video_test_support.h"

namespace {

// Records what the base asks of it; the result is a key frame exactly when one was asked for,
// unless `deltaOnly`.
class TestEncoder : public EncoderBase {
public:
    // The default of three is the queue limit that the tests below count on when they queue more
    // frames than that without running events.
    explicit TestEncoder(int maxQueue = 3)
        : EncoderBase(maxQueue)
    {
    }
    struct Call {
        qint64 start;
        bool keyframe;
    };
    std::vector<Call> calls;
    bool deltaOnly = false;

    VideoFrameData encodeFrame(QVideoFrame frame, bool keyframe) override
    {
        // The start time serves as the frame's identity, so a test can tell which frames reached
        // the encoder and in which order.
        calls.push_back({ frame.startTime(), keyframe });
        // The payload is one byte rather than empty, because an empty result stands for a failed
        // encode. With deltaOnly set, a requested key frame comes back marked as a delta, which is
        // how a disobedient codec is simulated.
        return VideoFrameData(VideoCodec::VP8, static_cast<std::uint32_t>(frame.startTime()),
            keyframe && !deltaOnly, QByteArray("x"), 0);
    }
    void setBitratePerSecond(int) override { }
};

// Builds a grey frame lasting 33 ms from the given start. The default size is even in both
// directions, as the encoders and the converter require. The times are plain stamps on the frame
// and do not move the video clock.
QVideoFrame timedFrame(qint64 start, QSize size = QSize(32, 32))
{
    QVideoFrame frame = makeSolidFrame(QVideoFrameFormat::Format_YUV420P, size, Qt::gray);
    frame.setStartTime(start);
    frame.setEndTime(start + 33);
    return frame;
}

// Fields not set here keep their defaults. Tests of exact times leave the random part off, since
// it would make the moment a request falls due unpredictable.
KeyframeOnDemandSettings onDemand(bool random = false)
{
    KeyframeOnDemandSettings s;
    s.keyframeOnDemand = true;
    s.enableRandomAdditionalDelay = random;
    return s;
}

// Runs the events each encode posts for the next one.
void drain()
{
    // Ten rounds are more than the three frames a default queue can hold, and the fixed count ends
    // the loop even if events keep being posted.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// Queues one frame and lets the encoder handle it.
void feed(EncoderBase& encoder, qint64 start)
{
    // The clock is left alone, so a test that needs time to pass must advance it before this call.
    // A stamp of 8000 alone does not make a key frame due.
    encoder.queueFrame(timedFrame(start));
    QCoreApplication::processEvents();
}

} // namespace

// No events run between the queueing calls, so all four frames wait together. The stamps are 0,
// 33, 66 and 99; the fourth frame pushes out the oldest, and 33 to 99 are left to encode.
TEST(VideoEncoderBase, OnlyTheNewestThreeOfFourQueuedFramesAreEncoded)
{
    TestEncoder encoder;
    for (int i = 0; i < 4; ++i) {
        encoder.queueFrame(timedFrame(i * 33));
    }
    encoder.queueFrame(QVideoFrame()); // invalid frames are never queued
    EXPECT_EQ(encoder.queueSize(), 3);
    drain();
    ASSERT_EQ(encoder.calls.size(), 3u);
    EXPECT_EQ(encoder.calls[0].start, 33);
    EXPECT_EQ(encoder.calls[2].start, 99);
}

// The first frame is a key frame because none came before it. At exactly 8000 ms after it the
// interval is reached but not exceeded, so the frame is a delta; one millisecond later the next
// key frame is made.
TEST(VideoEncoderBase, PeriodicKeyframesAfterMoreThanTheInterval)
{
    ManualVideoClock clock;
    TestEncoder encoder;
    QSignalSpy generated(&encoder, &EncoderBase::keyframeGenerated);
    feed(encoder, 0);
    clock.advance(8000);
    feed(encoder, 8000);
    clock.advance(1);
    feed(encoder, 8001);
    ASSERT_EQ(encoder.calls.size(), 3u);
    EXPECT_TRUE(encoder.calls[0].keyframe);
    EXPECT_FALSE(encoder.calls[1].keyframe);
    EXPECT_TRUE(encoder.calls[2].keyframe);
    ASSERT_EQ(generated.size(), 2);
    // The second signal carries the time of the key frame at 8001. The comparison with now() is
    // exact because the manual clock has not moved since that frame.
    EXPECT_EQ(generated.at(1).at(0).toDateTime(), videoclock::now());
}

// Walks one timeline: a request at 0 with a delay of 1000 ms, a repeated request at 500, frames at
// 999 and 1000, and then a second key frame at 9000. Before the first due request frames are
// dropped rather than encoded as deltas, since a receiver could not decode them without a key
// frame.
TEST(VideoEncoderBase, OnDemandEncodesNothingUntilARequestIsDue)
{
    ManualVideoClock clock;
    TestEncoder encoder;
    encoder.onKeyframeOnDemandSettingsChanged(onDemand());
    QSignalSpy out(&encoder, &EncoderBase::outVideoFrameData);
    feed(encoder, 0);
    EXPECT_TRUE(encoder.calls.empty());

    // Clearing first makes sure that the messages looked up below come from these requests and not
    // from an earlier test, as the capture is shared by the whole program.
    LogCapture::instance().clear();
    encoder.requestKeyframe();
    EXPECT_EQ(LogCapture::instance().find("received keyframe request")->field("ksd"), "1000 ms");
    clock.advance(500);
    encoder.requestKeyframe(); // a second request waits with the first
    EXPECT_TRUE(LogCapture::instance().find("ignoring new keyframe request since waiting on keyframe"));
    // The clock now stands at 999. Had the request at 500 restarted the wait, the key frame would
    // come at 1500 and the check at 1000 would fail.
    clock.advance(499);
    feed(encoder, 999);
    EXPECT_TRUE(encoder.calls.empty());
    clock.advance(1);
    feed(encoder, 1000);
    ASSERT_EQ(encoder.calls.size(), 1u);
    EXPECT_TRUE(encoder.calls[0].keyframe);
    EXPECT_FALSE(encoder.isKeyframeRequested());
    EXPECT_TRUE(LogCapture::instance().find("generated keyframe"));

    // Later deltas flow; a new request is answered only once the interval since the last
    // key frame has passed (its delay is then only the random part, here none).
    feed(encoder, 1033);
    EXPECT_FALSE(encoder.calls[1].keyframe);
    encoder.requestKeyframe();
    EXPECT_EQ(encoder.keyframeSendDelay(), 0);
    // The last key frame was made at clock time 1000, so this is 7999 ms after it and the request
    // must still wait. At 9000 exactly 8000 ms have passed and it is answered; a requested key
    // frame is thus due at the interval itself, while a periodic one needs more than the interval.
    clock.advance(7999);
    feed(encoder, 8999);
    EXPECT_FALSE(encoder.calls.back().keyframe);
    clock.advance(1);
    feed(encoder, 9000);
    EXPECT_TRUE(encoder.calls.back().keyframe);
    // The four outputs are the frames at 1000, 1033, 8999 and 9000. Those fed at 0 and 999 gave no
    // output.
    EXPECT_EQ(out.size(), 4);
}

// Equal lower and upper bounds leave a single possible random value, which makes the sum exact:
// 1000 ms for a first request plus 100 ms gives 1100.
TEST(VideoEncoderBase, RandomDelayStaysWithinItsBounds)
{
    TestEncoder encoder;
    KeyframeOnDemandSettings s = onDemand(true);
    s.minRandomAdditionalDelay = 100;
    s.maxRandomAdditionalDelay = 100;
    encoder.onKeyframeOnDemandSettingsChanged(s);
    encoder.requestKeyframe();
    EXPECT_EQ(encoder.keyframeSendDelay(), 1100);
}

TEST(VideoEncoderBase, SwitchingOnDemandOffClearsThePendingRequest)
{
    TestEncoder encoder;
    encoder.onKeyframeOnDemandSettingsChanged(onDemand());
    encoder.requestKeyframe();
    LogCapture::instance().clear();
    // Default settings have on-demand turned off. A request left pending across the switch would
    // otherwise still be waiting when on-demand is turned on again.
    encoder.onKeyframeOnDemandSettingsChanged(KeyframeOnDemandSettings {});
    EXPECT_FALSE(encoder.isKeyframeRequested());
    EXPECT_TRUE(LogCapture::instance().find("keyframe request time invalidated"));
}

// The second frame follows at once, long before the periodic interval, so the base asks for a key
// frame there only because the first request is still unmet. Each of the two failed attempts logs
// its own warning.
TEST(VideoEncoderBase, DeltaInsteadOfRequestedKeyframeWarnsAndKeepsAsking)
{
    TestEncoder encoder;
    encoder.deltaOnly = true;
    LogCapture::instance().clear();
    feed(encoder, 0);
    feed(encoder, 33);
    ASSERT_EQ(encoder.calls.size(), 2u);
    EXPECT_TRUE(encoder.calls[1].keyframe);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("requested keyframe from encoder but received an intraframe")
                  .size(),
        2u);
}

// The timeout handler is called directly, so the test does not wait ten seconds. Two calls must
// give two records, which shows that the warning is not suppressed after the first.
TEST(VideoEncoderBase, WatchdogRepeatsEveryTenSeconds)
{
    TestEncoder encoder;
    EXPECT_EQ(encoder.watchdogTimer().interval(), 10000);
    EXPECT_FALSE(encoder.watchdogTimer().isSingleShot());
    EXPECT_TRUE(encoder.watchdogTimer().isActive());
    LogCapture::instance().clear();
    encoder.onWatchdogTimeout();
    encoder.onWatchdogTimeout();
    const auto records
        = LogCapture::instance().withMessage("encoder has not been processing any frames for a long time");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].field("timeout"), "10000 ms");
}

TEST(VideoEncoderBase, FollowsTheFeatureManagersSettings)
{
    TestEncoder encoder;
    // The feature manager is one object for the whole program. Events are processed before the
    // check so that the new value can reach the encoder.
    FeatureManager::instance()->setMinKeyframeInterval(1234);
    QCoreApplication::processEvents();
    EXPECT_EQ(encoder.keyframeOnDemandSettings().minKeyframeInterval, 1234);
    // Puts back the 8000 ms that the timing tests rely on. The check above is an EXPECT, so this
    // line runs even when it fails.
    FeatureManager::instance()->setMinKeyframeInterval(8000);
}

namespace {

// Collects the control calls and encode calls of the VpxEnc objects that live while it does. The
// hooks are static and capture this object's address, so the destructor must remove them, and a
// copy of the recorder would not receive anything. Tests declare it before the encoder so that it
// is destroyed after it.
struct HookRecorder {
    HookRecorder()
    {
        VpxEnc::setControlHookForTesting(
            [this](const char* name, int value) { controls.emplace_back(name, value); });
        VpxEnc::setEncodeHookForTesting([this](const VpxEnc::EncodeCall& call) { encodes.push_back(call); });
    }
    ~HookRecorder()
    {
        VpxEnc::setControlHookForTesting({});
        VpxEnc::setEncodeHookForTesting({});
    }
    std::vector<std::pair<std::string, int>> controls;
    std::vector<VpxEnc::EncodeCall> encodes;
};

// Keeps bits 16 to 23 of the flags. The bit that forces a key frame lies outside them, so the
// first frame of a pattern can be compared with the same words as later ones.
constexpr vpx_enc_frame_flags_t layerFlagMask = 0x00FF0000;

} // namespace

// The frame is encoded without asking for a key frame, yet the first output must be one, and the
// forcing flag must be the sole flag passed. The configuration is read after encoding because it
// depends on the frame: width and height come from it.
TEST(VideoVpxEnc, ConfigurationAfterTheFirstFrame)
{
    HookRecorder hooks;
    VpxEnc encoder(VideoCodec::VP8, 500000, 3);
    const VideoFrameData data = encoder.encodeFrame(timedFrame(100, QSize(64, 48)), false);
    ASSERT_FALSE(data.bytes.isEmpty());
    EXPECT_TRUE(data.keyframe);
    EXPECT_EQ(data.frameCounter, 0u);
    EXPECT_EQ(data.layerId, std::optional<std::uint8_t>(0));
    const vpx_codec_enc_cfg_t& c = encoder.configuration();
    // A time base of 1/1000 makes time stamps and durations milliseconds, the unit of the frame
    // times in these tests.
    EXPECT_EQ(c.g_timebase.num, 1);
    EXPECT_EQ(c.g_timebase.den, 1000);
    EXPECT_EQ(c.g_error_resilient, 1u);
    EXPECT_EQ(c.g_pass, VPX_RC_ONE_PASS);
    EXPECT_EQ(c.g_threads, 1u);
    // With this mode libvpx places no key frames by itself, so they come from the forcing flag and
    // the policy in the encoder base stays in charge.
    EXPECT_EQ(c.kf_mode, VPX_KF_DISABLED);
    EXPECT_EQ(c.kf_min_dist, 0u);
    EXPECT_EQ(c.kf_max_dist, 108000u);
    EXPECT_EQ(c.rc_dropframe_thresh, 0u);
    EXPECT_EQ(c.rc_end_usage, VPX_CBR);
    // Without lag each frame yields its packet at once. With look-ahead, encodeFrame would have
    // nothing to return for the first frames.
    EXPECT_EQ(c.g_lag_in_frames, 0u);
    EXPECT_EQ(c.rc_min_quantizer, 4u);
    EXPECT_EQ(c.rc_max_quantizer, 63u);
    EXPECT_EQ(c.rc_undershoot_pct, 50u);
    EXPECT_EQ(c.rc_overshoot_pct, 50u);
    EXPECT_EQ(c.rc_buf_initial_sz, 600);
    EXPECT_EQ(c.rc_buf_optimal_sz, 600);
    EXPECT_EQ(c.rc_buf_sz, 1000);
    EXPECT_EQ(c.rc_resize_allowed, 0u);
    // libvpx takes kilobits per second: 500000 bit/s becomes 500.
    EXPECT_EQ(c.rc_target_bitrate, 500u);
    EXPECT_EQ(c.g_w, 64u);
    EXPECT_EQ(c.g_h, 48u);
    EXPECT_EQ(c.ts_number_layers, 1u);
    // Both the order and the number of calls are compared. No temporal layer control may appear,
    // because layers are off in this configuration.
    const std::vector<std::pair<std::string, int>> expected { { "VP8E_SET_STATIC_THRESHOLD", 1000 },
        { "VP8E_SET_SHARPNESS", 0 }, { "VP8E_SET_CPUUSED", 5 }, { "VP8E_SET_SCREEN_CONTENT_MODE", 0 },
        { "VP8E_SET_NOISE_SENSITIVITY", 0 } };
    EXPECT_EQ(hooks.controls, expected);
    ASSERT_EQ(hooks.encodes.size(), 1u);
    EXPECT_EQ(hooks.encodes[0].flags, static_cast<vpx_enc_frame_flags_t>(VPX_EFLAG_FORCE_KF));
}

TEST(VideoVpxEnc, BitrateInKilobits)
{
    VpxEnc encoder(VideoCodec::VP8, 90000, 3);
    EXPECT_EQ(encoder.bitrateKbps(), 90u);
    // 999 / 1000 cut to an integer would be 0, a rate the codec cannot work with; the encoder
    // reports 1 instead.
    encoder.setBitratePerSecond(999);
    EXPECT_EQ(encoder.bitrateKbps(), 1u);
}

// Two frames are encoded without layers first, so the test covers switching them on in a running
// encoder. The switch must start the pattern at layer 0 with a key frame, although none is asked
// for.
TEST(VideoVpxEnc, Vp8LayersFollowTheFourFrameScheme)
{
    HookRecorder hooks;
    VpxEnc encoder(VideoCodec::VP8, 500000, 3);
    encoder.encodeFrame(timedFrame(0, QSize(64, 48)), false);
    encoder.encodeFrame(timedFrame(33, QSize(64, 48)), false);
    VpxConfig::Config config;
    config.temporalScalabilityEnabled = true;
    encoder.setConfig(config);
    hooks.encodes.clear();
    std::vector<int> layers;
    for (int i = 0; i < 6; ++i) {
        const VideoFrameData data = encoder.encodeFrame(timedFrame(66 + i * 33, QSize(64, 48)), false);
        ASSERT_TRUE(data.layerId.has_value());
        layers.push_back(*data.layerId);
        if (i == 0) {
            EXPECT_TRUE(data.keyframe);
        }
    }
    EXPECT_EQ(layers, (std::vector<int> { 0, 2, 1, 2, 0, 2 }));
    // One word for each position in the pattern. With six frames, numbers 4 and 5 use the first
    // two words again, which shows that the pattern repeats after four.
    const vpx_enc_frame_flags_t words[] = { 0x00E20000, 0x00E60000, 0x00A60000, 0x00E40000 };
    for (std::size_t i = 0; i < hooks.encodes.size(); ++i) {
        EXPECT_EQ(hooks.encodes[i].flags & layerFlagMask, words[i % 4]) << i;
        EXPECT_EQ(hooks.encodes[i].layerId, layers[i]);
    }
    EXPECT_TRUE(hooks.encodes[0].flags & VPX_EFLAG_FORCE_KF);
    // The recorded controls were not cleared with the encodes, so a count of six also proves that
    // the two frames before the switch set no layer.
    EXPECT_EQ(std::count_if(hooks.controls.begin(), hooks.controls.end(),
                  [](const auto& c) { return c.first == "VP8E_SET_TEMPORAL_LAYER_ID"; }),
        6);
    const vpx_codec_enc_cfg_t& c = encoder.configuration();
    EXPECT_EQ(c.ts_number_layers, 3u);
    EXPECT_EQ(c.ts_periodicity, 4u);
    // The rates are cumulative: each entry includes the layers below it. Of 500 kbit/s, layer 0
    // gets 40 % (200), layers 0 and 1 together 60 % (300), and all three the full 500.
    EXPECT_EQ(c.ts_target_bitrate[0], 200u);
    EXPECT_EQ(c.ts_target_bitrate[1], 300u);
    EXPECT_EQ(c.ts_target_bitrate[2], 500u);
    // Layer 0 holds one frame in four, as in the sequence 0, 2, 1, 2.
    EXPECT_EQ(c.ts_rate_decimator[0], 4u);
}

// For VP9 the layering is left to libvpx through its mode setting, so the result reports layer 0
// for each frame, unlike the VP8 pattern above.
TEST(VideoVpxEnc, Vp9LayersUseLibvpxModeAndLayerZero)
{
    HookRecorder hooks;
    VpxEnc encoder(VideoCodec::VP9, 500000, 3);
    VpxConfig::Config config;
    config.temporalScalabilityEnabled = true;
    config.cpuUsed = 12;
    encoder.setConfig(config);
    LogCapture::instance().clear();
    for (int i = 0; i < 4; ++i) {
        const VideoFrameData data = encoder.encodeFrame(timedFrame(i * 33, QSize(64, 48)), false);
        ASSERT_FALSE(data.bytes.isEmpty()) << LogCapture::instance().dump();
        EXPECT_EQ(data.layerId, std::optional<std::uint8_t>(0));
        EXPECT_EQ(data.codec, VideoCodec::VP9);
    }
    EXPECT_EQ(encoder.configuration().temporal_layering_mode, 3);
    const auto cpu = std::find_if(hooks.controls.begin(), hooks.controls.end(),
        [](const auto& c) { return c.first == "VP8E_SET_CPUUSED"; });
    ASSERT_NE(cpu, hooks.controls.end());
    // The config asks for 12, but the range for VP9 ends at 8, and the encoder clamps before it
    // calls the control.
    EXPECT_EQ(cpu->second, 8);
    EXPECT_EQ(hooks.controls.back().first, "VP9E_SET_NOISE_SENSITIVITY");
}

TEST(VideoVpxEnc, OddFrameIsRejectedAndTheNextRestartsWithAKeyframe)
{
    VpxEnc encoder(VideoCodec::VP8, 500000, 3);
    LogCapture::instance().clear();
    EXPECT_TRUE(encoder.encodeFrame(timedFrame(0, QSize(641, 480)), false).bytes.isEmpty());
    const auto rejected = LogCapture::instance().find("invalid frame size given to encode");
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->field("frameSize"), "QSize[641x480]");
    const VideoFrameData data = encoder.encodeFrame(timedFrame(40, QSize(640, 480)), false);
    EXPECT_TRUE(data.keyframe);
    const auto recreated = LogCapture::instance().find("encoder recreated due to frame size change");
    ASSERT_TRUE(recreated);
    // -1x-1 is a default QSize. It shows that the rejected frame left no size behind, so the
    // 640x480 frame counts as the first one.
    EXPECT_EQ(recreated->field("old"), "QSize[-1x-1]");
    EXPECT_EQ(recreated->field("new"), "QSize[640x480]");

    // A new size restarts the counter and the time base.
    encoder.encodeFrame(timedFrame(73, QSize(640, 480)), false);
    const VideoFrameData resized = encoder.encodeFrame(timedFrame(106, QSize(320, 240)), false);
    EXPECT_TRUE(resized.keyframe);
    EXPECT_EQ(resized.frameCounter, 0u);
}

// The first frame ends when it starts, and libvpx refuses a duration of zero, so 1 is passed. Time
// stamps count from the first frame: 90 - 50 gives 40.
TEST(VideoVpxEnc, ZeroDurationBecomesOne)
{
    HookRecorder hooks;
    VpxEnc encoder(VideoCodec::VP8, 500000, 3);
    QVideoFrame frame = timedFrame(50, QSize(64, 48));
    frame.setEndTime(50);
    encoder.encodeFrame(frame, false);
    QVideoFrame next = timedFrame(90, QSize(64, 48));
    encoder.encodeFrame(next, false);
    ASSERT_EQ(hooks.encodes.size(), 2u);
    EXPECT_EQ(hooks.encodes[0].duration, 1u);
    EXPECT_EQ(hooks.encodes[1].duration, 33u);
    EXPECT_EQ(hooks.encodes[1].pts, 40);
}

TEST(VideoVpxEnc, EncodeErrorGivesEmptyResultThenAKeyframe)
{
    VpxEnc encoder(VideoCodec::VP8, 500000, 3);
    encoder.encodeFrame(timedFrame(0, QSize(64, 48)), false);
    // This delta shows that the encoder is in its normal state, so the key frame at the end must
    // be a consequence of the error.
    EXPECT_FALSE(encoder.encodeFrame(timedFrame(33, QSize(64, 48)), false).keyframe);
    VpxConfig::Config broken;
    // Writing the struct directly skips the setter of VpxConfig, which would have cut the value to
    // 7 and prevented the error.
    broken.sharpness = 100; // beyond what libvpx takes
    encoder.setConfig(broken);
    LogCapture::instance().clear();
    EXPECT_TRUE(encoder.encodeFrame(timedFrame(66, QSize(64, 48)), false).bytes.isEmpty());
    const auto failed = LogCapture::instance().find("VP8E_SET_SHARPNESS failed");
    ASSERT_TRUE(failed) << LogCapture::instance().dump();
    EXPECT_EQ(failed->field("code"), "VPX_CODEC_INVALID_PARAM");
    encoder.setConfig(VpxConfig::Config {});
    EXPECT_TRUE(encoder.encodeFrame(timedFrame(99, QSize(64, 48)), false).keyframe);
}

// Three setters change a value and send one signal each. The last signal comes from the static
// threshold but also carries the sharpness of 7 set before, so a receiver can replace its whole
// configuration.
TEST(VideoVpxConfig, SettersClampAndAnnounceWholeConfigs)
{
    VpxConfig config;
    QSignalSpy changed(&config, &VpxConfig::configChanged);
    LogCapture::instance().clear();
    config.setCpuUsed(20);
    EXPECT_EQ(config.cpuUsed(), 16);
    const auto warning = LogCapture::instance().find("cpuUsed corrected to stay within limits");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->field("incoming"), "20");
    EXPECT_EQ(warning->field("min"), "-16");
    EXPECT_EQ(warning->field("max"), "16");
    config.setSharpness(9);
    EXPECT_EQ(config.sharpness(), 7);
    config.setStaticThreshold(-5);
    EXPECT_EQ(config.staticThreshold(), 0);
    config.setStaticThreshold(-7); // clamps to the same value: no signal
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.last().at(0).value<VpxConfig::Config>().sharpness, 7);
    // The config object allows -16 to 16 without knowing the codec. The narrower VP9 range is
    // applied here, where the codec is known.
    EXPECT_EQ(VpxEnc::clampToValidCpuUsedValues(VideoCodec::VP8, -20), -16);
    EXPECT_EQ(VpxEnc::clampToValidCpuUsedValues(VideoCodec::VP9, -20), -8);
}

namespace {

// A fixed texture of fine grey noise: expensive enough that the rate control has to work.
const QImage& texture()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // and 300 frames share one image.
    static const QImage image = [] {
        QImage t(320, 240, QImage::Format_RGB32);
        quint32 state = 12345;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                // The fixed start value and the defined wrap-around of unsigned arithmetic give
                // the same noise on every run and platform.
                state = state * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat quickly.
                // The remainder is 0 to 48, so the grey lies between 104 and 152.
                const int v = 128 + static_cast<int>((state >> 24) % 49) - 24;
                t.setPixel(x, y, qRgb(v, v, v));
            }
        }
        return t;
    }();
    return image;
}

// 640 x 360 of a gradient with a textured block and a disc that move with `i`.
QVideoFrame patternFrame(int i)
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, QColor(30, 60, 160));
    gradient.setColorAt(1, QColor(220, 180, 40));
    p.fillRect(image.rect(), gradient);
    // The block is 320 x 240 with x at most 319 and y at most 79, so it stays inside the picture.
    // At i = 107 the product 321 wraps to 1 and the block jumps back to the left.
    p.drawImage(QPoint((i * 3) % 320, 20 + (i % 60)), texture());
    p.setBrush(Qt::red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(100 + (i * 5) % 440, 280), 40, 40);
    // Painting must be finished before the image is read by the converter.
    p.end();
    VideoDataConverter converter;
    converter.convert(image);
    QVideoFrame frame = converter.toVideoFrame();
    // Multiplying before dividing keeps the times from drifting: starts are 0, 33, 66, 100, and
    // each frame ends exactly where the next begins.
    frame.setStartTime(i * 1000 / 30);
    frame.setEndTime((i + 1) * 1000 / 30);
    return frame;
}

// Compares both frames as I420 and gives the result in decibels, higher being closer. The planes
// are packed, so the strides are w and w / 2. Size and strides come from the first frame alone;
// the second must have the same size.
double psnr(const QVideoFrame& a, const QVideoFrame& b)
{
    VideoDataConverter ca;
    ca.convert(a, {});
    VideoDataConverter cb;
    cb.convert(b, {});
    const int w = ca.size().width();
    const int h = ca.size().height();
    return libyuv::I420Psnr(
        ca.y(), w, ca.u(), w / 2, ca.v(), w / 2, cb.y(), w, cb.u(), w / 2, cb.v(), w / 2, w, h);
}

} // namespace

// Encodes the same ten seconds of video with each codec, with and without layers, and decodes
// every packet at once. Each case has its own encoder and decoder, so no rate control state or
// reference picture carries over.
TEST(VideoVpxRate, BitrateLayersAndRoundTripQuality)
{
    struct Case {
        VideoCodec::Type codec;
        bool layers;
    };
    std::vector<QVideoFrame> sources;
    for (int i = 0; i < 300; ++i) {
        sources.push_back(patternFrame(i));
    }
    for (const Case c : { Case { VideoCodec::VP8, false }, Case { VideoCodec::VP8, true },
             Case { VideoCodec::VP9, false }, Case { VideoCodec::VP9, true } }) {
        const std::string what = std::string(VideoCodec::name(c.codec)) + (c.layers ? " layers" : "");
        LogCapture::instance().clear();
        VpxEnc encoder(c.codec, 500000, 3);
        VpxConfig::Config config;
        config.temporalScalabilityEnabled = c.layers;
        // A positive cpu-used lets VP8 pick its speed from how long encodes take, so the result
        // would follow the machine's load; a negative one fixes the speed.
        config.cpuUsed = -5;
        encoder.setConfig(config);
        VpxDec decoder;
        double total = 0;
        double layerBytes[3] = { 0, 0, 0 };
        double psnrSum = 0;
        int decoded = 0;
        for (int i = 0; i < 300; ++i) {
            const VideoFrameData data = encoder.encodeFrame(sources[static_cast<std::size_t>(i)], i == 0);
            ASSERT_FALSE(data.bytes.isEmpty()) << what << " frame " << i;
            total += data.bytes.size();
            layerBytes[*data.layerId] += data.bytes.size();
            if (c.codec == VideoCodec::VP9) {
                EXPECT_EQ(*data.layerId, 0);
            }
            const QVideoFrame picture = decoder.decodeFrame(data);
            if (picture.isValid()) {
                // The decoder stamps its picture with the frame counter, not with milliseconds,
                // which ties each picture to the packet it came from.
                EXPECT_EQ(picture.startTime(), static_cast<qint64>(data.frameCounter));
                psnrSum += psnr(sources[static_cast<std::size_t>(i)], picture);
                ++decoded;
            }
        }
        EXPECT_TRUE(LogCapture::instance().problems().empty()) << what << LogCapture::instance().dump();
        // 300 frames at 30 per second are 10 s, so the target is 625000 bytes, and totals from
        // 562500 to 687500 pass.
        const double target = 500000.0 / 8 * 10;
        EXPECT_NEAR(total, target, target * 0.10) << what;
        EXPECT_EQ(decoded, 300) << what;
        EXPECT_GE(psnrSum / decoded, 35.0) << what;
        if (c.codec == VideoCodec::VP8 && c.layers) {
            // The shares follow the cumulative layer rates: 200 of 500 kbit/s for layer 0 and 300
            // of 500 for layers 0 and 1. VP9 is left out because it reports all its bytes as layer
            // 0.
            EXPECT_NEAR(layerBytes[0] / total, 0.40, 0.10) << what;
            EXPECT_NEAR((layerBytes[0] + layerBytes[1]) / total, 0.60, 0.10) << what;
        }
    }
}
