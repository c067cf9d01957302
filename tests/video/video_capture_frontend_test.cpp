// The capture front end: one capture device per listed device on a thread of its own, the
// refused kinds, the property limits, the watchdog, the device's end and the recorder switch.

#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "log_capture.h"
#include "spin_until.h"
#include "video/video_capture.h"

namespace {

// The name serves as unique name too; for a file source the test passes the image directory there.
// The caller keeps ownership while the front end gets a raw pointer, so resetting the result is
// how a test makes a device vanish.
std::unique_ptr<VideoDeviceInfo> makeDevice(VideoDeviceInfo::Type type,
    const QString& uniqueName = QStringLiteral("d"), VideoDeviceInfo::IndexT index = 0)
{
    VideoDeviceInfo::Data data;
    data.type = type;
    data.index = index;
    data.name = uniqueName;
    data.uniqueName = uniqueName;
    return std::make_unique<VideoDeviceInfo>(data);
}

// What a device reports on its own thread.
QString threadNameOf(QObject* object)
{
    return object->thread()->objectName();
}

// Runs the read on the device's own thread and waits for it. Calls queued to that thread earlier
// are handled first, so a rate set just before is already in effect. Calling this for a device on
// the current thread would deadlock.
int deviceFps(CaptureDeviceBase* device)
{
    // Stays -1 if the call cannot be delivered, which matches none of the expected rates.
    int fps = -1;
    QMetaObject::invokeMethod(
        device, [&] { fps = device->fps(); }, Qt::BlockingQueuedConnection);
    return fps;
}

class Sink : public VideoFrameSink {
public:
    std::vector<QVideoFrame> frames;

protected:
    // Invalid frames are kept as well, because the end of a device is recognised by an invalid
    // last frame.
    void onVideoFrameReceived(QVideoFrame frame) override { frames.push_back(frame); }
};

class VideoCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogCapture::instance().clear();
        // A failed ASSERT in SetUp skips the test body, so no test runs without its image
        // directory.
        ASSERT_TRUE(images.isValid());
        // Writes 0.png and 1.png, the pictures the file source plays in the device-kind test.
        for (int i = 0; i < 2; ++i) {
            QImage image(32, 24, QImage::Format_RGB32);
            image.fill(Qt::green);
            ASSERT_TRUE(image.save(images.filePath(QStringLiteral("%1.png").arg(i))));
        }
    }
    QTemporaryDir images;
};

TEST_F(VideoCaptureTest, EachDeviceKindGetsItsCaptureOnACaptureThread)
{
    struct Row {
        VideoDeviceInfo::Type type;
        const char* className;
    };
    const Row rows[] = {
        { VideoDeviceInfo::RGBFlagGenerator, "RGBFlagGenerator" },
        { VideoDeviceInfo::BrokenDummy, "BrokenDummyCapture" },
        { VideoDeviceInfo::FileSource, "FileSourceCapture" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // Declared before the device, so at the end of each round the device is destroyed first,
        // while the front end still has it set.
        VideoCapture capture;
        auto device = makeDevice(
            row.type, row.type == VideoDeviceInfo::FileSource ? images.path() : QStringLiteral("gen"));
        QSignalSpy ids(&capture, &VideoCapture::captureIdChanged);
        capture.setDevice(device.get());
        CaptureDeviceBase* created = capture.captureDevice();
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->metaObject()->className(), row.className);
        EXPECT_EQ(threadNameOf(created), QStringLiteral("CaptureThread"));
        EXPECT_NE(created->thread(), QThread::currentThread());
        EXPECT_EQ(capture.captureId(), created->captureId());
        // The spy was attached before setDevice(), so one device must lead to exactly one id
        // change, with no passing -1 in between.
        ASSERT_EQ(ids.count(), 1);
        EXPECT_EQ(ids.at(0).at(0).toInt(), created->captureId());
        EXPECT_EQ(capture.userInputCapture(), nullptr);
        // Status and frames come from the capture thread, so they are waited for; the id and the
        // capture object are there as soon as setDevice() returns.
        EXPECT_TRUE(spinUntil([&] { return capture.status() == CaptureDeviceBase::Status::Capturing; }));
        EXPECT_TRUE(spinUntil([&] { return capture.videoFrame().isValid(); }));
    }
}

TEST_F(VideoCaptureTest, RefusedKindsLeaveNoCapture)
{
    struct Row {
        VideoDeviceInfo::Type type;
        const char* message;
    };
    const Row rows[] = {
        { VideoDeviceInfo::Invalid, "invalid device type given" },
        { VideoDeviceInfo::Extension, "device type 'Extension' not supported on this platform" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        LogCapture::instance().clear();
        VideoCapture capture;
        auto device = makeDevice(row.type);
        QSignalSpy status(&capture, &VideoCapture::statusChanged);
        capture.setDevice(device.get());
        // A refused device is still stored as the current one; what is missing is the capture.
        EXPECT_EQ(capture.device(), device.get());
        EXPECT_EQ(capture.captureDevice(), nullptr);
        EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Stopped);
        EXPECT_EQ(capture.captureId(), -1);
        EXPECT_FALSE(capture.captureTimedOut());
        // The status was Stopped before and stays so, which is no change to report.
        EXPECT_EQ(status.count(), 0);
        const auto record = LogCapture::instance().find(row.message);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->level, flog::error_level);
        if (row.type == VideoDeviceInfo::Extension) {
            EXPECT_EQ(record->field("type"), "Extension");
        }
    }
}

TEST_F(VideoCaptureTest, PropertyLimits)
{
    struct Row {
        int written;
        int read;
    };
    // Values are clamped to 1 through 10000: 0 and -5 are raised to 1, 20000 is cut to 10000, and
    // 5000 passes unchanged.
    for (const Row& row : { Row { 0, 1 }, Row { -5, 1 }, Row { 20000, 10000 }, Row { 5000, 5000 } }) {
        SCOPED_TRACE(row.written);
        VideoCapture capture;
        capture.setTimeoutInterval(row.written);
        EXPECT_EQ(capture.timeoutInterval(), row.read);
    }
    VideoCapture capture;
    QSignalSpy interval(&capture, &VideoCapture::timeoutIntervalChanged);
    // 10000 is the default. 20000 is clamped to the same value before the comparison, so neither
    // call counts as a change.
    capture.setTimeoutInterval(10000);
    capture.setTimeoutInterval(20000);
    EXPECT_EQ(interval.count(), 0) << "the default and its clamped form change nothing";

    QSignalSpy buffer(&capture, &VideoCapture::fileSourceCaptureBufferSizeChanged);
    EXPECT_EQ(capture.fileSourceCaptureBufferSize(), 4294967296ULL);
    // Asks for 32 GiB and gets the limit of 16 GiB, up from the default of 4 GiB. The signal has
    // to carry the clamped number, not the one asked for.
    capture.setFileSourceCaptureBufferSize(34359738368ULL);
    EXPECT_EQ(capture.fileSourceCaptureBufferSize(), 17179869184ULL);
    ASSERT_EQ(buffer.count(), 1);
    EXPECT_EQ(buffer.at(0).at(0).toULongLong(), 17179869184ULL);
}

TEST_F(VideoCaptureTest, SameDeviceKeepsItsCaptureAnotherGetsANewOne)
{
    VideoCapture capture;
    auto first = makeDevice(VideoDeviceInfo::RGBFlagGenerator, QStringLiteral("a"));
    auto second = makeDevice(VideoDeviceInfo::RGBFlagGenerator, QStringLiteral("b"));
    capture.setDevice(first.get());
    const int firstId = capture.captureId();
    // Attached after the first setDevice(), so the counts cover just the repeated device and the
    // switch.
    QSignalSpy changed(&capture, &VideoCapture::deviceChanged);
    capture.setDevice(first.get());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(capture.captureId(), firstId);
    capture.setDevice(second.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(capture.captureId(), firstId);
    EXPECT_NE(capture.captureDevice(), nullptr);
}

TEST_F(VideoCaptureTest, FpsZeroIsStoredButTheDeviceKeepsItsRate)
{
    VideoCapture capture;
    auto device = makeDevice(VideoDeviceInfo::RGBFlagGenerator);
    // Set while there is no device, so the rate has to be remembered and handed to the capture
    // when it is created.
    capture.setFps(15);
    capture.setDevice(device.get());
    EXPECT_EQ(deviceFps(capture.captureDevice()), 15);
    // The property and the device part ways here: the front end reads back 0 while the generator
    // stays at 15. The next non-zero rate brings them together again.
    capture.setFps(0);
    EXPECT_EQ(capture.fps(), 0);
    EXPECT_EQ(deviceFps(capture.captureDevice()), 15);
    capture.setFps(20);
    EXPECT_EQ(deviceFps(capture.captureDevice()), 20);
}

TEST_F(VideoCaptureTest, WatchdogFollowsStatusPauseAndFrames)
{
    VideoCapture capture;
    auto device = makeDevice(VideoDeviceInfo::RGBFlagGenerator);
    EXPECT_FALSE(capture.captureTimeoutTimer().isActive());
    // Pausing before the device is set shows that the watchdog needs both conditions: a capture
    // that is starting or running, and no pause.
    capture.setPauseCapture(true);
    capture.setDevice(device.get());
    EXPECT_FALSE(capture.captureTimeoutTimer().isActive()) << "paused: no watchdog";
    capture.setPauseCapture(false);
    EXPECT_TRUE(capture.captureTimeoutTimer().isActive()) << "starting and not paused";

    QSignalSpy timedOut(&capture, &VideoCapture::captureTimedOutChanged);
    // Fires the watchdog by name, as the default interval would mean a wait of 10 seconds.
    ASSERT_TRUE(QMetaObject::invokeMethod(&capture, "onCaptureTimedOut"));
    EXPECT_TRUE(capture.captureTimedOut());
    ASSERT_TRUE(QMetaObject::invokeMethod(&capture, "onCaptureTimedOut"));
    EXPECT_EQ(timedOut.count(), 1) << "firing again changes nothing";
    capture.setPauseCapture(true);
    EXPECT_FALSE(capture.captureTimeoutTimer().isActive());
    capture.setPauseCapture(false);
    // Resuming does not reset the flag by itself; it falls when a valid frame arrives from the
    // capture thread, hence the wait.
    EXPECT_TRUE(spinUntil([&] { return !capture.captureTimedOut(); })) << "the next valid frame clears it";
    EXPECT_TRUE(capture.captureTimeoutTimer().isActive());

    // Raises the flag again so that the next step can show a device change clearing it without any
    // frame.
    ASSERT_TRUE(QMetaObject::invokeMethod(&capture, "onCaptureTimedOut"));
    capture.setDevice(nullptr);
    EXPECT_FALSE(capture.captureTimedOut()) << "setting a device clears it";
    EXPECT_FALSE(capture.captureTimeoutTimer().isActive()) << "stopped";
    LogCapture::instance().clear();
    // A timeout that fires after the device has gone must not raise the flag; it leaves a log
    // message instead.
    ASSERT_TRUE(QMetaObject::invokeMethod(&capture, "onCaptureTimedOut"));
    EXPECT_FALSE(capture.captureTimedOut());
    EXPECT_TRUE(LogCapture::instance().find("device is null so not setting capture timeout").has_value());
}

TEST_F(VideoCaptureTest, DestroyedDeviceEndsTheCapture)
{
    VideoCapture capture;
    // Declared after the front end, so it is destroyed before its source.
    Sink sink;
    sink.setVideoSource(&capture);
    auto device = makeDevice(VideoDeviceInfo::RGBFlagGenerator);
    capture.setDevice(device.get());
    ASSERT_TRUE(spinUntil([&] { return capture.videoFrame().isValid(); }));
    QSignalSpy changed(&capture, &VideoCapture::deviceChanged);
    QSignalSpy ids(&capture, &VideoCapture::captureIdChanged);
    // Tracks the capture object past the point where the front end forgets it, which lets the test
    // wait for its deletion on the other thread.
    QPointer<CaptureDeviceBase> created = capture.captureDevice();
    // Destroys the device while it is set. The checks up to the sink's last frame follow without
    // an event loop, so the front end has to react within this call.
    device.reset();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<VideoDeviceInfo*>(), nullptr);
    EXPECT_EQ(capture.device(), nullptr);
    EXPECT_EQ(capture.captureDevice(), nullptr);
    EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Stopped);
    EXPECT_EQ(capture.actualFps(), 0);
    ASSERT_GE(ids.count(), 1);
    EXPECT_EQ(ids.last().at(0).toInt(), -1);
    ASSERT_FALSE(sink.frames.empty());
    // The sink is sent an invalid frame last, which tells it to stop showing the old picture.
    EXPECT_FALSE(sink.frames.back().isValid());
    EXPECT_TRUE(spinUntil([&] { return created.isNull(); })) << "deleted on its own thread";
    const size_t afterEnd = sink.frames.size();
    // Frames the old capture had queued to this thread would arrive now; the unchanged count shows
    // that they are dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.frames.size(), afterEnd) << "no queued frame of the old device gets through";
}

TEST_F(VideoCaptureTest, RecordRawFramesNeedsADevice)
{
    VideoCapture capture;
    QSignalSpy record(&capture, &VideoCapture::recordRawFramesChanged);
    // Without a device the request is refused and not remembered: the device set below starts with
    // recording off, and the test has to ask again.
    capture.setRecordRawFrames(true);
    EXPECT_FALSE(capture.recordRawFrames());
    EXPECT_EQ(record.count(), 0);

    auto device = makeDevice(VideoDeviceInfo::RGBFlagGenerator);
    capture.setDevice(device.get());
    capture.setRecordRawFrames(true);
    EXPECT_TRUE(capture.recordRawFrames());
    capture.setDevice(nullptr);
    EXPECT_FALSE(capture.recordRawFrames()) << "the recorder goes with the device";
    EXPECT_EQ(capture.framesInRecordBuffer(), 0);
    // One change to true and one back to false; the refused request at the start added none.
    ASSERT_EQ(record.count(), 2);
    EXPECT_FALSE(record.at(1).at(0).toBool());
}

} // namespace

namespace {

TEST(VideoCaptureEnd, ADeviceThatStopsInItsConstructorStaysStartingUntilTheWatchdog)
{
    // A directory without images gives the file source nothing to play.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    VideoCapture capture;
    auto device = makeDevice(VideoDeviceInfo::FileSource, empty.path());
    capture.setDevice(device.get());
    ASSERT_NE(capture.captureDevice(), nullptr);
    // Gives any status the capture might have reported a chance to arrive before the next check.
    QCoreApplication::processEvents();
    // The front end still takes the capture to be starting, so the watchdog keeps running and is
    // what finally reports that no picture came.
    EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Starting);
    EXPECT_TRUE(capture.captureTimeoutTimer().isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(&capture, "onCaptureTimedOut"));
    EXPECT_TRUE(capture.captureTimedOut());
}

} // namespace
