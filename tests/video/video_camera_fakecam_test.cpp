// Cameras on the test camera (korvanta-fakecam): the device list, the OpenCV handler behind the
// access manager and the capture front end, the camera's sizes, a stalled and an unplugged camera,
// and the Qt handler's refusal. Skipped where FUSE cannot mount.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include "fake_camera_fixture.h"
#include "log_capture.h"
#include "segmentation/ml_background_filter.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "segmentation/resources.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"
#include "synthetic_scene.h"
#include "video/camera_capture.h"
#include "video/background_blur_processor.h"
#include "video/background_blur_settings.h"
#include "video/camera_handler.h"
#include "video/v4l2_discovery_v4l2.h"
#include "video/video_data_converter.h"
#include "video/video_capture.h"
#include "video/video_device_manager.h"

namespace {

// Shortened through the handlers' seam where a test waits for them; the camera itself sends a
// frame every 33 ms.
constexpr int kCameraTimeoutMs = 600;
constexpr int kRetryIntervalMs = 200;

struct Rgb {
    int r, g, b;
};

// The pattern's three vertical bands at mid-height (away from its moving square at the top).
void expectBands(const QVideoFrame& frame)
{
    // An image that fails to convert has no pixels to sample, so the check ends here. The ASSERT
    // leaves just this function, which is why callers wrap it in EXPECT_NO_FATAL_FAILURE.
    const QImage image = frame.toImage();
    ASSERT_FALSE(image.isNull());
    const int w = image.width();
    const int y = image.height() / 2;
    // The sample points are the centres of the three thirds, well away from the band edges. A
    // width of 640 gives x = 106, 320 and 533.
    const struct {
        int x;
        Rgb colour;
        const char* where;
    } spots[] = { { w / 6, { 255, 0, 0 }, "left band" }, { w / 2, { 0, 255, 0 }, "middle band" },
        { w * 5 / 6, { 0, 0, 255 }, "right band" } };
    for (const auto& spot : spots) {
        const QColor seen = image.pixelColor(spot.x, y);
        // A picture that went through YUV does not come back exactly, so each channel may be off
        // by up to 12.
        EXPECT_NEAR(seen.red(), spot.colour.r, 12) << spot.where;
        EXPECT_NEAR(seen.green(), spot.colour.g, 12) << spot.where;
        EXPECT_NEAR(seen.blue(), spot.colour.b, 12) << spot.where;
    }
}

// The listed record of a camera node; an empty record when it is not listed.
VideoDeviceInfo::Data recordOf(const FakeCamera& camera)
{
    // The devices are discovered afresh on each call, so the result follows a camera that was
    // plugged or unplugged in between. Callers tell the empty record by its empty uniqueName.
    for (const VideoDeviceInfo::Data& data : v4l2Discovery::discoverVideoDevices(true)) {
        if (data.nodePath == camera.nodePath()) {
            return data;
        }
    }
    return {};
}

// Handles the camera holds open: opens minus closes among its lines so far.
int heldHandles(const FakeCamera& camera)
{
    int held = 0;
    for (const QString& line : camera.lines()) {
        // A handle opened and closed again adds nothing: open, close, open gives 1 - 1 + 1 = 1.
        // Lines with another prefix count 0.
        held += line.startsWith(QStringLiteral("open ")) ? 1 : line.startsWith(QStringLiteral("close ")) ? -1 : 0;
    }
    return held;
}

// Counts what has been reported so far and does not wait. A caller that expects a line waits for
// it with waitForLine first, or the count may come too early.
int linesStartingWith(const FakeCamera& camera, const QString& prefix)
{
    int count = 0;
    for (const QString& line : camera.lines()) {
        count += line.startsWith(prefix) ? 1 : 0;
    }
    return count;
}

// The newest frame a handler hands out and their count, taken on the handler's thread. It stops
// listening when it goes, after any frame step in progress there.
class HandlerOutput {
public:
    explicit HandlerOutput(CameraHandlerBase* handler)
        : _handler(handler)
    {
        // The direct connection runs the lambda on the thread that emits the frame, with no queue
        // in between. Passing the handler as context also ends the connection when the handler is
        // destroyed.
        _connection = QObject::connect(
            handler, &CameraHandlerBase::videoFrameOut, handler,
            [this](const QVideoFrame& frame) {
                std::lock_guard<std::mutex> lock(_mutex);
                _frame = frame;
                ++_count;
            },
            Qt::DirectConnection);
    }
    ~HandlerOutput()
    {
        // Disconnecting stops new calls, but one may still be running on the handler's thread with
        // this object's pointer. The empty blocking call below is queued there, so it returns
        // after that frame step has finished. It needs a running event loop in that thread and
        // would deadlock if this destructor ran on it.
        QObject::disconnect(_connection);
        if (_handler) {
            QMetaObject::invokeMethod(_handler, [] {}, Qt::BlockingQueuedConnection);
        }
    }
    HandlerOutput(const HandlerOutput&) = delete;
    HandlerOutput& operator=(const HandlerOutput&) = delete;

    QVideoFrame frame() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _frame;
    }
    int count() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _count;
    }

private:
    // Becomes null when the handler is deleted first, so the destructor then has no thread to wait
    // for.
    QPointer<CameraHandlerBase> _handler;
    QMetaObject::Connection _connection;
    // Guards _frame and _count, which the handler's thread writes and the test's thread reads. It
    // is mutable so that the const getters can lock it.
    mutable std::mutex _mutex;
    QVideoFrame _frame;
    int _count = 0;
};

// Owns the access manager and the captures of one test and watches the handlers that come into
// being, without owning them. Tests add captures through show() and may drop them early with
// release(); TearDown clears up whatever is left.
class FakecamCameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole program. Without this a search could find a record left
        // by an earlier test.
        LogCapture::instance().clear();
        shutdown = std::make_unique<ShutdownHandler>(nullptr);
        access = std::make_unique<CameraAccessManager>(shutdown->registry(), nullptr);
    }
    void TearDown() override
    {
        // Captures are what keep handlers in use, so they go first. The wait below then lets the
        // handlers end before the access manager is destroyed.
        captures.clear();
        // The handlers go on their own threads.
        spinUntil([&] { return !anyHandler(); });
        // The access manager was built on the shutdown handler's registry, so it has to go before
        // it.
        access.reset();
        shutdown.reset();
        // Objects marked with deleteLater are deleted now instead of surviving into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The intervals are static and outlive the fixture, so short ones set by this test must
        // not reach the next.
        CameraHandlerBase::setIntervalsForTesting(0, 0);
    }
    // Handlers made from now on notice a silent camera sooner.
    static void shortenIntervals() { CameraHandlerBase::setIntervalsForTesting(kCameraTimeoutMs, kRetryIntervalMs); }
    // True while at least one tracked handler is alive. Two captures on one camera add the same
    // handler twice, which does no harm because both pointers turn null together.
    bool anyHandler() { return !handlers.isEmpty() && std::any_of(handlers.begin(), handlers.end(), [](auto& h) { return !h.isNull(); }); }

    // A front end showing `device` at `preferred`.
    VideoCapture* show(VideoDeviceInfo* device, QSize preferred)
    {
        // The fixture owns the capture. The raw pointer returned is valid until release() or
        // TearDown.
        captures.push_back(std::make_unique<VideoCapture>(10000, nullptr));
        VideoCapture* capture = captures.back().get();
        // The size is set before the device, so it is already in place when setDevice starts to
        // use the camera.
        capture->setPreferredResolution(preferred);
        capture->setDevice(device);
        // Without an agent for the device nothing is tracked, and the test has to notice the lack
        // of frames itself.
        if (CameraAgent* agent = access->getCameraAgent(device->data())) {
            handlers.append(agent->cameraHandler());
        }
        return capture;
    }
    // Destroys the capture, so the caller's pointer dangles afterwards. The loop returns right
    // after the erase, which invalidates its iterator; a pointer that is not in the list changes
    // nothing.
    void release(VideoCapture* capture)
    {
        for (auto it = captures.begin(); it != captures.end(); ++it) {
            if (it->get() == capture) {
                captures.erase(it);
                return;
            }
        }
    }
    // Both conditions matter when a camera changes size: a valid picture of the old size does not
    // count as arrival of the new one.
    static bool showsFrameOf(VideoCapture* capture, QSize size)
    {
        return capture->videoFrame().isValid() && capture->videoSize() == size;
    }

    // The order of these members is also the order of dependence. Should TearDown leave anything,
    // destruction in reverse drops the captures before the access manager and that before the
    // shutdown handler.
    std::unique_ptr<ShutdownHandler> shutdown;
    std::unique_ptr<CameraAccessManager> access;
    std::vector<std::unique_ptr<VideoCapture>> captures;
    // Weak pointers that turn null when a handler is deleted, which is how anyHandler() sees the
    // end of one.
    QList<QPointer<CameraHandlerBase>> handlers;
};

TEST_F(FakecamCameras, ListedWithoutAPathInBothModesAndTwoNamedAlikeDiffer)
{
    FakeCamera first({ "--name", "Twin Cam" }, QStringLiteral("video0"));
    KORVANTA_START_FAKECAM_OR_SKIP(first);
    FakeCamera second({ "--name", "Twin Cam" }, QStringLiteral("video1"));
    KORVANTA_START_FAKECAM_OR_SKIP(second);

    VideoDeviceManager manager;
    manager.setEnableScreenCaptureDevices(false);
    // One manager goes through both modes, so the second pass also shows that switching neither
    // doubles nor loses a row.
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "legacy mode" : "normal mode");
        manager.setEnableLegacyMode(legacy);
        manager.updateDeviceList();
        QStringList names;
        for (VideoDeviceInfo* row : manager.devices()) {
            if (row->data().type == VideoDeviceInfo::Camera && row->data().name == QStringLiteral("Twin Cam")) {
                names << row->uniqueName();
                EXPECT_EQ(row->data().api, VideoDeviceInfo::Api::V4L2);
                EXPECT_TRUE(row->uniqueName().startsWith(QStringLiteral("korvanta:/virtualcamera/")))
                    << row->uniqueName().toStdString();
            }
        }
        // Has to stop the test on a mismatch, as the next line indexes both names.
        ASSERT_EQ(names.size(), 2) << names.join(", ").toStdString();
        EXPECT_NE(names[0], names[1]);
    }
}

TEST_F(FakecamCameras, TwoCapturesShareOneOpenCameraAndShowItsBands)
{
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));
    ASSERT_FALSE(device.uniqueName().isEmpty());

    VideoCapture* a = show(&device, QSize(1280, 720));
    VideoCapture* b = show(&device, QSize(1280, 720));
    ASSERT_NE(a->captureDevice(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(a, QSize(1280, 720)) && showsFrameOf(b, QSize(1280, 720)); }));
    EXPECT_NO_FATAL_FAILURE(expectBands(a->videoFrame()));
    EXPECT_NO_FATAL_FAILURE(expectBands(b->videoFrame()));
    EXPECT_EQ(a->status(), CaptureDeviceBase::Status::Capturing);

    CameraHandlerBase* handler = access->getCameraAgent(device.data())->cameraHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->usesOpenCV());
    EXPECT_EQ(handler->thread()->objectName(), QStringLiteral("CameraHandlerThread"));
    // The camera's lines arrive separately from its pictures, so a shown frame does not mean that
    // this line is already in the list counted below.
    camera.waitForLine(QStringLiteral("stream on "));
    EXPECT_EQ(linesStartingWith(camera, QStringLiteral("stream on ")), 1) << camera.lines().join('\n').toStdString();
    EXPECT_EQ(heldHandles(camera), 1) << "one camera handle for both captures";
}

TEST_F(FakecamCameras, TheLargestRequestThenTheRemainingOneThenClosed)
{
    // Both sizes are on offer, so a change of request can be answered exactly and seen as a change
    // of picture size.
    FakeCamera camera({ "--format", "YUYV:1280x720@30", "--format", "YUYV:640x360@30" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));

    VideoCapture* big = show(&device, QSize(1280, 720));
    VideoCapture* small = show(&device, QSize(640, 360));
    // The smaller request shows the larger picture: with 1280x720 and 640x360 wanted from one
    // camera, the camera runs at 1280x720 for both.
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(small, QSize(1280, 720)); }));
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("stream on 1280x720")));

    // With 640x360 as the one request left, the stream is started again at that size while the
    // remaining capture stays in place.
    release(big);
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(small, QSize(640, 360)); }));
    EXPECT_TRUE(camera.waitForLine(QStringLiteral("stream on 640x360")));
    EXPECT_NO_FATAL_FAILURE(expectBands(small->videoFrame()));

    release(small);
    EXPECT_TRUE(spinUntil([&] { return !anyHandler(); })) << "no request left, no handler";
    // The off and close lines are awaited before the handles are counted, or the count could still
    // include the one being closed.
    EXPECT_TRUE(camera.waitForLine(QStringLiteral("stream off")));
    EXPECT_TRUE(camera.waitForLine(QStringLiteral("close ")));
    EXPECT_EQ(heldHandles(camera), 0);
}

TEST_F(FakecamCameras, ACameraWithoutTheRequestedSizeSendsWhatItHas)
{
    FakeCamera camera({ "--format", "YUYV:640x480@30" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));

    VideoCapture* capture = show(&device, QSize(1280, 720));
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(capture, QSize(640, 480)); }));
    EXPECT_NO_FATAL_FAILURE(expectBands(capture->videoFrame()));
    const auto record = LogCapture::instance().find("camera preferred resolution is different than actual resolution");
    // The record is optional, and the lines below dereference it.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->field("preferred"), "QSize[1280x720]");
    EXPECT_EQ(record->field("actual"), "QSize[640x480]");
    EXPECT_EQ(record->field("camera"), "Test Camera");
}

TEST_F(FakecamCameras, AStalledCameraTimesOutAndIsOpenedAgain)
{
    // Must come before show(), because a handler that already exists is not promised the new
    // intervals.
    shortenIntervals();
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));
    VideoCapture* capture = show(&device, QSize(640, 480));
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(capture, QSize(640, 480)); }));
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("stream on ")));

    CameraHandlerBase* handler = access->getCameraAgent(device.data())->cameraHandler();
    ASSERT_NE(handler, nullptr);
    // Listens to the handler and not the capture: the capture goes on showing its last picture
    // during the stall, so its frame cannot tell whether the camera delivers again. As a local it
    // goes before TearDown ends the handler.
    HandlerOutput output(handler);

    // Cleared before the stall, so that a timeout found below belongs to it.
    LogCapture::instance().clear();
    camera.send(QStringLiteral("stall"));
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("stalled")));
    ASSERT_TRUE(spinUntil([] { return LogCapture::instance().find("camera timed out").has_value(); }));
    const auto record = LogCapture::instance().find("camera timed out");
    EXPECT_EQ(record->field("timeout"), std::to_string(kCameraTimeoutMs) + " ms");
    // Released and opened again.
    EXPECT_TRUE(camera.waitForLine(QStringLiteral("close ")));
    EXPECT_TRUE(camera.waitForLine(QStringLiteral("stream on ")));
    EXPECT_EQ(capture->status(), CaptureDeviceBase::Status::Capturing) << "the capture repeats its last picture";

    camera.send(QStringLiteral("resume"));
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("resumed")));
    // Taken after the camera has resumed. The wait below asks for more than two further frames, so
    // from a count of 40 it ends at 43, and one stray frame does not pass for a running stream.
    const int before = output.count();
    EXPECT_TRUE(spinUntil([&] { return output.count() > before + 2; })) << "frames again after the reopen";
    EXPECT_NO_FATAL_FAILURE(expectBands(capture->videoFrame()));
}

TEST_F(FakecamCameras, AnUnpluggedCameraLeavesTheListAndAPluggedOneComesBack)
{
    shortenIntervals();
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceManager manager;
    manager.setEnableScreenCaptureDevices(false);
    manager.updateDeviceList();
    const QString name = recordOf(camera).uniqueName;
    ASSERT_FALSE(name.isEmpty());
    // A weak pointer, because the manager deletes the row later in the test and the end of it is
    // checked.
    QPointer<VideoDeviceInfo> row = manager.getDeviceById(name);
    ASSERT_TRUE(row);

    VideoCapture* capture = show(row, QSize(640, 480));
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(capture, QSize(640, 480)); }));
    // Attached after the first setDevice, so the one signal counted below is the loss of the
    // device.
    QSignalSpy deviceChanged(capture, &VideoCapture::deviceChanged);

    LogCapture::instance().clear();
    camera.send(QStringLiteral("unplug"));
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("unplugged")));
    ASSERT_TRUE(spinUntil([] { return LogCapture::instance().find("cannot find camera device").has_value(); }));
    // Checked without waiting: by the time the search for the camera fails, the timeout that led
    // to it must already be in the log.
    EXPECT_TRUE(LogCapture::instance().find("camera timed out").has_value());

    manager.updateDeviceList();
    EXPECT_EQ(manager.getDeviceById(name), nullptr) << "the row is gone";
    // The row leaves the manager's list at once, but its deletion may need the event loop, hence
    // the wait.
    ASSERT_TRUE(spinUntil([&] { return row.isNull(); }));
    EXPECT_EQ(capture->device(), nullptr);
    ASSERT_EQ(deviceChanged.count(), 1);
    EXPECT_EQ(deviceChanged.at(0).at(0).value<VideoDeviceInfo*>(), nullptr);
    EXPECT_FALSE(capture->videoFrame().isValid()) << "the sinks got an empty frame";
    EXPECT_EQ(capture->status(), CaptureDeviceBase::Status::Stopped);

    camera.send(QStringLiteral("plug"));
    // The node has to be back before the list is refreshed, or the update would find nothing to
    // add.
    ASSERT_TRUE(camera.waitForLine(QStringLiteral("ready ")));
    QSignalSpy added(&manager, &VideoDeviceManager::deviceAdded);
    manager.updateDeviceList();
    ASSERT_EQ(added.count(), 1);
    // A camera that is plugged in again gets the same unique name, so what was stored under that
    // name still finds it.
    EXPECT_EQ(added.at(0).at(0).value<VideoDeviceInfo*>()->uniqueName(), name);
}

// Any frame's picture as 8-bit BGR.
cv::Mat bgrOf(const QVideoFrame& frame)
{
    cv::Mat argb(frame.height(), frame.width(), CV_8UC4);
    // The converter writes straight into the matrix. The row length in bytes is passed along
    // because it is the matrix that decides it.
    VideoDataConverter::convertFrom(frame, ARGBView { argb.data, static_cast<int>(argb.step[0]) }, {});
    cv::Mat bgr;
    cv::cvtColor(argb, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// Reads the handler's filter pointer on the handler's thread.
bool hasFilter(CameraHandlerBase* handler)
{
    bool present = false;
    // The blocking call makes it fine for the lambda to write to a local by reference, and the
    // value is set on return. Calling this on the handler's own thread would deadlock.
    QMetaObject::invokeMethod(handler, [&] { present = handler->mlFilter() != nullptr; }, Qt::BlockingQueuedConnection);
    return present;
}

TEST_F(FakecamCameras, TheFilterHookBlursTheBackgroundAroundTheFigure)
{
    const QSize size(640, 480);
    const SyntheticScene scene = makeSyntheticScene(size);
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    // The image borrows the matrix's pixels without a copy, which suffices because it is saved
    // within the same statement. BGR888 matches OpenCV's channel order. The file has to exist
    // before the camera starts, as the camera is given its folder.
    QImage(scene.bgr.data, scene.bgr.cols, scene.bgr.rows, static_cast<qsizetype>(scene.bgr.step[0]),
        QImage::Format_BGR888)
        .save(pictures.filePath(QStringLiteral("scene.png")));
    FakeCamera camera({ "--images", pictures.path(), "--format", "YUYV:640x480@30" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));

    // The filter is wanted, but its configuration is off: no filter, the pictures pass.
    MLBackgroundFilterSettingsManager filterSettings;
    MLBackgroundFilterSettings::Config config = filterSettings.settingsConfig();
    config.enabled = false;
    config.blurSize = 30;
    filterSettings.setSettingsConfig(config);
    VideoCapture* capture = show(&device, size);
    capture->setMlBackgroundFilterRequired(true);
    CameraHandlerBase* handler = access->getCameraAgent(device.data())->cameraHandler();
    ASSERT_NE(handler, nullptr);
    HandlerOutput output(handler);
    ASSERT_TRUE(spinUntil([&] { return output.count() > 3; }));
    // The request reaches the handler some time after it was made. Without this wait a missing
    // filter could just mean that the request had not arrived, and not that the configuration
    // turned it off.
    ASSERT_TRUE(spinUntil([&] { return handler->mlBlurRequired(); }));
    EXPECT_FALSE(hasFilter(handler)) << "wanted but disabled";
    const cv::Mat plain = bgrOf(output.frame());
    ASSERT_EQ(plain.size(), cv::Size(size.width(), size.height()));

    // Turning the configuration on makes the filter without any new request.
    // The filter's feathering grows with the picture: 12 pixels here are its 6 at 320x240.
    const cv::Mat inside = insideBy(scene.figure, 12);
    // The two masks leave out a strip on either side of the figure's outline, where the picture is
    // a blend and neither claim below holds.
    const cv::Mat outside = outsideBy(scene.figure, 12);
    const double plainEnergy = gradientEnergy(plain, outside);
    // With no detail in the background, 0 <= 0.2 * 0 would pass without any blur.
    ASSERT_GT(plainEnergy, 0);
    config.enabled = true;
    filterSettings.setSettingsConfig(config);
    ASSERT_TRUE(spinUntil([&] { return hasFilter(handler); }));
    cv::Mat filtered;
    ASSERT_TRUE(spinUntil([&] {
        // Assigned outside the lambda, so the failure message can report the last picture tried.
        filtered = bgrOf(output.frame());
        return gradientEnergy(filtered, outside) <= 0.2 * plainEnergy;
    })) << "background energy " << gradientEnergy(filtered, outside) << " of " << plainEnergy;
    // The mask follows the pictures with some smoothing over time: judge a settled one.
    const int settled = output.count() + 10;
    ASSERT_TRUE(spinUntil([&] { return output.count() >= settled; }));
    filtered = bgrOf(output.frame());
    EXPECT_LE(gradientEnergy(filtered, outside), 0.2 * plainEnergy) << "the background smoothed";

    cv::Mat diff;
    // The two pictures come from different moments. They can be compared because the camera's
    // folder holds a single scene.
    cv::absdiff(filtered, plain, diff);
    std::vector<cv::Mat> channels;
    cv::split(diff, channels);
    for (const cv::Mat& channel : channels) {
        double largest = 0;
        // minMaxLoc takes one channel when given a mask, hence the split. The mask limits the
        // search to the figure's inner part.
        cv::minMaxLoc(channel, nullptr, &largest, nullptr, nullptr, inside);
        EXPECT_LE(largest, 2.0) << "the figure stays as the camera sends it";
    }
    // The capture shows the filtered picture.
    EXPECT_TRUE(spinUntil([&] {
        // The size is checked first and short-circuits the rest, since the mask fits pictures of
        // 640x480 alone.
        return showsFrameOf(capture, size)
            && gradientEnergy(bgrOf(capture->videoFrame()), outside) <= 0.3 * plainEnergy;
    }));
}

// The handler's blur settings, read on the handler's thread.
BackgroundBlurSettingsInfo blurOf(CameraHandlerBase* handler)
{
    BackgroundBlurSettingsInfo info;
    // Copied out within the blocking call, so the caller never reads the settings while the
    // handler's thread changes them.
    QMetaObject::invokeMethod(handler, [&] { info = handler->blurSettingsInfo(); }, Qt::BlockingQueuedConnection);
    return info;
}

// Whether the picture's red-green edge at mid-height is soft: both colours mixed a pixel or two
// either side of it.
bool softEdge(const QVideoFrame& frame)
{
    const QImage image = frame.toImage();
    const int y = image.height() / 2;
    int mixed = 0;
    // Looks at five pixels around the edge. At a width of 640 the edge lies at 213, so x runs from
    // 211 to 215.
    for (int x = image.width() / 3 - 2; x <= image.width() / 3 + 2; ++x) {
        const QColor c = image.pixelColor(x, y);
        mixed += c.red() > 60 && c.red() < 195 && c.green() > 60 && c.green() < 195 ? 1 : 0;
    }
    // A pure red or green pixel does not count, while one like (128, 127, 0) does. Four of five
    // must be mixed, so the one or two pixels that shared YUYV colour samples can tint at a sharp
    // edge are not enough.
    return mixed >= 4;
}

TEST_F(FakecamCameras, TheStrongestBlurOfTwoCapturesBlursTheCamera)
{
    FakeCamera camera({ "--format", "YUYV:640x480@30" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo device(recordOf(camera));
    // The two settings differ in radius alone, so the radius read from the handler tells whose
    // settings are in force.
    const auto settingsOf = [](double radius) {
        auto settings = std::make_unique<BackgroundBlurSettings>();
        settings->setRadius(radius);
        settings->setScaleDownFactor(2);
        settings->setSmoothDownscale(true);
        settings->setSmoothUpscale(true);
        settings->setEnabled(true);
        return settings;
    };
    const auto weak = settingsOf(2);
    const auto strong = settingsOf(8);

    // This capture never gets settings of its own and serves as the witness for what the camera
    // hands to all.
    VideoCapture* plain = show(&device, QSize(640, 480));
    ASSERT_TRUE(spinUntil([&] { return showsFrameOf(plain, QSize(640, 480)); }));
    EXPECT_FALSE(softEdge(plain->videoFrame())) << "no blur asked for yet";
    VideoCapture* a = show(&device, QSize(640, 480));
    a->setBackgroundBlurSettings(weak.get());
    VideoCapture* b = show(&device, QSize(640, 480));
    b->setBackgroundBlurSettings(strong.get());
    CameraHandlerBase* handler = access->getCameraAgent(device.data())->cameraHandler();
    ASSERT_NE(handler, nullptr);
    // Radii 2 and 8 are both asked for, and the larger one wins. Releasing its capture below
    // brings the handler back to 2.
    ASSERT_TRUE(spinUntil([&] { return blurOf(handler).radius == 8; }));
    // Every capture of the camera shows the blurred picture, the one without settings too.
    EXPECT_TRUE(spinUntil([&] { return plain->videoFrame().isValid() && softEdge(plain->videoFrame()); }));

    release(b);
    EXPECT_TRUE(spinUntil([&] { return blurOf(handler).radius == 2; }));
    // The settings stay attached to their capture; switching them off is enough to withdraw the
    // request.
    weak->setEnabled(false);
    EXPECT_TRUE(spinUntil([&] { return !blurOf(handler).enabled; }));
    EXPECT_TRUE(spinUntil([&] { return plain->videoFrame().isValid() && !softEdge(plain->videoFrame()); }))
        << "sharp again without blur";
    EXPECT_NO_FATAL_FAILURE(expectBands(plain->videoFrame()));
}

TEST_F(FakecamCameras, QtListsOnlyKernelCamerasSoItsHandlerRefusesThisOne)
{
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    VideoDeviceInfo::Data data = recordOf(camera);
    ASSERT_FALSE(data.uniqueName.isEmpty());
    // Everything else in the record still describes a camera that exists, so the refusal comes
    // from Qt's own list and not from a bad path.
    data.api = VideoDeviceInfo::Api::Default;
    try {
        // Reaching the next line means that the constructor did not throw. The catch checks the
        // text as well as the type.
        CameraHandlerQt handler(data, nullptr);
        ADD_FAILURE() << "not refused";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "invalid cameraInfo given to CameraHandler");
    }

    // The front end keeps the device but has no capture.
    VideoDeviceInfo device(data);
    // Made directly and not through show(), since no handler is expected to track.
    VideoCapture capture;
    LogCapture::instance().clear();
    // The same refusal must not escape from here as an exception: it ends up in the log, and the
    // capture stays stopped with the id -1.
    capture.setDevice(&device);
    EXPECT_EQ(capture.captureDevice(), nullptr);
    EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Stopped);
    EXPECT_EQ(capture.captureId(), -1);
    EXPECT_TRUE(LogCapture::instance().mentions("invalid cameraInfo given to CameraHandler"));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt chooses its platform when the application object is built, so this has to be set before
    // it. Offscreen lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A stalled camera makes OpenCV's read wait this long (seconds) before it gives up.
    qputenv("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT", "1");
    FakeCamera::folder();
    QGuiApplication app(argc, argv);
    vexo::initResources();
    // Windows open on the machine would otherwise appear in the device lists and make them differ
    // from run to run.
    VideoDeviceManager::setWindowDiscoveryForTesting([] { return QList<VideoDeviceInfo::Data> {}; });
    return RUN_ALL_TESTS();
}
