// Frame sources, sinks and pipes: binding, the size-change limiter on the video clock, the
// output adapter, the queue eliminator, the mapper and the image loader.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoSink>
#include <opencv2/core.hpp>

#include "log_capture.h"
#include "video/video_frame_mapper.h"
#include "video/video_frame_queue_eliminator.h"
#include "video/video_frame_source.h"
#include "video/video_output_adapter.h"
#include "video/video_size_change_limiter.h"
#include "video_test_support.h"

namespace {

QVideoFrame frameOf(QSize size)
{
    return makeSolidFrame(QVideoFrameFormat::Format_YUV420P, size, Qt::gray);
}

// Keeps frame deliveries and the source signal in one list because the tests check their order
// relative to each other; separate signal spies would give counts but not that order.
class RecordingSink : public VideoFrameSink {
public:
    std::vector<std::string> events;
    QList<QVideoFrame> frames;

    RecordingSink()
    {
        connect(
            this, &VideoFrameSink::videoSourceChanged, this, [this] { events.push_back("sourceChanged"); });
    }

protected:
    void onVideoFrameReceived(QVideoFrame frame) override
    {
        frames.append(frame);
        events.push_back(frame.isValid() ? "frame" : "empty");
    }
};

// A stand-in for QML's VideoOutput: an object with a "videoSink" property.
class FakeOutput : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)
public:
    // The sink is a member, so the pointer handed out through the property is valid just as long
    // as this object.
    QVideoSink* videoSink() { return &sink; }
    QVideoSink sink;
};

} // namespace

TEST(VideoFrames, BindingDeliversTheCurrentFrameBeforeTheSourceSignal)
{
    VideoFrameSource source;
    RecordingSink sink;
    sink.setVideoSource(&source);
    // The new source holds no valid frame yet, so binding delivers nothing and the signal stands
    // alone.
    EXPECT_EQ(sink.events, (std::vector<std::string> { "sourceChanged" }));

    source.setVideoFrame(frameOf(QSize(32, 16)));
    sink.events.clear();
    sink.setVideoSource(&source); // the same source again reconnects and delivers again
    EXPECT_EQ(sink.events, (std::vector<std::string> { "frame", "sourceChanged" }));

    source.setVideoFrame(frameOf(QSize(32, 16)));
    // One frame came from the first setVideoFrame, one from binding again and one from this call.
    // A second live connection would make it four.
    EXPECT_EQ(sink.frames.size(), 3); // no double connection after binding twice
}

TEST(VideoFrames, EmptyFrameReachesSinksAndReportsInvalidSize)
{
    VideoFrameSource source;
    QSignalSpy sizes(&source, &VideoFrameSource::videoSizeChanged);
    RecordingSink sink;
    sink.setVideoSource(&source);
    source.setVideoFrame(frameOf(QSize(32, 16)));
    source.setVideoFrame(frameOf(QSize(32, 16)));
    source.setVideoFrame(QVideoFrame());
    // Three frames give two signals: the second 32x16 frame leaves the size as it was, and the
    // empty frame turns it into QSize(-1, -1), Qt's invalid size.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes.at(0).at(0).toSize(), QSize(32, 16));
    EXPECT_EQ(sizes.at(1).at(0).toSize(), QSize(-1, -1));
    EXPECT_EQ(sink.events.back(), "empty");
    EXPECT_EQ(source.videoSize(), QSize(-1, -1));
}

TEST(VideoFrames, DestroyedSourceUnbindsAndStrangersAreLogged)
{
    RecordingSink sink;
    auto* source = new VideoFrameSource;
    sink.setVideoSource(source);
    LogCapture::instance().clear();
    QObject stranger;
    // Calls the slot by name with an object that was never bound. The sink has to compare the
    // pointer with its own source and keep the binding.
    QMetaObject::invokeMethod(&sink, "onVideoSourceDestroyed", Q_ARG(QObject*, &stranger));
    EXPECT_EQ(sink.videoSource(), source);
    EXPECT_TRUE(LogCapture::instance().find(
        "VideoFrameSink received a source destroyed signal from an unknown source!"));
    delete source;
    // The source's destruction has to clear the pointer, or the sink would keep the address of a
    // deleted object.
    EXPECT_EQ(sink.videoSource(), nullptr);
}

TEST(VideoFrames, LimiterLetsOneSizeChangePerSecondThrough)
{
    ManualVideoClock clock;
    VideoFrameSource source;
    VideoSizeChangeLimiter limiter;
    limiter.setMaxChangesPerSecond(1);
    limiter.setVideoSource(&source);
    QSignalSpy out(limiter.out(), &VideoFrameSource::videoFrameChanged);

    source.setVideoFrame(frameOf(QSize(64, 32))); // first frame: passes, starts the timer
    clock.advance(500);
    source.setVideoFrame(frameOf(QSize(64, 32))); // same size flows
    source.setVideoFrame(frameOf(QSize(32, 32))); // change within the second: dropped
    // 500 + 500 puts the clock at 1000 ms after the first frame, the whole interval for one change
    // per second. The limiter wants more than that, so one further millisecond decides.
    clock.advance(500);
    source.setVideoFrame(frameOf(QSize(32, 32))); // exactly 1000 ms: still dropped
    clock.advance(1);
    source.setVideoFrame(frameOf(QSize(32, 32))); // 1001 ms: passes
    // Passed so far: 64x32 at 0 ms, 64x32 at 500 ms and 32x32 at 1001 ms.
    EXPECT_EQ(out.size(), 3);
    EXPECT_EQ(limiter.out()->videoSize(), QSize(32, 32));

    // An empty frame passes at once and counts as a change; per the rule a valid frame after it
    // passes too, because out then holds no valid frame.
    source.setVideoFrame(QVideoFrame());
    source.setVideoFrame(frameOf(QSize(16, 16)));
    EXPECT_EQ(out.size(), 5);
    EXPECT_EQ(limiter.out()->videoSize(), QSize(16, 16));
}

TEST(VideoFrames, LimiterWithoutLimitPassesEverything)
{
    // Zero and a negative number both mean no limit. The widths 16, 32, 48 and 64 make the frames
    // differ in size with no waiting between them.
    for (int limit : { 0, -3 }) {
        VideoFrameSource source;
        VideoSizeChangeLimiter limiter;
        limiter.setMaxChangesPerSecond(limit);
        limiter.setVideoSource(&source);
        QSignalSpy out(limiter.out(), &VideoFrameSource::videoFrameChanged);
        for (int i = 1; i <= 4; ++i) {
            source.setVideoFrame(frameOf(QSize(16 * i, 16)));
        }
        EXPECT_EQ(out.size(), 4);
    }
}

TEST(VideoFrames, OutputAdapterShowsFramesInTheOutputsSink)
{
    VideoOutputAdapter adapter;
    adapter.update(); // no sink: nothing happens
    VideoFrameSource source;
    source.setVideoFrame(frameOf(QSize(32, 32)));
    adapter.setVideoSource(&source);

    FakeOutput output;
    QSignalSpy changed(&adapter, &VideoOutputAdapter::videoOutputChanged);
    adapter.setVideoOutput(&output);
    adapter.setVideoOutput(&output);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(adapter.videoSink(), &output.sink);

    adapter.update(); // the last frame was cleared by the binding
    EXPECT_FALSE(output.sink.videoFrame().isValid());
    source.setVideoFrame(frameOf(QSize(48, 32)));
    EXPECT_EQ(output.sink.videoFrame().size(), QSize(48, 32));

    adapter.setWasmMaxFPS(30);
    // The setter has no effect in this build: the value stays 0 after 30 was set.
    EXPECT_EQ(adapter.wasmMaxFPS(), 0);

    // A plain QObject has no videoSink property. The adapter must end with no sink here, not keep
    // the one of the output before.
    QObject plain;
    adapter.setVideoOutput(&plain);
    EXPECT_EQ(adapter.videoSink(), nullptr);
}

TEST(VideoFrames, EliminatorProcessesOnlyTheNewestFrame)
{
    VideoFrameQueueEliminator eliminator;
    QList<QSize> processed;
    eliminator.pushFrame(frameOf(QSize(16, 16))); // no function: dropped
    QCoreApplication::processEvents();
    eliminator.setProcessFunction([&](const QVideoFrame& f) { processed.append(f.size()); });
    eliminator.pushFrame(frameOf(QSize(16, 16)));
    eliminator.pushFrame(frameOf(QSize(32, 16)));
    // The three pushes happen before the event loop runs, so a newer frame replaces the one
    // waiting and 48x16 is what is left to process.
    eliminator.pushFrame(frameOf(QSize(48, 16)));
    QCoreApplication::processEvents();
    EXPECT_EQ(processed, (QList<QSize> { QSize(48, 16) }));
}

TEST(VideoFrames, MapperReportsFramesItCannotMap)
{
    QVideoFrame empty;
    try {
        VideoFrameMapper mapper(empty, QVideoFrame::ReadOnly);
        FAIL() << "empty frame mapped";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "failed to map QVideoFrame");
        EXPECT_EQ(fieldOf(e, "action"), "ReadOnly");
        EXPECT_EQ(fieldOf(e, "frame"), "QVideoFrame[size=QSize[-1x-1],pf=Format_Invalid]");
        EXPECT_EQ(fieldOf(e, "handleType"), "NoHandle");
    }
    QVideoFrame frame = frameOf(QSize(16, 16));
    {
        // The mapping lasts as long as the mapper: isMapped() is true inside this block and false
        // after it, when the destructor has run.
        VideoFrameMapper mapper(frame, QVideoFrame::ReadOnly);
        EXPECT_NE(mapper.bits(), nullptr);
        EXPECT_TRUE(frame.isMapped());
    }
    EXPECT_FALSE(frame.isMapped());
}

TEST(VideoFrames, ImageLoaderGivesBgrMatrixOrTheReadersError)
{
    QTemporaryDir dir;
    // A leftover text shows that the loader writes the error in both cases: a new message on
    // failure, an empty string on success.
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(loadImageAsMat(dir.filePath(QStringLiteral("missing.png")), &error).empty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("stale"));

    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QString path = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(image.save(path));
    const cv::Mat mat = loadImageAsMat(path, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(mat.rows, 3);
    ASSERT_EQ(mat.cols, 5);
    // OpenCV addresses a pixel as (row, column), so (2, 4) is the last one of the 3x5 matrix. The
    // channels are stored blue first: qRgb(10, 20, 30) reads back as 30, 20, 10.
    const cv::Vec3b pixel = mat.at<cv::Vec3b>(2, 4);
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
}

#include "video_frames_test.moc"
