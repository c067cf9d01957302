// Capture devices: the base's pacing, sizes, freeze and pause on the video clock, the test
// generators, the file source and the recorder.

#include <gtest/gtest.h>
#include <iterator>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/utils.h"
#include "log_capture.h"
#include "spin_until.h"
#include "video/blue_video_frame_generator.h"
#include "video/capture_device_base.h"
#include "video/capture_recorder.h"
#include "video/file_source_capture.h"
#include "video/rgb_flag_generator.h"
#include "video_test_support.h"

namespace {

// A device that delivers a solid picture of a chosen size, and counts its calls.
class TestDevice : public CaptureDeviceBase {
public:
    // Starts at once, so a new device is in Starting until a tick delivers its first picture.
    TestDevice() { startCapture(); }
    // Runs one capture step directly, so a test chooses the moment and need not wait for the
    // capture timer.
    void tick() { performCapture(); }
    QSize pictureSize { 64, 48 };
    // When false, captureFrame() reports that there is no picture for this tick.
    bool deliver = true;
    // Counted before deliver is looked at, so attempts without a picture count too. The freeze
    // test uses it to show that the device is not asked again.
    int calls = 0;

protected:
    bool captureFrame(VideoDataConverter& data) override
    {
        ++calls;
        if (!deliver) {
            return false;
        }
        QImage image(pictureSize, QImage::Format_RGB32);
        image.fill(Qt::red);
        data.convert(image);
        return true;
    }
};

// Reads the middle pixel, which stands for the whole picture because the frames compared here are
// of one colour.
QColor colourOf(const QVideoFrame& frame)
{
    VideoDataConverter c;
    c.convert(frame, {});
    return QColor(c.toImage().pixel(c.size().width() / 2, c.size().height() / 2));
}

bool near(QColor a, QColor b)
{
    // Two round trips through limited-range YUV lose up to about 8 levels on saturated colours.
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10
        && std::abs(a.blue() - b.blue()) <= 10;
}

} // namespace

TEST(VideoCaptureBase, TargetSizeFollowsOrientationBoundAndEvenness)
{
    // A frameSize or maxFrameSize of (-1, -1) is an invalid QSize and means that no such limit was
    // chosen.
    struct Case {
        QSize source;
        QSize frameSize;
        QSize maxFrameSize;
        QSize target;
    };
    const QSize none(-1, -1);
    // 1920x1200 under 1280x720 is limited by its height: 720 * 1920 / 1200 gives 1152. A portrait
    // source turns the limits round, so 640x360 becomes 360x640. Odd sizes go up to the next even
    // number, 641x481 to 642x482. In the last row the bound applies to the chosen 640x480 and not
    // to the source: fitting 1920x1080 itself into 320x240 would give 320x180.
    const Case cases[] = {
        { QSize(720, 1280), QSize(640, 360), none, QSize(360, 640) },
        { QSize(1920, 1200), none, QSize(1280, 720), QSize(1152, 720) },
        { QSize(1921, 1081), none, QSize(1280, 720), QSize(1280, 720) },
        { QSize(641, 481), none, none, QSize(642, 482) },
        { QSize(1280, 720), none, none, QSize(1280, 720) },
        { QSize(720, 1280), none, QSize(1280, 720), QSize(720, 1280) },
        { QSize(1080, 1920), none, QSize(1280, 720), QSize(720, 1280) },
        { QSize(1920, 1080), QSize(640, 480), QSize(320, 240), QSize(320, 240) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptureDeviceBase::targetSize(c.source, c.frameSize, c.maxFrameSize), c.target)
            << c.source.width() << "x" << c.source.height();
    }
}

TEST(VideoCaptureBase, FirstTickReportsCapturingBeforeTheFrame)
{
    ManualVideoClock clock;
    TestDevice device;
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Starting);
    // Status changes and frames go into one list, so their order relative to each other can be
    // compared.
    std::vector<std::string> events;
    QObject::connect(&device, &CaptureDeviceBase::statusChanged, [&](CaptureDeviceBase::Status s) {
        events.push_back("status" + std::to_string(static_cast<int>(s)));
    });
    QObject::connect(&device, &CaptureDeviceBase::capturedFrame, [&](const QVideoFrame& f) {
        events.push_back("frame" + std::to_string(f.startTime()) + "-" + std::to_string(f.endTime()));
    });
    // A tick without a picture must leave the status at Starting and send nothing, which is why
    // the expected list below starts with the second tick.
    device.deliver = false;
    device.tick();
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Starting);
    device.deliver = true;
    device.tick();
    clock.advance(40);
    device.tick();
    // The end time is the start plus one frame period, 1000 / 30 = 33 ms in whole numbers, so the
    // frame at 40 ends at 73. The status change comes ahead of the first frame and is not repeated
    // for the second.
    EXPECT_EQ(events, (std::vector<std::string> { "status2", "frame0-33", "frame40-73" }));

    // Attached after the device is running, so the one change counted is the stop.
    QSignalSpy status(&device, &CaptureDeviceBase::statusChanged);
    device.startCapture(); // running: nothing
    device.stopCapture();
    device.stopCapture(); // stopped: nothing
    EXPECT_EQ(status.size(), 1);
}

TEST(VideoCaptureBase, InvalidFpsIsRefused)
{
    TestDevice device;
    QSignalSpy fps(&device, &CaptureDeviceBase::fpsChanged);
    for (int bad : { 0, -5 }) {
        // Cleared for each value, so that exactly one record belongs to the call that follows.
        LogCapture::instance().clear();
        device.setFps(bad);
        const auto records = LogCapture::instance().withMessage("invalid fps setting");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("newFps"), std::to_string(bad));
    }
    // The refused values left the default of 30 in place.
    EXPECT_EQ(device.fps(), 30);
    device.setFps(15);
    // Setting the same rate again is no change and must not signal, hence one signal for two
    // calls.
    device.setFps(15);
    EXPECT_EQ(fps.size(), 1);
    // 1000 / 15 is 66.67, cut to whole milliseconds.
    EXPECT_EQ(device.captureTimer().interval(), 66);
}

TEST(VideoCaptureBase, FreezeRepeatsACopyAndPauseDoesNothing)
{
    ManualVideoClock clock;
    TestDevice device;
    device.setFreezeCapture(true); // before any frame: captures normally
    QList<QVideoFrame> frames;
    QObject::connect(
        &device, &CaptureDeviceBase::capturedFrame, [&](const QVideoFrame& f) { frames.append(f); });
    device.tick();
    ASSERT_EQ(device.calls, 1);
    clock.advance(33);
    device.tick();
    clock.advance(33);
    device.tick();
    // The two later ticks were served from the first picture, without asking the device.
    EXPECT_EQ(device.calls, 1);
    ASSERT_EQ(frames.size(), 3);
    // Each frozen frame is its own copy: the frames already handed out keep their times.
    EXPECT_EQ(frames[0].startTime(), 0);
    EXPECT_EQ(frames[1].startTime(), 33);
    EXPECT_EQ(frames[2].startTime(), 66);
    // QVideoFrame compares by the frame data it refers to, so unequal frames show that no shared
    // frame was given new times.
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_EQ(colourOf(frames[2]), colourOf(frames[0]));

    // Both spies start after the three frames above, so being empty at the end speaks for the
    // paused tick alone.
    QSignalSpy fps(&device, &CaptureDeviceBase::actualFpsChanged);
    QSignalSpy status(&device, &CaptureDeviceBase::statusChanged);
    device.setPauseCapture(true);
    const int interval = device.captureTimer().interval();
    // Half a second is far from the 33 ms target. If the paused tick took part in the pacing, the
    // timer interval would change, and the gap would enter the measured rate.
    clock.advance(500);
    device.tick();
    EXPECT_EQ(frames.size(), 3);
    EXPECT_EQ(device.captureTimer().interval(), interval);
    EXPECT_TRUE(fps.isEmpty());
    EXPECT_TRUE(status.isEmpty());
}

TEST(VideoCaptureBase, PacingSettlesInItsDeadBandAndMeasuresFps)
{
    ManualVideoClock clock;
    TestDevice device;
    QSignalSpy fps(&device, &CaptureDeviceBase::actualFpsChanged);
    // Every tick comes 20 ms later than the timer asked for.
    int period = 0;
    for (int i = 0; i < 100; ++i) {
        // The target is 33 ms. A tick 53 ms after the last one is 20 ms off, which changes the
        // interval by 2. The steps shrink with the deviation until a tenth of it rounds to
        // nothing: 4 ms gives 0.4, so the correction ends there.
        period = device.captureTimer().interval() + 20;
        clock.advance(period);
        device.tick();
    }
    // The correction is a tenth of the deviation, rounded: it stops within 4 ms of the target.
    EXPECT_LE(std::abs(period - 33), 4);
    // One more tick with the same delay must not move the interval, which shows that the pacing
    // has come to rest and does not swing around the target.
    const int settled = device.captureTimer().interval();
    clock.advance(settled + 20);
    device.tick();
    EXPECT_EQ(device.captureTimer().interval(), settled);

    ASSERT_FALSE(fps.isEmpty());
    // The rate is a whole number, so it may differ from the exact quotient: a period of 37 ms, for
    // example, is 27.03 frames a second. The last signal and the getter must agree.
    const int measured = fps.last().at(0).toInt();
    EXPECT_EQ(measured, device.actualFps());
    EXPECT_NEAR(measured, 1000.0 / period, 1.0);
}

TEST(VideoCaptureBase, CaptureIdsCountAcrossDeviceKinds)
{
    // The ids come from one counter shared by the device classes, and construction order decides
    // them. The checks are relative to the first id because devices in earlier tests have already
    // used some up.
    TestDevice first;
    RGBFlagGenerator second;
    BrokenDummyCapture third;
    TestDevice fourth;
    EXPECT_EQ(second.captureId(), first.captureId() + 1);
    EXPECT_EQ(third.captureId(), first.captureId() + 2);
    EXPECT_EQ(fourth.captureId(), first.captureId() + 3);
}

TEST(VideoCaptureBase, ThrowingDeviceIsLoggedAndKeepsRunning)
{
    struct Throwing : TestDevice {
        // The base has to catch this inside its capture step, or it would leave tick() and end the
        // test. The outcome is the same as for a tick without a picture: the status stays at
        // Starting.
        bool captureFrame(VideoDataConverter&) override { throw std::runtime_error("camera gone"); }
    } device;
    LogCapture::instance().clear();
    device.tick();
    const auto records = LogCapture::instance().withMessage("failed to capture image");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("exception"), "camera gone");
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Starting);
}

TEST(VideoGenerators, FormatTextNamesImageOrPixelFormats)
{
    // The chosen format is static and shared by the generators, so this test relies on the default
    // still being set. Tests that change it put Image_RGB32 back at their end for the same reason.
    ASSERT_EQ(RGBFlagGenerator::imageFormatString(), QStringLiteral("Image_RGB32"));
    LogCapture::instance().clear();
    // The return value tells whether the setting changed. The text already in use gives false but,
    // unlike a refused one, writes no log record.
    EXPECT_FALSE(RGBFlagGenerator::setImageFormatString(QStringLiteral("Image_RGB32")));
    EXPECT_TRUE(LogCapture::instance().records().empty());
    // The prefix must match in case, so image_rgb32 is refused, while the part after it may be in
    // any case, as Image_rgb32 below shows. The names of the invalid formats are refused as well.
    for (const char* refused : { "image_rgb32", "VideoFrame_Invalid", "Image_Invalid", "Image_Nonsense" }) {
        LogCapture::instance().clear();
        EXPECT_FALSE(RGBFlagGenerator::setImageFormatString(QString::fromLatin1(refused))) << refused;
        const auto records = LogCapture::instance().withMessage("unknown format string");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("formatName"), refused);
    }
    // This counts as a change although it names the same QImage format, so the setting is compared
    // by its text and not by the format it stands for.
    EXPECT_TRUE(RGBFlagGenerator::setImageFormatString(QStringLiteral("Image_rgb32")));
    EXPECT_EQ(RGBFlagGenerator::imageFormatFromString(QStringLiteral("Image_rgb32")), QImage::Format_RGB32);
    EXPECT_EQ(RGBFlagGenerator::pixelFormatFromString(QStringLiteral("VideoFrame_nv12")),
        QVideoFrameFormat::Format_NV12);
    EXPECT_TRUE(RGBFlagGenerator::setImageFormatString(QStringLiteral("Image_RGB32")));
}

TEST(VideoGenerators, EveryFormatIsNamedByItsKeyBothWays)
{
    // Each pixel format with the text the enum's key gives it, written out here independently.
    const std::pair<QVideoFrameFormat::PixelFormat, const char*> pixelFormats[] = {
        { QVideoFrameFormat::Format_ARGB8888, "VideoFrame_ARGB8888" },
        { QVideoFrameFormat::Format_ARGB8888_Premultiplied, "VideoFrame_ARGB8888_Premultiplied" },
        { QVideoFrameFormat::Format_XRGB8888, "VideoFrame_XRGB8888" },
        { QVideoFrameFormat::Format_BGRA8888, "VideoFrame_BGRA8888" },
        { QVideoFrameFormat::Format_BGRA8888_Premultiplied, "VideoFrame_BGRA8888_Premultiplied" },
        { QVideoFrameFormat::Format_BGRX8888, "VideoFrame_BGRX8888" },
        { QVideoFrameFormat::Format_ABGR8888, "VideoFrame_ABGR8888" },
        { QVideoFrameFormat::Format_XBGR8888, "VideoFrame_XBGR8888" },
        { QVideoFrameFormat::Format_RGBA8888, "VideoFrame_RGBA8888" },
        { QVideoFrameFormat::Format_RGBX8888, "VideoFrame_RGBX8888" },
        { QVideoFrameFormat::Format_AYUV, "VideoFrame_AYUV" },
        { QVideoFrameFormat::Format_AYUV_Premultiplied, "VideoFrame_AYUV_Premultiplied" },
        { QVideoFrameFormat::Format_YUV420P, "VideoFrame_YUV420P" },
        { QVideoFrameFormat::Format_YUV422P, "VideoFrame_YUV422P" },
        { QVideoFrameFormat::Format_YV12, "VideoFrame_YV12" },
        { QVideoFrameFormat::Format_UYVY, "VideoFrame_UYVY" },
        { QVideoFrameFormat::Format_YUYV, "VideoFrame_YUYV" },
        { QVideoFrameFormat::Format_NV12, "VideoFrame_NV12" },
        { QVideoFrameFormat::Format_NV21, "VideoFrame_NV21" },
        { QVideoFrameFormat::Format_IMC1, "VideoFrame_IMC1" },
        { QVideoFrameFormat::Format_IMC2, "VideoFrame_IMC2" },
        { QVideoFrameFormat::Format_IMC3, "VideoFrame_IMC3" },
        { QVideoFrameFormat::Format_IMC4, "VideoFrame_IMC4" },
        { QVideoFrameFormat::Format_Y8, "VideoFrame_Y8" },
        { QVideoFrameFormat::Format_Y16, "VideoFrame_Y16" },
        { QVideoFrameFormat::Format_P010, "VideoFrame_P010" },
        { QVideoFrameFormat::Format_P016, "VideoFrame_P016" },
        { QVideoFrameFormat::Format_SamplerExternalOES, "VideoFrame_SamplerExternalOES" },
        { QVideoFrameFormat::Format_Jpeg, "VideoFrame_Jpeg" },
        { QVideoFrameFormat::Format_SamplerRect, "VideoFrame_SamplerRect" },
        { QVideoFrameFormat::Format_YUV420P10, "VideoFrame_YUV420P10" },
    };
    // NPixelFormats also counts Format_Invalid, hence the minus one. If Qt gains a pixel format,
    // the build stops here until the table has a row for it.
    static_assert(
        std::size(pixelFormats) == QVideoFrameFormat::NPixelFormats - 1, "every valid pixel format");
    for (const auto& [format, name] : pixelFormats) {
        SCOPED_TRACE(name);
        const QString text = QString::fromLatin1(name);
        EXPECT_EQ(RGBFlagGenerator::pixelFormatFromString(text), format);
        // "VideoFrame_" is 11 characters long, so just the part after the prefix is put in lower
        // case.
        EXPECT_EQ(
            RGBFlagGenerator::pixelFormatFromString(QStringLiteral("VideoFrame_") + text.mid(11).toLower()),
            format);
        EXPECT_EQ(RGBFlagGenerator::formatStringFor(format), text);
        // The two parsers must not accept each other's prefix, because the prefix decides whether
        // an image or a video frame is generated.
        EXPECT_EQ(RGBFlagGenerator::imageFormatFromString(text), QImage::Format_Invalid);
    }
    // The debug text's spelling names nothing.
    EXPECT_EQ(RGBFlagGenerator::pixelFormatFromString(QStringLiteral("VideoFrame_ARGB8888 Premultiplied")),
        QVideoFrameFormat::Format_Invalid);

    // Image formats are walked through Qt's meta-enum, so a new QImage format is covered without a
    // change here.
    const QMetaEnum imageKeys = QMetaEnum::fromType<QImage::Format>();
    for (int i = 0; i < imageKeys.keyCount(); ++i) {
        const auto format = static_cast<QImage::Format>(imageKeys.value(i));
        const QString key = QString::fromLatin1(imageKeys.key(i));
        if (format == QImage::Format_Invalid || !key.startsWith(QLatin1String("Format_"))) {
            continue; // NImageFormats is a count, not a format
        }
        // "Format_" is 7 characters long: the key Format_RGB32 becomes Image_RGB32.
        const QString text = QStringLiteral("Image_") + key.mid(7);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(RGBFlagGenerator::imageFormatFromString(text), format);
        EXPECT_EQ(RGBFlagGenerator::formatStringFor(format), text);
        EXPECT_EQ(RGBFlagGenerator::pixelFormatFromString(text), QVideoFrameFormat::Format_Invalid);
    }

    // The generator takes each of them as its text.
    for (const char* name : { "VideoFrame_ARGB8888_Premultiplied", "VideoFrame_BGRA8888_Premultiplied",
             "VideoFrame_AYUV_Premultiplied" }) {
        // Each text differs from the one set before it, so true here means that it was both
        // recognised and taken.
        EXPECT_TRUE(RGBFlagGenerator::setImageFormatString(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(RGBFlagGenerator::setImageFormatString(QStringLiteral("Image_RGB32")));
}

TEST(VideoGenerators, FlagBandsAndFramesOfEveryFormat)
{
    // 480 rows make three bands of 160. The loops below read the first and the last row of each
    // band, so a border that is off by one row fails. The colours are compared exactly because an
    // RGB32 image involves no YUV conversion.
    const QImage image = RGBFlagGenerator::flagImage(QSize(640, 480), QImage::Format_RGB32, false);
    for (int row : { 0, 159 }) {
        EXPECT_EQ(image.pixel(5, row), qRgb(255, 0, 0)) << row;
    }
    for (int row : { 160, 319 }) {
        EXPECT_EQ(image.pixel(5, row), qRgb(0, 255, 0)) << row;
    }
    for (int row : { 320, 479 }) {
        EXPECT_EQ(image.pixel(5, row), qRgb(0, 0, 255)) << row;
    }

    // These formats go through a conversion and back, so colours are compared with tolerance. Rows
    // 80, 240 and 400 are the middles of the bands, away from the borders where formats with
    // reduced chroma mix neighbouring rows.
    for (auto format : { QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_YUYV,
             QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_ARGB8888,
             QVideoFrameFormat::Format_RGBX8888, QVideoFrameFormat::Format_BGRA8888 }) {
        const QVideoFrame frame = RGBFlagGenerator::flagFrame(QSize(640, 480), format, false);
        ASSERT_EQ(frame.pixelFormat(), format);
        VideoDataConverter c;
        c.convert(frame, {});
        const QImage back = c.toImage();
        EXPECT_TRUE(near(back.pixel(600, 80), Qt::red)) << format;
        EXPECT_TRUE(near(back.pixel(600, 240), Qt::green)) << format;
        EXPECT_TRUE(near(back.pixel(600, 400), Qt::blue))
            << format << " " << QColor(back.pixel(600, 400)).name().toStdString();
    }

    // A format without a conversion gives a frame of that format (no content drawn into it).
    EXPECT_EQ(RGBFlagGenerator::flagFrame(QSize(640, 480), QVideoFrameFormat::Format_Y8, false).pixelFormat(),
        QVideoFrameFormat::Format_Y8);
}

TEST(VideoGenerators, GeneratorDeliversTheChosenPixelFormat)
{
    ASSERT_TRUE(RGBFlagGenerator::setImageFormatString(QStringLiteral("VideoFrame_NV12")));
    // The using declaration makes captureFrame() public here, so it can be called without a timer
    // or a signal.
    struct Probe : RGBFlagGenerator {
        using RGBFlagGenerator::captureFrame;
    } generator;
    VideoDataConverter data;
    EXPECT_TRUE(generator.captureFrame(data));
    EXPECT_EQ(data.size(), QSize(640, 480));
    // Restores the shared setting for the tests that follow.
    EXPECT_TRUE(RGBFlagGenerator::setImageFormatString(QStringLiteral("Image_RGB32")));
}

TEST(VideoGenerators, BrokenDummyTurnsRedBeforeBreakingAndDeliversNothingWhileBroken)
{
    int remaining = 5000;
    // Replaces the time left on the break timer. The lambda holds a reference to remaining, so
    // assigning to that variable later moves the device closer to its break without waiting.
    videoclock::setRemainingTimeForTesting([&](const QTimer&) { return remaining; });
    struct Probe : BrokenDummyCapture {
        using BrokenDummyCapture::captureFrame;
        // Calls the slot by name through the meta-object, and the direct connection makes it
        // finish before the call returns.
        void toggle() { QMetaObject::invokeMethod(this, "toggleBreakCamera", Qt::DirectConnection); }
    } device;
    EXPECT_EQ(device.breakTimer().interval(), 15000);
    // The broken state is asked of the class and not of a device, so it could carry over from
    // elsewhere. The steps below need it to start unbroken.
    ASSERT_FALSE(BrokenDummyCapture::isBroken());
    VideoDataConverter data;
    ASSERT_TRUE(device.captureFrame(data));
    EXPECT_TRUE(near(data.toImage().pixel(1, 1), QColor("#40FFAC")));
    // With 5000 ms left the picture was green. 150 ms is close enough to the break for the warning
    // red.
    remaining = 150;
    ASSERT_TRUE(device.captureFrame(data));
    EXPECT_TRUE(near(data.toImage().pixel(1, 1), QColor("#FF425E")));

    // Cleared so that the record found next comes from this toggle.
    LogCapture::instance().clear();
    device.toggle();
    EXPECT_EQ(LogCapture::instance().find("broken dummy capture is break toggled")->field("currentlyBroken"),
        "yes");
    EXPECT_FALSE(device.captureFrame(data));
    // Besides checking recovery, the second toggle leaves the shared state unbroken for later
    // tests.
    device.toggle();
    EXPECT_TRUE(device.captureFrame(data));
    // The hook refers to a local variable of this test, so it must be removed before the test
    // returns.
    videoclock::setRemainingTimeForTesting({});
}

TEST(VideoGenerators, BlueGeneratorRampsAndWraps)
{
    ManualVideoClock clock;
    BlueVideoFrameGenerator generator;
    EXPECT_EQ(generator.timer().interval(), 33);
    generator.setFps(0);
    // A rate of 0 falls back to one frame a second here, while CaptureDeviceBase refuses the
    // value.
    EXPECT_EQ(generator.timer().interval(), 1000);
    // The manual clock has not moved since the generator was built, so this is also the
    // generator's own start time.
    const qint64 start = videoclock::now().toMSecsSinceEpoch();
    EXPECT_EQ(generator.levelAt(start), 0);
    EXPECT_EQ(generator.levelAt(start + 1000), 50);
    // The level rises by 50 a second, that is by 1 every 20 ms. After 5200 ms it would be 260, and
    // it wraps at 255, which leaves 5.
    EXPECT_EQ(generator.levelAt(start + 5200), 5);
    clock.advance(2000);
    // At 2000 ms after the start the level is 100, and it is drawn as the blue channel.
    generator.generate();
    EXPECT_TRUE(near(colourOf(generator.videoFrame()), QColor(0, 0, 100)));
}

namespace {

// Gives each test its own folder of pictures. The folder and its files go away with the fixture.
class FileSourceTest : public ::testing::Test {
protected:
    // QImage::save() picks the file type from the name's suffix, so the name decides between PNG
    // and JPEG.
    void writeImage(const QString& name, QColor colour, QImage::Format format = QImage::Format_RGB32,
        QSize size = QSize(64, 48))
    {
        QImage image(size, format);
        if (format == QImage::Format_Indexed8) {
            // An indexed image stores positions in a colour table. One entry and a fill with index
            // 0 make it a solid picture.
            image.setColorTable({ colour.rgb() });
            image.fill(0);
        } else {
            image.fill(colour);
        }
        ASSERT_TRUE(image.save(dir.filePath(name)));
    }

    // Plays `count` frames, waiting for the loader before each, and returns their colours. The
    // device's own timer is paused, so that only these calls take pictures.
    std::vector<QColor> play(FileSourceCapture& device, int count)
    {
        device.setPauseCapture(true);
        std::vector<QColor> colours;
        // The check for Stopped ends the loop when the source gives up early, since no more
        // pictures would come and the count could not be reached.
        while (static_cast<int>(colours.size()) < count
            && device.status() != CaptureDeviceBase::Status::Stopped) {
            // While the loader works, the device shows a progress picture, which must not be taken
            // for one of the files.
            spinUntil([&] { return !loading(device); });
            VideoDataConverter data;
            if (device.captureFrame(data)) {
                colours.push_back(
                    QColor(data.toImage().pixel(data.size().width() / 2, data.size().height() / 2)));
            }
        }
        return colours;
    }

    // The loader is looked up as a child object of the device.
    static bool loading(FileSourceCapture& device)
    {
        return device.findChild<FileSourceCaptureLoader*>()->isLoading();
    }

    QTemporaryDir dir;
};

// Turns colours into letters so that a sequence can be compared and printed at a glance. Colours
// near none of the three become a question mark.
std::vector<std::string> names(const std::vector<QColor>& colours)
{
    std::vector<std::string> out;
    for (QColor c : colours) {
        out.push_back(near(c, Qt::red) ? "r" : near(c, Qt::green) ? "g" : near(c, Qt::blue) ? "b" : "?");
    }
    return out;
}

} // namespace

TEST_F(FileSourceTest, BufferedPlaysInNameOrderAtTheSequenceRate)
{
    writeImage(QStringLiteral("1.png"), Qt::red);
    writeImage(QStringLiteral("2.png"), Qt::green);
    writeImage(QStringLiteral("3.jpg"), Qt::blue);
    // This name sorts ahead of the others and the file holds just a GIF signature, so taking it up
    // as a picture would disturb the expected sequence.
    QFile gif(dir.filePath(QStringLiteral("0.gif")));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write("GIF89a");
    gif.close();
    // A limit of 2^32 is far more than these small pictures need, so the whole sequence fits in
    // the buffer. The unbuffered tests pass 0.
    FileSourceCapture device(dir.path(), 1ULL << 32);
    device.setPauseCapture(true); // before any event: the device's own timer takes no picture
    QSignalSpy all(&device, &FileSourceCapture::allImagesInBuffer);
    ASSERT_TRUE(all.wait(30000));
    // Six pictures from three files show that playback starts again from the first. The signal
    // count below shows that this does not load them anew.
    EXPECT_EQ(names(play(device, 6)), (std::vector<std::string> { "r", "g", "b", "r", "g", "b" }));
    EXPECT_EQ(all.size(), 1);

    // At half the default 30 fps every second picture is left out to keep the sequence's speed.
    // The six pictures before ended at a full round, so the positions are 0, 2, 4, which is red,
    // blue and, after wrapping, green.
    device.setFps(15);
    auto colours = names(play(device, 6));
    EXPECT_EQ(colours, (std::vector<std::string> { "r", "b", "g", "r", "b", "g" }));
}

TEST_F(FileSourceTest, ShowsProgressPictureWhileLoading)
{
    writeImage(QStringLiteral("a.png"), Qt::red);
    // No events are processed between here and the call below, so the loader has had no chance to
    // report its result.
    FileSourceCapture device(dir.path(), 1ULL << 32);
    QSignalSpy frames(&device, &CaptureDeviceBase::capturedFrame);
    QMetaObject::invokeMethod(&device, "performCapture", Qt::DirectConnection); // still loading
    ASSERT_EQ(frames.size(), 1);
    // The file is 64x48, so this size identifies the progress picture. It counts as a delivered
    // frame and moves the status to Capturing.
    EXPECT_EQ(frames.at(0).at(0).value<QVideoFrame>().size(), QSize(320, 240));
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Capturing);
}

TEST_F(FileSourceTest, EmptyFolderStopsInsideTheConstructor)
{
    // Has to come before the constructor, which is where the message is written.
    LogCapture::instance().clear();
    FileSourceCapture device(dir.path(), 1ULL << 32);
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Stopped);
    EXPECT_TRUE(LogCapture::instance().find("No valid images found in given directory"));
}

TEST_F(FileSourceTest, UnbufferedStopsAtAnUnreadableFile)
{
    writeImage(QStringLiteral("a.png"), Qt::red);
    // The suffix makes it look like a picture, but its contents cannot be decoded. It sits between
    // two good files to show what happens to the one behind it.
    QFile broken(dir.filePath(QStringLiteral("b.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    writeImage(QStringLiteral("c.png"), Qt::blue);
    FileSourceCapture device(dir.path(), 0);
    LogCapture::instance().clear();
    // Three pictures are asked for and one comes: the device stops at b.png, so play() returns
    // early and c.png is not reached.
    EXPECT_EQ(names(play(device, 3)), (std::vector<std::string> { "r" }));
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Stopped);
    EXPECT_TRUE(LogCapture::instance().find("Skipping invalid image"));
    EXPECT_TRUE(
        LogCapture::instance().find("No images from loader. Capture should have been stopped before."));
}

TEST_F(FileSourceTest, OddAndPaletteImagesPlay)
{
    writeImage(QStringLiteral("a.png"), Qt::red, QImage::Format_RGB32, QSize(65, 47));
    writeImage(QStringLiteral("b.png"), Qt::green, QImage::Format_Indexed8);
    // Blue saved in 16-bit grey comes back as a grey, so the checks below leave out the third
    // colour and count just the number of pictures.
    writeImage(QStringLiteral("c.png"), Qt::blue, QImage::Format_Grayscale16);
    FileSourceCapture device(dir.path(), 0);
    // play() calls captureFrame() itself with the device paused, so the raw frames seen here are
    // sent from within that call.
    QSignalSpy raw(&device, &CaptureDeviceBase::capturedRawFrame);
    LogCapture::instance().clear();
    const auto played = names(play(device, 3));
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], "r");
    EXPECT_EQ(played[1], "g");
    EXPECT_EQ(raw.size(), 3);
    // The 65x47 picture loses its odd column and row. This goes down to even numbers, whereas
    // targetSize() goes up.
    EXPECT_EQ(raw.at(0).at(0).value<QVideoFrame>().size(), QSize(64, 46));
    EXPECT_TRUE(LogCapture::instance().problems().empty()) << LogCapture::instance().dump();
}

namespace {

class RecorderTest : public ::testing::Test {
protected:
    // The frames are YUV, so the recorder has to convert them before it can write PNG files, and
    // colours read back are compared with near().
    static QVideoFrame frame(QColor c)
    {
        return makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(32, 16), c);
    }

    // Runs the event loop until `count` frames were recorded.
    static void waitForRecorded(QSignalSpy& recorded, int count)
    {
        spinUntil([&] { return recorded.size() >= count; });
        // Checks for equality, so frames recorded beyond the expected number fail too.
        ASSERT_EQ(recorded.size(), count);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RecorderTest, NumbersFramesInArrivalOrder)
{
    CaptureRecorder recorder(dir.path());
    QSignalSpy recorded(&recorder, &CaptureRecorder::frameRecorded);
    QSignalSpy buffer(&recorder, &CaptureRecorder::framesInBufferChanged);
    // An invalid frame is ignored: it changes no buffer count, and the file names below show that
    // it uses up no number.
    recorder.recordFrame(QVideoFrame(), {});
    EXPECT_TRUE(buffer.isEmpty());
    recorder.recordFrame(frame(Qt::red), {});
    recorder.recordFrame(frame(Qt::green), {});
    recorder.recordFrame(frame(Qt::blue), {});
    waitForRecorded(recorded, 3);
    QList<int> reported;
    for (const auto& args : buffer) {
        reported.append(args.at(0).toInt());
    }
    // The values fit one report for each frame handed to the worker, giving the number still
    // waiting: red leaves 0, green leaves blue behind, and blue leaves 0.
    EXPECT_EQ(reported, (QList<int> { 0, 1, 0 }));
    // The session folder's name is not known beforehand, so it is taken from the first recorded
    // path. It must lie directly in the base folder.
    const QString session = QFileInfo(recorded.at(0).at(0).toString()).path();
    EXPECT_EQ(QFileInfo(session).dir().path(), dir.path());
    EXPECT_EQ(QDir(session).entryList(QDir::Files, QDir::Name),
        (QStringList { "000000.png", "000001.png", "000002.png" }));
    EXPECT_TRUE(near(QImage(recorded.at(2).at(0).toString()).pixel(3, 3), Qt::blue));
}

TEST_F(RecorderTest, WriteFailureAbortsAndNumberingContinues)
{
    CaptureRecorder recorder(dir.path());
    QSignalSpy recorded(&recorder, &CaptureRecorder::frameRecorded);
    QSignalSpy buffer(&recorder, &CaptureRecorder::framesInBufferChanged);
    recorder.recordFrame(frame(Qt::red), {});
    waitForRecorded(recorded, 1);
    const QString session = QFileInfo(recorded.at(0).at(0).toString()).path();
    // A folder where the next file should go makes the write fail.
    ASSERT_TRUE(QDir(session).mkdir(QStringLiteral("000001.png")));
    LogCapture::instance().clear();
    // This frame is due to get number 1, whose name is now taken by the folder.
    recorder.recordFrame(frame(Qt::red), {});
    spinUntil([] { return LogCapture::instance().find("Aborting recording session").has_value(); });
    EXPECT_TRUE(LogCapture::instance().find("Failed to write frame to disk"));
    EXPECT_TRUE(LogCapture::instance().find("Aborting recording session"));
    EXPECT_EQ(buffer.last().at(0).toInt(), 0);
    recorder.recordFrame(frame(Qt::green), {});
    waitForRecorded(recorded, 2);
    // The failed frame has used up number 1, so the next file is 000002.png. The abort drops what
    // was waiting but keeps the session folder.
    EXPECT_EQ(QFileInfo(recorded.at(1).at(0).toString()).fileName(), QStringLiteral("000002.png"));
    EXPECT_EQ(QFileInfo(recorded.at(1).at(0).toString()).path(), session);
}

TEST_F(RecorderTest, RegularFileInTheWayOfTheFolderFailsEveryFrame)
{
    // The base path names a regular file, so no session folder can be created beneath it.
    const QString base = dir.filePath(QStringLiteral("blocked"));
    QFile file(base);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CaptureRecorder recorder(base);
    LogCapture::instance().clear();
    recorder.recordFrame(frame(Qt::red), {});
    spinUntil([] { return LogCapture::instance().find("Aborting recording session").has_value(); });
    EXPECT_TRUE(LogCapture::instance().find("Failed to create recording directory"));
    EXPECT_TRUE(LogCapture::instance().find("Aborting recording session"));
}

TEST_F(RecorderTest, FullQueueDropsArrivingFramesWithOneWarning)
{
    CaptureRecorder recorder(dir.path());
    QSignalSpy recorded(&recorder, &CaptureRecorder::frameRecorded);
    LogCapture::instance().clear();
    // Without the event loop no answer arrives: one frame goes to the worker, 30 wait.
    for (int i = 0; i < 40; ++i) {
        recorder.recordFrame(frame(Qt::red), {});
    }
    // Of the 40 frames one is with the worker and 30 wait, so the last 9 were dropped.
    EXPECT_EQ(recorder.framesInBuffer(), CaptureRecorder::maxBufferedFrames);
    waitForRecorded(recorded, 31);
    // One more frame after the queue has drained shows that recording goes on. The single warning
    // carries the full count of 9, so it cannot have been written at the first drop.
    recorder.recordFrame(frame(Qt::blue), {});
    waitForRecorded(recorded, 32);
    const auto warnings = LogCapture::instance().withMessage("recording buffer full, frames dropped");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("dropped"), "9");
    // 32 files numbered 0 to 31 leave no gap: a dropped frame takes no number, unlike one whose
    // write failed.
    EXPECT_EQ(QFileInfo(recorded.last().at(0).toString()).fileName(), QStringLiteral("000031.png"));
}

TEST_F(RecorderTest, EmptyBaseRecordsUnderTheDataFoldersRecordFolder)
{
    // With an empty base the recorder chooses its own folder, so this test writes outside the
    // fixture's temporary one.
    CaptureRecorder recorder(QString {});
    QSignalSpy recorded(&recorder, &CaptureRecorder::frameRecorded);
    recorder.recordFrame(frame(Qt::red), {});
    waitForRecorded(recorded, 1);
    const QFileInfo file(recorded.at(0).at(0).toString());
    EXPECT_EQ(QFileInfo(file.path()).path(), utils::recordPath());
    // The fixture does not clean up there. Just this session's folder is removed, and the record
    // folder itself stays.
    QDir(file.path()).removeRecursively();
}
