// Video end to end through the local media relay, in process over TLS: the flag generator's
// pictures, encoded as VP8 and VP9 on an encoding thread, sent by a vandrel upstream whose source
// is the encoder, received by vandrel downstreams and decoded on decoder threads. Time on the
// video side is the test's clock; every frame is one tick of the generator.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "base/certificates.h"
#include "log_capture.h"
#include "media/vandrel_stream.h"
#include "relay_credentials.h"
#include "settings/feature_manager.h"
#include "shutdown/shutdown_handler.h"
#include "stream_test_timing.h"
#include "video/rgb_flag_generator.h"
#include "video/video_data_converter.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_frame_source.h"
#include "video/video_thread_manager.h"
#include "video_test_support.h"

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 30000; // only how long a failing test waits
constexpr int frameMs = 33; // the video clock's step per generated frame (30 fps)

// The flag generator, paced by the test instead of its capture timer.
class SteppedFlagGenerator : public RGBFlagGenerator {
public:
    SteppedFlagGenerator()
    {
        for (QTimer* timer : findChildren<QTimer*>()) {
            timer->stop();
        }
    }
    void tick() { performCapture(); }
};

// The colour of a picture at a point, after the round trip through I420 and back.
QColor colourAt(const QVideoFrame& picture, QPoint point)
{
    VideoDataConverter converter;
    converter.convert(picture, {});
    return QColor(converter.toImage().pixel(point));
}

// The three bands at points clear of their labels and of the info text.
void expectFlagBands(const QVideoFrame& picture, const char* what)
{
    ASSERT_TRUE(picture.isValid()) << what;
    ASSERT_EQ(picture.size(), QSize(640, 480)) << what;
    struct Sample {
        QPoint point;
        QColor colour;
    };
    const Sample samples[] = { { { 60, 130 }, Qt::red }, { { 600, 80 }, Qt::red }, { { 60, 200 }, Qt::green },
        { { 600, 290 }, Qt::green }, { { 60, 400 }, Qt::blue }, { { 600, 450 }, Qt::blue } };
    for (const Sample& s : samples) {
        const QColor got = colourAt(picture, s.point);
        EXPECT_NEAR(got.red(), s.colour.red(), 12) << what << " at " << s.point.x() << "," << s.point.y();
        EXPECT_NEAR(got.green(), s.colour.green(), 12) << what << " at " << s.point.x() << "," << s.point.y();
        EXPECT_NEAR(got.blue(), s.colour.blue(), 12) << what << " at " << s.point.x() << "," << s.point.y();
    }
}

// One participant's end of the stream: a vandrel downstream feeding its decoder.
struct Viewer {
    Viewer(const QUrl& url, const QString& id)
        : stream(new VandrelStream(url, true))
        , decoder(id)
        , pictures(&decoder, &VideoFrameSource::videoFrameChanged)
    {
        QObject::connect(stream.data(), &VandrelStream::videoDataOut, &decoder, &VideoDecoder::videoDataIn);
    }
    ~Viewer() { delete stream.data(); }

    QPointer<VandrelStream> stream;
    VideoDecoder decoder;
    QSignalSpy pictures;
};

class VideoThroughRelay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certificates::initialize();
        qRegisterMetaType<VideoFrameData>();
        qRegisterMetaType<QAbstractSocket::SocketError>();
    }

    void SetUp() override
    {
        VandrelStream::setTimingForTesting(immediateStreamTiming<VandrelStream::Timing>());
        relay = std::make_unique<mediarelay::MediaRelay>(relaytest::localRelayOptions());
        ASSERT_TRUE(relay->start()) << relay->error().toStdString();
        QObject::connect(&generator, &CaptureDeviceBase::capturedFrame, &source, &VideoFrameSource::setVideoFrame);
        encoder.setVideoSource(&source);
        encoder.setBitrate(500000);
        encoder.setFps(30);
        LogCapture::instance().clear();
    }

    void TearDown() override
    {
        encoder.setEnabled(false);
        delete upstream.data();
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, waitMs));
        VandrelStream::setTimingForTesting(VandrelStream::Timing());
        FeatureManager* features = FeatureManager::instance();
        const KeyframeOnDemandSettings defaults;
        features->setKeyframeOnDemand(defaults.keyframeOnDemand);
        features->setMinKeyframeInterval(static_cast<int>(defaults.minKeyframeInterval));
        features->setMinKeyframeSendDelay(static_cast<int>(defaults.minKeyframeSendDelay));
        features->setEnableRandomAdditionalDelay(defaults.enableRandomAdditionalDelay);
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("vandrel://127.0.0.1:%1/face-1").arg(relay->vandrelPort()));
    }

    void startUpstream()
    {
        upstream = new VandrelStream(url(), false);
        upstream->setSource(&encoder);
    }

    static bool waitLive(const QPointer<VandrelStream>& s)
    {
        return QTest::qWaitFor([&] { return s && s->status() == VandrelStream::Live; }, waitMs);
    }

    // One frame: the clock moves on by a frame time, the generator captures, and the test waits
    // until the encoder has given its result and each of `viewers` has shown its picture (so no
    // decoder ever holds more than one frame, and a viewer's picture is that of the last frame).
    void step(QSignalSpy& encoded, std::initializer_list<Viewer*> viewers = {})
    {
        const qsizetype before = encoded.size();
        std::vector<qsizetype> shown;
        for (const Viewer* viewer : viewers) {
            shown.push_back(viewer->pictures.size());
        }
        clock.advance(frameMs);
        generator.tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return encoded.size() > before; }, waitMs));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Viewer* viewer = viewers.begin()[i];
            ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pictures.size() > shown[i]; }, waitMs))
                << viewer->decoder.sourceId().toStdString();
        }
    }

    static bool isKeyframe(const QSignalSpy& encoded, qsizetype index)
    {
        return encoded.at(index).at(0).value<VideoFrameData>().keyframe;
    }

    ManualVideoClock clock;
    ShutdownHandler handler { nullptr };
    VideoThreadManager manager { handler.registry(), nullptr, 4 };
    std::unique_ptr<mediarelay::MediaRelay> relay;
    SteppedFlagGenerator generator;
    VideoFrameSource source;
    VideoEncoder encoder;
    QPointer<VandrelStream> upstream;
};

TEST_F(VideoThroughRelay, FlagBandsArriveInVp8AndVp9)
{
    startUpstream();
    Viewer viewer(url(), QStringLiteral("viewer-1"));
    // A key frame sent before both ends are Live is lost, and the next periodic one is 8 s away:
    // the encoder starts only now.
    ASSERT_TRUE(waitLive(upstream));
    ASSERT_TRUE(waitLive(viewer.stream));
    QSignalSpy encoded(&encoder, &VideoEncoder::outVideoFrameData);

    for (VideoCodec::Type codec : { VideoCodec::VP8, VideoCodec::VP9 }) {
        const char* name = codec == VideoCodec::VP8 ? "VP8" : "VP9";
        encoder.setCodec(codec);
        encoder.setEnabled(true);
        encoded.clear();
        viewer.pictures.clear();
        constexpr int frames = 12;
        for (int i = 0; i < frames; ++i) {
            step(encoded, { &viewer });
        }
        EXPECT_EQ(viewer.pictures.size(), frames) << name;
        EXPECT_TRUE(isKeyframe(encoded, 0)) << name;
        EXPECT_EQ(encoder.keyframeCount(), 1) << name; // no periodic key frame within 8 s
        EXPECT_EQ(viewer.decoder.codec(), codec);
        expectFlagBands(viewer.decoder.videoFrame(), name);
        encoder.setEnabled(false);
    }
    EXPECT_EQ(viewer.decoder.keyframeCount(), 2);
    EXPECT_TRUE(LogCapture::instance().withMessage("dropping video data because status is not Live").empty());
}

TEST_F(VideoThroughRelay, JoiningMemberGetsAKeyframeOnDemand)
{
    FeatureManager* features = FeatureManager::instance();
    features->setKeyframeOnDemand(true);
    features->setMinKeyframeInterval(100);
    // Without a send delay a request is due at once, so the frame after it is the key frame.
    features->setMinKeyframeSendDelay(0);
    features->setEnableRandomAdditionalDelay(false);

    startUpstream();
    ASSERT_TRUE(waitLive(upstream));
    encoder.setCodec(VideoCodec::VP8);
    encoder.setEnabled(true);
    QSignalSpy encoded(&encoder, &VideoEncoder::outVideoFrameData);

    // The first member's join asks for the first key frame; nothing is sent before it.
    Viewer first(url(), QStringLiteral("viewer-1"));
    ASSERT_TRUE(waitLive(first.stream));
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.keyframeRequestCount() == 1; }, waitMs));
    step(encoded, { &first });
    EXPECT_TRUE(isKeyframe(encoded, 0));

    // The second member's join asks again: the key frame follows once 100 ms have passed since
    // the last one, three frames of 33 ms later.
    Viewer second(url(), QStringLiteral("viewer-2"));
    ASSERT_TRUE(waitLive(second.stream));
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.keyframeRequestCount() == 2; }, waitMs));
    for (int i = 0; i < 3; ++i) {
        step(encoded, { &first });
    }
    step(encoded, { &first, &second });
    EXPECT_FALSE(isKeyframe(encoded, 1));
    EXPECT_FALSE(isKeyframe(encoded, 2));
    EXPECT_FALSE(isKeyframe(encoded, 3));
    EXPECT_TRUE(isKeyframe(encoded, 4));
    EXPECT_EQ(second.pictures.size(), 1);
    EXPECT_EQ(second.decoder.keyframeCount(), 1);
    EXPECT_EQ(encoder.keyframeCount(), 2);

    // Both members go on seeing the flag.
    for (int i = 0; i < 8; ++i) {
        step(encoded, { &first, &second });
    }
    expectFlagBands(first.decoder.videoFrame(), "first member");
    expectFlagBands(second.decoder.videoFrame(), "second member");
    EXPECT_EQ(encoder.keyframeCount(), 2);
}

} // namespace
