// Decoding and the codec threads: the decoder's key-frame waits and queue bounds, odd-sized
// streams from bare libvpx, the thread pool, VideoDecoder and VideoEncoder on real threads.

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>

#include <QCoreApplication>
#include <QSignalSpy>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include "log_capture.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"
#include "video/decoder_base.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_thread_manager.h"
#include "video/vpx_dec.h"
#include "video/vpx_enc.h"
#include "video_test_support.h"

namespace {

// Frames of a grey picture with a moving bar, encoded by libvpx alone at any (also odd) size.
std::vector<VideoFrameData> bareStream(VideoCodec::Type codec, int w, int h, int frames)
{
    // Any codec other than VP9 is encoded as VP8 here.
    vpx_codec_iface_t* iface = codec == VideoCodec::VP9 ? vpx_codec_vp9_cx() : vpx_codec_vp8_cx();
    vpx_codec_enc_cfg_t cfg;
    vpx_codec_enc_config_default(iface, &cfg, 0);
    cfg.g_w = static_cast<unsigned>(w);
    cfg.g_h = static_cast<unsigned>(h);
    // One tick is a millisecond, so the i * 33 passed to the encoder below is a time in
    // milliseconds, about 30 frames a second.
    cfg.g_timebase = { 1, 1000 };
    // Without lookahead the encoder hands out a frame's packet right after its encode call. The
    // loop below never flushes, so frames held back for lookahead would be missing from the end of
    // the stream.
    cfg.g_lag_in_frames = 0;
    cfg.rc_target_bitrate = 800;
    vpx_codec_ctx_t ctx;
    vpx_codec_enc_init(&ctx, iface, &cfg, 0);
    vpx_codec_control(&ctx, VP8E_SET_CPUUSED, 8);
    vpx_image_t* img
        = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, static_cast<unsigned>(w), static_cast<unsigned>(h), 1);
    std::vector<VideoFrameData> out;
    for (int i = 0; i < frames; ++i) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The bar is 39 pixels wide and its centre moves 7 pixels per frame. In frame 2
                // the centre is at x = 14, so pixels 0 to 33 get 220 and the rest 90. The stride,
                // not the width, separates the rows.
                img->planes[0][y * img->stride[0] + x]
                    = static_cast<uint8_t>(std::abs(x - i * 7) < 20 ? 220 : 90);
            }
        }
        for (int p = 1; p < 3; ++p) {
            // Chroma planes have half the size, rounded up: a 641x481 picture needs 321x241
            // samples, and rounding down would leave the last row and column unset. The value 128
            // is neutral, which makes the picture grey.
            for (int y = 0; y < (h + 1) / 2; ++y) {
                std::memset(img->planes[p] + y * img->stride[p], 128, static_cast<size_t>((w + 1) / 2));
            }
        }
        vpx_codec_encode(&ctx, img, i * 33, 33, 0, VPX_DL_REALTIME);
        // The iterator has to start at null for each encoded frame; libvpx then walks through the
        // packets of that call and returns null at the end.
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&ctx, &iter)) {
            if (pkt->kind == VPX_CODEC_CX_FRAME_PKT) {
                // The frame counter carries the time in milliseconds, which the decoder tests find
                // again as the picture's start time. QByteArray copies the bytes, as libvpx may
                // reuse its buffer at the next encode call.
                out.emplace_back(codec, static_cast<std::uint32_t>(i * 33),
                    (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
                    QByteArray(
                        static_cast<const char*>(pkt->data.frame.buf), static_cast<int>(pkt->data.frame.sz)),
                    0);
            }
        }
    }
    vpx_img_free(img);
    vpx_codec_destroy(&ctx);
    return out;
}

// Makes ten passes because an event handled in one pass may post another. This serves objects
// living on the test's own thread; for work on other threads the tests wait with spinUntil.
void drain(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
    }
}

// Counts decodes; every frame gives a small picture.
class CountingDecoder : public DecoderBase {
public:
    std::vector<std::uint32_t> decoded;
    QVideoFrame decodeFrame(const VideoFrameData& data) override
    {
        // Records the counters in decode order, so a test can see which frames were skipped. The
        // payload is never looked at, which is why dataFrame can fill in any bytes.
        decoded.push_back(data.frameCounter);
        return makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(16, 16), Qt::gray);
    }
};

VideoFrameData dataFrame(std::uint32_t counter, bool key)
{
    return VideoFrameData(VideoCodec::VP8, counter, key, QByteArray("payload"), 0);
}

// Runs `read` on the thread `object` lives on and returns its result. Qt's blocking call waits for
// it under Qt's own locks, which the race detector cannot see (Qt is not built with it), so the
// result also goes both ways under a mutex of ours.
template <typename T> T readOnThreadOf(QObject* object, T (*read)())
{
    // The statics exist once per result type, so calls for the same type must not overlap: a
    // second one would reset the result of the first.
    static std::mutex mutex;
    static std::optional<T> result;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Clears what the last call left behind. If the queued call does not run, the function
        // then returns a default value instead of an old answer.
        result.reset();
    }
    // The object must live on another thread than the caller, and that thread must run an event
    // loop: a blocking queued call to the caller's own thread deadlocks.
    QMetaObject::invokeMethod(
        object,
        [read] {
            T value = read();
            // The lock is taken after read() has finished and covers just the hand-over. The
            // caller does not hold the mutex while it waits, otherwise this line would block for
            // good.
            std::lock_guard<std::mutex> lock(mutex);
            result = std::move(value);
        },
        Qt::BlockingQueuedConnection);
    std::lock_guard<std::mutex> lock(mutex);
    return result.value_or(T {});
}

// The system name of the thread an object lives on, read on that thread.
std::string systemThreadName(QObject* object)
{
    // The result type is spelled out because a lambda turns into a function pointer only when the
    // template has nothing left to deduce from it.
    return readOnThreadOf<std::string>(object, [] {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        return std::string(name);
    });
}

// Whether the thread an object lives on has an alternate signal stack for the crash handler.
bool hasCrashStack(QObject* object)
{
    return readOnThreadOf<bool>(object, [] {
        // With a null first argument sigaltstack changes nothing and reports the current setting.
        // That setting belongs to the calling thread, so the query has to run on the object's
        // thread.
        stack_t current {};
        return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
    });
}

} // namespace

TEST(VideoDecoding, KeyframeDiscardsTheFramesWaitingBeforeIt)
{
    CountingDecoder decoder;
    decoder.queueFrameData(dataFrame(1, false));
    decoder.queueFrameData(dataFrame(2, false));
    // No event loop runs between the three calls, so frames 1 and 2 are still waiting when the key
    // frame arrives. Decoding can start afresh at 3, which makes them needless.
    decoder.queueFrameData(dataFrame(3, true));
    drain();
    EXPECT_EQ(decoder.decoded, (std::vector<std::uint32_t> { 3 }));

    decoder.disable();
    // Even a key frame is ignored once the decoder is disabled, so the count below stays at one.
    decoder.queueFrameData(dataFrame(4, true));
    drain();
    EXPECT_EQ(decoder.decoded.size(), 1u);
}

TEST(VideoDecoding, OverfullQueueResyncsAtTheNextKeyframeWithOneWarning)
{
    CountingDecoder decoder;
    LogCapture::instance().clear();
    decoder.queueFrameData(dataFrame(0, true));
    // Together with key frame 0 this queues 606 frames while nothing is decoded. On the way the
    // queue passes its bound and is emptied, the waiting key frame included.
    for (std::uint32_t i = 1; i <= 605; ++i) {
        decoder.queueFrameData(dataFrame(i, false));
    }
    EXPECT_EQ(decoder.queueSize(), 0);
    // Still a delta without its predecessors, so it is dropped as well. Key frame 700 ends the
    // gap, and 701 can be decoded because it follows directly.
    decoder.queueFrameData(dataFrame(606, false));
    decoder.queueFrameData(dataFrame(700, true));
    decoder.queueFrameData(dataFrame(701, false));
    drain();
    EXPECT_EQ(decoder.decoded, (std::vector<std::uint32_t> { 700, 701 }));
    const auto warnings
        = LogCapture::instance().withMessage("decoder fell behind, frames dropped until a key frame");
    ASSERT_EQ(warnings.size(), 1u);
    // Frames 0 to 606 were lost, which makes 607. The count covers both the frames thrown out of
    // the queue and those refused while waiting for a key frame.
    EXPECT_EQ(warnings[0].field("dropped"), "607");
}

TEST(VideoDecoding, WaitsForKeyframesAndLogsATruncatedDeltaOnce)
{
    const auto stream = bareStream(VideoCodec::VP8, 64, 48, 12);
    ASSERT_TRUE(stream[0].keyframe);
    VpxDec decoder;
    EXPECT_FALSE(decoder.decodeFrame(stream[1]).isValid()); // no key frame yet
    const QVideoFrame first = decoder.decodeFrame(stream[0]);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.startTime(), 0);
    // The start times 0 and 33 are the frame counters that bareStream set.
    EXPECT_EQ(decoder.decodeFrame(stream[1]).startTime(), 33);

    LogCapture::instance().clear();
    VideoFrameData truncated = stream[2];
    // Three bytes are too few for libvpx to decode, which produces the one error expected below.
    truncated.bytes.truncate(3);
    EXPECT_FALSE(decoder.decodeFrame(truncated).isValid());
    // The nine intact deltas that follow build on the frame that failed. The decoder must refuse
    // them without a picture and without another error until a key frame comes.
    for (std::size_t i = 3; i < stream.size(); ++i) {
        EXPECT_FALSE(decoder.decodeFrame(stream[i]).isValid());
    }
    const auto errors = LogCapture::instance().withMessage("vpx_codec_decode failed");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("codec"), "VP8");
    EXPECT_EQ(errors[0].field("dataSize"), "3");
    EXPECT_TRUE(decoder.decodeFrame(stream[0]).isValid()); // resynchronised at a key frame
}

TEST(VideoDecoding, OddStreamsShowEvenPictures)
{
    struct Case {
        VideoCodec::Type codec;
        int w;
        int h;
    };
    // The sizes cover an odd height alone, both sides odd, and a picture too small to have an even
    // size.
    for (const Case c : { Case { VideoCodec::VP8, 4080, 343 }, Case { VideoCodec::VP9, 4080, 343 },
             Case { VideoCodec::VP8, 641, 481 }, Case { VideoCodec::VP9, 641, 481 },
             Case { VideoCodec::VP8, 1, 1 } }) {
        const auto stream = bareStream(c.codec, c.w, c.h, 2);
        VpxDec decoder;
        const QVideoFrame picture = decoder.decodeFrame(stream[0]);
        // Rounding 1 down to an even number gives 0, so no picture can be shown and an invalid
        // frame is the right answer.
        if (c.w < 2) {
            EXPECT_FALSE(picture.isValid());
            continue;
        }
        ASSERT_TRUE(picture.isValid()) << c.w << "x" << c.h;
        // Clearing the lowest bit rounds down to even: 641x481 becomes 640x480 and 4080x343
        // becomes 4080x342.
        EXPECT_EQ(picture.size(), QSize(c.w & ~1, c.h & ~1));
        EXPECT_TRUE(decoder.decodeFrame(stream[1]).isValid());
    }
}

TEST(VideoDecoding, VideoDecoderFollowsCodecChangesOnTheMainThread)
{
    const auto vp8 = bareStream(VideoCodec::VP8, 64, 48, 3);
    const auto vp9 = bareStream(VideoCodec::VP9, 64, 48, 3);
    VideoDecoder decoder(QStringLiteral("peer-1"));
    QSignalSpy codec(&decoder, &VideoDecoder::codecChanged);
    QSignalSpy keys(&decoder, &VideoDecoder::keyframeCountChanged);
    QSignalSpy frames(&decoder, &VideoFrameSource::videoFrameChanged);
    LogCapture::instance().clear();
    for (const auto& data : vp8) {
        decoder.videoDataIn(data);
    }
    drain();
    EXPECT_EQ(frames.size(), 3);
    // No thread manager exists in this test, so the inner decoder stays on the current thread and
    // drain() is enough to make it work.
    EXPECT_EQ(decoder.decoder()->thread(), QThread::currentThread());
    EXPECT_TRUE(LogCapture::instance().problems().empty()) << LogCapture::instance().dump();

    decoder.videoDataIn(vp9[1]); // a delta first: ignored
    decoder.videoDataIn(vp9[2]);
    drain();
    EXPECT_EQ(frames.size(), 3);
    decoder.videoDataIn(vp9[0]);
    decoder.videoDataIn(vp9[1]);
    drain();
    // The three VP8 pictures plus the VP9 key frame and the delta after it. The two VP9 deltas
    // sent before that key frame added nothing.
    EXPECT_EQ(frames.size(), 5);
    EXPECT_EQ(codec.size(), 2);
    // One key frame per codec: the count goes on across the codec change instead of starting
    // again.
    EXPECT_EQ(decoder.keyframeCount(), 2);
    EXPECT_EQ(decoder.fps(), 0);

    VideoFrameData invalid = vp9[1];
    invalid.codec = VideoCodec::Invalid;
    decoder.videoDataIn(invalid);
    const auto unknown = LogCapture::instance().find("unknown decoder codec");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->field("obj"), "VideoDecoder[sourceId=peer-1]");
    EXPECT_EQ(unknown->field("codec"), "Invalid");
}

class VideoThreadsTest : public ::testing::Test {
protected:
    // Each test gets a fresh handler. As a fixture member it outlives the managers that the test
    // bodies create on its registry.
    ShutdownHandler handler { nullptr };
};

TEST_F(VideoThreadsTest, PoolSizeFollowsTheCoreCount)
{
    // The pool gets two holders fewer than there are cores, but at least one: 4 gives 2, 3 gives
    // 1, 1 gives 1 and 8 gives 6. Without a core count the manager uses idealThreadCount().
    for (auto [cores, holders] :
        { std::pair { 4, 2 }, std::pair { 3, 1 }, std::pair { 1, 1 }, std::pair { 8, 6 } }) {
        VideoThreadManager manager(handler.registry(), nullptr, cores);
        EXPECT_EQ(manager.decoderThreads().size(), holders) << cores;
        // The manager registers itself as the instance. It is destroyed at the end of the pass, so
        // the next one can take its place and none is left after the loop.
        EXPECT_EQ(VideoThreadManager::instance(), &manager);
    }
    EXPECT_EQ(VideoThreadManager::instance(), nullptr);
    VideoThreadManager manager(handler.registry(), nullptr);
    EXPECT_EQ(manager.decoderThreads().size(), std::max(QThread::idealThreadCount() - 2, 1));
}

TEST_F(VideoThreadsTest, DecodersSpreadOverHoldersAndThreadsEndWithTheirLastDecoder)
{
    VideoThreadManager manager(handler.registry(), nullptr, 4);
    auto* a = new CountingDecoder;
    auto* b = new CountingDecoder;
    auto* c = new CountingDecoder;
    // Four cores give two holders: a goes to the first, b to the second and c to the first again,
    // which leaves the first with two decoders.
    for (auto* d : { a, b, c }) {
        manager.assignDecoderToThread(d);
    }
    const auto& holders = manager.decoderThreads();
    EXPECT_EQ(a->thread(), holders[0]->thread());
    EXPECT_EQ(b->thread(), holders[1]->thread());
    EXPECT_EQ(c->thread(), holders[0]->thread());
    EXPECT_EQ(holders[0]->decoderCount(), 2);
    EXPECT_EQ(holders[0]->thread()->objectName(), QStringLiteral("DecoderThread"));
    EXPECT_EQ(systemThreadName(a), "DecoderThread");
    EXPECT_TRUE(hasCrashStack(a));

    QPointer<QThread> first = holders[0]->thread();
    // The decoders live on the pool thread, so they are deleted there by deleteLater and not
    // directly from here. The thread may end only when both are gone.
    a->deleteLater();
    c->deleteLater();
    ASSERT_TRUE(spinUntil([&] { return first.isNull(); }));
    EXPECT_EQ(holders[0]->thread(), nullptr);
    auto* d = new CountingDecoder;
    // The choice goes by load: holder 0 is empty while holder 1 still has b, so d lands on holder
    // 0, which has to start a new thread for it.
    manager.assignDecoderToThread(d);
    ASSERT_NE(holders[0]->thread(), nullptr);
    EXPECT_EQ(systemThreadName(d), "DecoderThread");

    QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
    // Decoders that stay alive hold their threads and with them the shutdown, so both are released
    // for it to complete.
    b->deleteLater();
    d->deleteLater();
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return !done.isEmpty(); }));
}

TEST_F(VideoThreadsTest, ShutdownTimeoutNamesTheThreadALiveDecoderHolds)
{
    // One millisecond makes the timeout occur while the decoder is still alive on its thread.
    handler.registry().setTimeout(std::chrono::milliseconds(1));
    VideoThreadManager manager(handler.registry(), nullptr, 4);
    auto* decoder = new CountingDecoder;
    manager.assignDecoderToThread(decoder);
    LogCapture::instance().clear();
    QSignalSpy timeout(&handler.registry(), &ShutdownRegistry::shutdownTimeoutOccurred);
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return !timeout.isEmpty(); }));
    drain();
    bool named = false;
    for (const auto& record : LogCapture::instance().records()) {
        named = named || record.message.find("QThread(DecoderThread.") != std::string::npos;
    }
    EXPECT_TRUE(named) << LogCapture::instance().dump();
    decoder->deleteLater();
    // The timeout merely reports. The shutdown keeps waiting and completes once the decoder has
    // gone and its thread has ended.
    QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
    ASSERT_TRUE(spinUntil([&] { return !done.isEmpty(); }));
}

TEST_F(VideoThreadsTest, EncoderRunsOnItsOwnThreadEndedWithIt)
{
    VideoThreadManager manager(handler.registry(), nullptr, 4);
    VideoEncoder encoder;
    encoder.setCodec(VideoCodec::VP8);
    encoder.setFps(30);
    encoder.setBitrate(300000);
    QSignalSpy out(&encoder, &VideoEncoder::outVideoFrameData);
    encoder.setEnabled(true);
    const auto threads = manager.findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly);
    // Pool threads start with their first decoder and none was assigned, so the encoder's thread
    // is the manager's one QThread child.
    ASSERT_EQ(threads.size(), 1);
    QPointer<QThread> thread = threads[0];
    EXPECT_EQ(thread->objectName(), QStringLiteral("EncodingThread"));

    VideoFrameSource source;
    encoder.setVideoSource(&source);
    for (int i = 0; i < 3; ++i) {
        QVideoFrame frame = makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), Qt::red);
        frame.setStartTime(i * 33);
        frame.setEndTime(i * 33 + 33);
        source.setVideoFrame(frame);
        // Waiting for the output before sending the next frame keeps a single frame in flight, so
        // the count after frame i is exactly i + 1.
        ASSERT_TRUE(spinUntil([&] { return out.size() == i + 1; }));
    }
    EXPECT_TRUE(out.at(0).at(0).value<VideoFrameData>().keyframe);
    EXPECT_EQ(encoder.keyframeCount(), 1);

    // A restart makes a new encoder on a new thread; the old thread ends with its encoder.
    encoder.setCodec(VideoCodec::VP9);
    ASSERT_TRUE(spinUntil([&] { return thread.isNull(); }));
    EXPECT_EQ(encoder.keyframeCount(), 0);
    encoder.setEnabled(false);
    QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return !done.isEmpty(); }));
}

TEST(VideoEncoderFront, PropertiesClampAndCodecChangesRestart)
{
    VideoEncoder encoder;
    encoder.setBitrate(100);
    EXPECT_EQ(encoder.bitrate(), 500);
    encoder.setFps(0);
    EXPECT_EQ(encoder.fps(), 1);
    encoder.setFps(120);
    EXPECT_EQ(encoder.fps(), 60);

    LogCapture::instance().clear();
    encoder.setEnabled(true); // no manager: the encoder stays on this thread
    const auto missing = LogCapture::instance().find("no video thread manager instance found");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->field("obj"), "VideoEncoder{enabled=true,bitrate=500,codec=VP8}");

    LogCapture::instance().clear();
    encoder.setCodec(VideoCodec::VP9);
    // Other messages may lie between these three, so they are filtered out first. What counts is
    // that the old encoder stops before the new one is created.
    std::vector<std::string> relevant;
    for (const auto& m : LogCapture::instance().messages()) {
        if (m == "changing codec" || m == "stopping encoder" || m == "created encoder") {
            relevant.push_back(m);
        }
    }
    EXPECT_EQ(
        relevant, (std::vector<std::string> { "changing codec", "stopping encoder", "created encoder" }));

    LogCapture::instance().clear();
    encoder.setCodec(VideoCodec::None);
    encoder.startEncoder();
    EXPECT_EQ(LogCapture::instance().find("unsupported video codec")->field("codec"), "None");
    drain();
}

TEST(VideoEncoderFront, InitialDelayAndDisabledDropFrames)
{
    ManualVideoClock clock;
    VideoEncoder encoder;
    QSignalSpy in(&encoder, &VideoEncoder::videoFrameIn);
    VideoFrameSource source;
    encoder.setVideoSource(&source);
    const QVideoFrame frame = makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(16, 16), Qt::red);
    source.setVideoFrame(frame); // never started
    encoder.setInitialDelay(750);
    encoder.setEnabled(true);
    // The delay of 750 ms counts from enabling. At 749 ms the frame is dropped, and at exactly 750
    // ms it passes.
    clock.advance(749);
    source.setVideoFrame(frame);
    EXPECT_EQ(in.size(), 0);
    clock.advance(1);
    source.setVideoFrame(frame);
    EXPECT_EQ(in.size(), 1);
    encoder.setEnabled(false);
    source.setVideoFrame(frame);
    EXPECT_EQ(in.size(), 1);

    QSignalSpy requests(&encoder, &VideoEncoder::keyframeRequestCountChanged);
    encoder.requestKeyframe();
    encoder.requestKeyframe();
    EXPECT_EQ(encoder.keyframeRequestCount(), 2);
    encoder.stopEncoder();
    EXPECT_EQ(encoder.keyframeRequestCount(), 0);
    // The two requests gave one signal each. Stopping sets the count back to 0 without a third.
    EXPECT_EQ(requests.size(), 2);
    drain();
}
