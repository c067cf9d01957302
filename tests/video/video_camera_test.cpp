// Cameras without a camera: the format choice, the agent's merge of its captures' requests
// through a handler of the test's own, the filter hook of the handlers, the refusals of the Qt and
// OpenCV handlers, and the capture front end showing a camera.

#include <gtest/gtest.h>

#include <memory>

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>

#include <opencv2/core.hpp>

#include "log_capture.h"
#include "segmentation/ml_background_filter.h"
#include "video/background_blur_processor.h"
#include "video/background_blur_settings.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"
#include "video/camera_capture.h"
#include "video/camera_handler.h"
#include "video/video_capture.h"
#include "video_test_support.h"

namespace {

using PF = QVideoFrameFormat::PixelFormat;

// A negative minRate, which is also the default, makes a fixed-rate record: format(640, 480, 15,
// ...) gives a range of 15 to 15. An explicit 0 is not negative and would be stored as the
// minimum.
CameraFormatRecord format(int w, int h, float maxRate, PF pixelFormat, float minRate = -1)
{
    return { QSize(w, h), minRate < 0 ? maxRate : minRate, maxRate, pixelFormat };
}

// A row sets the competing formats against one rule of the choice. Both lookups run on the same
// list, so the index form and the record form have to agree on the winner.
TEST(CameraFormats, BestFormatForThePreferredSize)
{
    struct Row {
        const char* name;
        QList<CameraFormatRecord> formats;
        QSize preferred;
        // Counted in the row's own order, so reordering a row's formats also means changing this
        // value.
        int best; // index into formats, -1 for none
    };
    // In the aspect row 640x360 is 16:9. The 4:3 format 640x480 is just 120 lines taller and
    // 1280x720 has four times the area, yet index 1 is expected because its shape matches. In the
    // nearer-rate row 60 lies 30 away from the target and 25 lies 5 away, so 25 wins.
    const Row rows[] = {
        { "YUYV before NV12, MJPEG not taken",
            { format(1920, 1080, 30, PF::Format_Jpeg), format(1280, 720, 30, PF::Format_NV12),
                format(1280, 720, 30, PF::Format_YUYV) },
            QSize(1280, 720), 2 },
        { "the aspect beats the nearer size",
            { format(640, 480, 30, PF::Format_YUYV), format(1280, 720, 30, PF::Format_YUYV) },
            QSize(640, 360), 1 },
        { "30 fps beats 15 fps (15 is dropped)",
            { format(640, 480, 15, PF::Format_YUYV), format(640, 480, 30, PF::Format_YUYV) }, QSize(640, 480),
            1 },
        { "rates reported as 0 are kept", { format(640, 480, 0, PF::Format_YUYV) }, QSize(640, 480), 0 },
        { "nearer rate to 30 wins at equal size",
            { format(640, 480, 60, PF::Format_YUYV), format(640, 480, 25, PF::Format_YUYV) }, QSize(640, 480),
            1 },
        { "without a preferred size the largest",
            { format(640, 480, 30, PF::Format_YUYV), format(1280, 960, 30, PF::Format_YUYV) }, QSize(-1, -1),
            1 },
        { "over 1920x1440 never",
            { format(2560, 1440, 30, PF::Format_YUYV), format(640, 360, 30, PF::Format_NV21) },
            QSize(2560, 1440), 1 },
        { "a complete tie keeps the earlier",
            { format(640, 480, 30, PF::Format_NV12), format(640, 480, 30, PF::Format_NV12) }, QSize(640, 480),
            0 },
        { "only unsupported",
            { format(2560, 1440, 30, PF::Format_YUYV), format(640, 480, 30, PF::Format_Jpeg) },
            QSize(640, 480), -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The log is shared by the whole process. Without clearing it, the message from an earlier
        // row would still be found and would break the check for a row that has a match.
        LogCapture::instance().clear();
        EXPECT_EQ(cameraSettingsHelper::findBestFormatIndex(row.formats, row.preferred), row.best);
        const CameraFormatRecord best = cameraSettingsHelper::findBestFormat(row.formats, row.preferred);
        // With nothing suitable the record form returns a default-constructed record. The
        // condition also keeps -1 from being used as an index.
        EXPECT_EQ(best, row.best < 0 ? CameraFormatRecord {} : row.formats[row.best]);
        // Checked in both directions: the message has to be there when nothing fits and absent
        // when something does. Both lookups ran since the log was cleared, so this does not tell
        // which of them wrote it.
        EXPECT_EQ(LogCapture::instance().find("no camera format is supported for current camera").has_value(),
            row.best < 0);
    }
}

// A handler of the test's own: it counts what the agent asks of it.
class FakeHandler : public CameraHandlerBase {
public:
    explicit FakeHandler(const VideoDeviceInfo::Data& device)
        : CameraHandlerBase(device, nullptr)
    {
        // Raised here and lowered in the destructor, so it shows whether a handler has really been
        // destroyed and not merely let go by the agent.
        ++alive;
    }
    ~FakeHandler() override { --alive; }
    // Counting stands in for reopening a device, which lets the timeout test see the request
    // without a camera.
    void recreateCamera() override { ++recreated; }
    // Notes the size the base class holds at the moment of the call; no format is chosen or
    // opened.
    void updateCameraResolution() override { asked.push_back(preferredResolution()); }
    // Enters the frame path behind the video sink, so a test gets its result without an event
    // loop. Frames sent this way do not start the camera timeout; the timer test relies on that
    // difference.
    void deliver(const QVideoFrame& frame) { processVideoFrame(frame); }
    std::vector<QSize> asked;
    int recreated = 0;
    static inline int alive = 0;
    // Counted by the fixture's factory and not by the constructor, so handlers a test builds
    // directly raise alive but leave this at 0.
    static inline int created = 0;
};

// The default name ties the fixture together: open() and agent() both use it and so reach the same
// agent. An empty name gives the record that the refusal test expects to be turned away.
VideoDeviceInfo::Data cameraRecord(const QString& name = QStringLiteral("cam-1"))
{
    VideoDeviceInfo::Data data;
    data.type = VideoDeviceInfo::Camera;
    data.uniqueName = name;
    data.name = name;
    return data;
}

class CameraAgentTest : public ::testing::Test {
protected:
    // The factory has to be in place before the first capture opens, as opening one creates the
    // handler. The counters are static and would otherwise carry over from the previous test.
    void SetUp() override
    {
        FakeHandler::alive = 0;
        FakeHandler::created = 0;
        // The lambda holds the fixture's this pointer, so it must not stay installed after the
        // fixture is gone; TearDown replaces it with an empty one.
        CameraAgent::setHandlerFactoryForTesting([this](const VideoDeviceInfo::Data& device) {
            ++FakeHandler::created;
            // The fixture keeps no ownership. A QPointer turns null when the handler is destroyed,
            // so tests can ask whether it is gone without touching a dangling pointer.
            last = new FakeHandler(device);
            return last.data();
        });
        // Built before the manager, which takes its registry.
        shutdown = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<CameraAccessManager>(shutdown->registry(), nullptr);
    }
    // Takes things down in the reverse of their dependence: captures withdraw their requests while
    // the manager exists, and the manager goes before the shutdown handler whose registry it was
    // given.
    void TearDown() override
    {
        captures.clear();
        manager.reset();
        shutdown.reset();
        // No event loop runs between tests, so objects released with deleteLater would linger.
        // Sending the deferred deletes here destroys them before the next SetUp resets the
        // counters.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CameraAgent::setHandlerFactoryForTesting({});
    }
    // The fixture owns the capture and the returned pointer holds until close() or TearDown.
    // Growing the vector moves the unique_ptrs, not the captures, so earlier pointers stay valid.
    // The capture is not handed a manager, but its constructor throws when none exists, so SetUp
    // must have run.
    CameraCapture* open(QSize resolution)
    {
        captures.push_back(std::make_unique<CameraCapture>(cameraRecord(), resolution));
        return captures.back().get();
    }
    void close(CameraCapture* capture)
    {
        for (auto it = captures.begin(); it != captures.end(); ++it) {
            if (it->get() == capture) {
                // Erasing destroys the capture and invalidates the iterator, so the loop has to be
                // left before it is incremented.
                captures.erase(it);
                break;
            }
        }
        // Carries out a pending deferred delete of the handler, so that alive and last are up to
        // date when close() returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks the agent up anew on each call, so it must not be used once a test has reset the
    // manager.
    CameraAgent* agent() { return manager->getCameraAgent(cameraRecord()); }
    // Asks for both signs: the agent still refers to a handler, and at least one test handler has
    // not been destroyed.
    bool handlerOpen() { return agent()->cameraHandler() != nullptr && FakeHandler::alive > 0; }

    // Members are destroyed in reverse order of declaration, so even without TearDown the captures
    // would go before the manager and the manager before the shutdown handler.
    std::unique_ptr<ShutdownHandler> shutdown;
    std::unique_ptr<CameraAccessManager> manager;
    std::vector<std::unique_ptr<CameraCapture>> captures;
    QPointer<FakeHandler> last;
};

// Requests are ranked by area: 1280x720 is 921600 pixels and 640x360 is 230400. The smaller one,
// opened second, must not lower the camera's size, but takes over once the larger has gone.
TEST_F(CameraAgentTest, LargestRequestWinsAndTheLastOneClosesTheCamera)
{
    CameraCapture* big = open(QSize(1280, 720));
    CameraCapture* small = open(QSize(640, 360));
    ASSERT_TRUE(handlerOpen());
    EXPECT_EQ(FakeHandler::created, 1) << "one camera, one handler";
    EXPECT_EQ(last->preferredResolution(), QSize(1280, 720));
    close(big);
    EXPECT_EQ(last->preferredResolution(), QSize(640, 360));
    close(small);
    EXPECT_FALSE(handlerOpen());
    EXPECT_TRUE(last.isNull());
}

TEST_F(CameraAgentTest, RequestTable)
{
    // Each row: the captures' sizes at start, then one capture's new size, and what follows.
    struct Row {
        const char* name;
        QList<QSize> start;
        int changed; // index of the capture that changes (-1: none)
        QSize newSize;
        QSize asked; // what the handler is asked for at the end (-1x-1: no handler)
        int handlersCreated;
    };
    // The first row works because 1280 * 720 and 960 * 960 are both 921600, so the size opened
    // first stands for both. In the withdrawal row (-1,-1) removes the 640x480 request and leaves
    // 320x240 to decide.
    const Row rows[] = {
        { "equal areas count under the first", { QSize(1280, 720), QSize(960, 960) }, -1, {},
            QSize(1280, 720), 1 },
        { "1920x1080 beats 1280x720", { QSize(1280, 720), QSize(1920, 1080) }, -1, {}, QSize(1920, 1080), 1 },
        { "a negative width is not counted", { QSize(640, 480) }, 0, QSize(-5, 480), QSize(-1, -1), 1 },
        { "0x0 neither counts nor holds the camera", { QSize(640, 480) }, 0, QSize(0, 0), QSize(-1, -1), 1 },
        { "withdrawn by (-1,-1)", { QSize(640, 480), QSize(320, 240) }, 0, QSize(-1, -1), QSize(320, 240),
            1 },
        { "a new size while open keeps the handler", { QSize(640, 480) }, 0, QSize(1280, 720),
            QSize(1280, 720), 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The test framework calls SetUp once per test, not once per row. Tearing down first
        // removes the fixture it prepared, or that of the previous row, so each row starts with no
        // captures and zero counters.
        TearDown();
        SetUp();
        std::vector<CameraCapture*> opened;
        for (const QSize& size : row.start) {
            opened.push_back(open(size));
        }
        if (row.changed >= 0) {
            opened[row.changed]->setPreferredResolution(row.newSize);
        }
        // Counts handlers built, not handlers still open, so rows that end without a camera expect
        // 1 too. A size change that replaced the handler would show up here as 2.
        EXPECT_EQ(FakeHandler::created, row.handlersCreated);
        // The size change may have released the handler a moment ago. Until the deferred delete
        // runs it still counts as alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (row.asked == QSize(-1, -1)) {
            EXPECT_FALSE(handlerOpen());
        } else {
            ASSERT_TRUE(handlerOpen());
            EXPECT_EQ(last->preferredResolution(), row.asked);
        }
    }
}

TEST_F(CameraAgentTest, EqualAreasShareOneCountAndOneCaptureLeavingKeepsTheCamera)
{
    CameraCapture* a = open(QSize(1280, 720));
    open(QSize(960, 960));
    // Both sizes have 921600 pixels and are counted together, so asking under either one gives 2.
    // After the first capture leaves, asking under its 1280x720 still finds the remaining 960x960
    // request.
    EXPECT_EQ(agent()->requestCount(QSize(960, 960)), 2);
    close(a);
    EXPECT_EQ(agent()->requestCount(QSize(1280, 720)), 1);
    EXPECT_TRUE(handlerOpen());
}

TEST_F(CameraAgentTest, ARequestBackAfterTheLastWentReopensTheCamera)
{
    CameraCapture* capture = open(QSize(640, 480));
    // The capture object stays; just its request goes. This separates a withdrawn size from a
    // destroyed capture, so the same object can ask again below.
    capture->setPreferredResolution(QSize(-1, -1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(handlerOpen());
    capture->setPreferredResolution(QSize(1280, 720));
    ASSERT_TRUE(handlerOpen());
    EXPECT_EQ(FakeHandler::created, 2);
    EXPECT_EQ(last->preferredResolution(), QSize(1280, 720));

    // The reopened camera's frames reach the capture.
    QSignalSpy raw(capture, &CaptureDeviceBase::capturedRawFrame);
    // Here last is the second handler, set by the factory on reopening. The count is checked with
    // no event loop in between, so the frame has to reach the capture within this call.
    last->deliver(makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), Qt::red));
    EXPECT_EQ(raw.count(), 1);

    close(capture);
    EXPECT_FALSE(handlerOpen()) << "its destruction withdraws the request once";
    EXPECT_EQ(agent()->requestCount(QSize(1280, 720)), 0);
}

TEST_F(CameraAgentTest, TheFilterIsWantedWhileAnyCaptureAsks)
{
    CameraCapture* a = open(QSize(640, 480));
    open(QSize(640, 480));
    open(QSize(640, 480));
    QSignalSpy requests(agent(), &CameraAgent::mlBlurRequestsChanged);
    a->setMlBackgroundFilterRequired(true);
    // Asking twice from one capture must count once. Otherwise its destruction would take back one
    // request and leave the filter wanted by nobody.
    a->setMlBackgroundFilterRequired(true);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(last->mlBlurRequired());
    close(a);
    // The two captures left never asked, so the count falls to 0 although they keep the camera
    // open.
    EXPECT_EQ(agent()->mlBlurRequestCount(), 0);
    EXPECT_FALSE(last->mlBlurRequired());
}

// Varies just the two values the tests need: the radius decides which blur is the strongest, and
// the cutout size tells two settings of equal radius apart. The result is enabled in every case;
// tests use a default-constructed value for off.
BackgroundBlurSettingsInfo blurOf(double radius, int cutoutSizeFactor = 75)
{
    BackgroundBlurSettingsInfo info;
    info.enabled = true;
    info.radius = radius;
    info.scaleDownFactor = 2;
    info.smoothDownscale = true;
    info.smoothUpscale = true;
    info.cutoutSizeFactor = cutoutSizeFactor;
    info.cutoutXOffset = 50;
    info.cutoutYOffset = 50;
    return info;
}

TEST_F(CameraAgentTest, TheStrongestBlurReachesTheHandler)
{
    CameraCapture* a = open(QSize(640, 480));
    CameraCapture* b = open(QSize(640, 480));
    CameraCapture* c = open(QSize(640, 480));
    QSignalSpy best(agent(), &CameraAgent::bestBackgroundBlurSettingsInfoChanged);
    const BackgroundBlurSettingsInfo off {};

    // Each step: one capture's new settings, then the merged value the handler holds.
    struct Step {
        const char* name;
        CameraCapture* capture;
        BackgroundBlurSettingsInfo settings;
        BackgroundBlurSettingsInfo merged;
        int emissions; // of bestBackgroundBlurSettingsInfoChanged by this step
    };
    // The steps build on one another and cannot be reordered. After the fourth, a holds radius 2,
    // b holds 4 and c is off, so when b turns its blur off the merged value falls back to 2, not
    // to c's earlier 3.
    const Step steps[] = {
        { "radius 2", a, blurOf(2), blurOf(2), 1 },
        { "radius 4 wins", b, blurOf(4), blurOf(4), 1 },
        { "a weaker one changes nothing", c, blurOf(3), blurOf(4), 0 },
        { "disabled it is no candidate", c, off, blurOf(4), 0 },
        { "the radius-4 capture turns it off", b, off, blurOf(2), 1 },
        { "both off", a, off, off, 1 },
        { "off again is no change", a, off, off, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Makes the count belong to this step alone, which is how a step that leaves the merged
        // value unchanged can expect 0.
        best.clear();
        step.capture->setBackgroundBlurSettings(step.settings);
        EXPECT_EQ(best.count(), step.emissions);
        EXPECT_EQ(agent()->bestBackgroundBlurSettingsInfo(), step.merged);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->blurSettingsInfo(), step.merged);
        EXPECT_EQ(last->blurProcessor() != nullptr, step.merged.enabled) << "a processor exactly while on";
        if (last->blurProcessor()) {
            EXPECT_EQ(last->blurProcessor()->settings(), step.merged);
        }
    }
}

TEST_F(CameraAgentTest, EqualRadiiGoToTheLowerAddressAndADestroyedCaptureWithdrawsItsBlur)
{
    CameraCapture* a = open(QSize(640, 480));
    CameraCapture* b = open(QSize(640, 480));
    // Equal radii leave the tie to the address; the cutout sizes 60 and 90 then show whose
    // settings were taken.
    a->setBackgroundBlurSettings(blurOf(3, 60));
    b->setBackgroundBlurSettings(blurOf(3, 90));
    // Where the two captures land on the heap is not known beforehand, so the expected winner is
    // worked out at run time. std::less gives a total order even for pointers into unrelated
    // objects, which the built-in operator does not promise.
    CameraCapture* lower = std::less<CameraCapture*>()(a, b) ? a : b;
    CameraCapture* higher = lower == a ? b : a;
    EXPECT_EQ(agent()->bestBackgroundBlurSettingsInfo(), lower->backgroundBlurSettingsInfo());

    // From here on lower dangles, and so does whichever of a and b it equals; the rest of the test
    // uses higher.
    close(lower);
    EXPECT_EQ(agent()->bestBackgroundBlurSettingsInfo(), higher->backgroundBlurSettingsInfo());
    const BackgroundBlurSettingsInfo kept = higher->backgroundBlurSettingsInfo();

    // The agent outlives its handlers: a camera opened again starts with the merged blur.
    higher->setPreferredResolution(QSize(-1, -1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(handlerOpen());
    // This new capture sets no blur of its own. The blur it meets comes from higher, which
    // withdrew its size but not its blur, so a blur request counts even from a capture that asks
    // for no picture.
    open(QSize(1280, 720));
    ASSERT_TRUE(handlerOpen());
    EXPECT_EQ(last->blurSettingsInfo(), kept);
    EXPECT_NE(last->blurProcessor(), nullptr);
}

TEST_F(CameraAgentTest, RefusedCapturesAndTheShutdown)
{
    struct Row {
        const char* name;
        VideoDeviceInfo::Data device;
        QSize resolution;
        const char* message;
    };
    VideoDeviceInfo::Data screen = cameraRecord();
    screen.type = VideoDeviceInfo::Screen;
    const Row rows[] = {
        { "a screen", screen, QSize(640, 480), "invalid VideoDeviceInfo" },
        { "no unique name", cameraRecord(QString()), QSize(640, 480), "invalid VideoDeviceInfo" },
        { "0x720", cameraRecord(), QSize(0, 720), "invalid preferredResolution given to CameraCapture" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // Built as a local and not through open(), because the constructor is expected to
            // throw. ADD_FAILURE is reached just when it does not.
            CameraCapture capture(row.device, row.resolution);
            ADD_FAILURE() << "not refused";
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
        // The counter is not reset between rows, so it must still be 0 after the last one: a
        // refusal comes before any handler is made.
        EXPECT_EQ(FakeHandler::created, 0);
    }
    // The fixture's manager is still alive at this point, and a second one beside it is refused.
    EXPECT_THROW(CameraAccessManager(shutdown->registry(), nullptr), flog::exception);

    shutdown->shutdown();
    CameraCapture* late = open(QSize(640, 480));
    EXPECT_EQ(FakeHandler::created, 0) << "no camera after the shutdown request";
    EXPECT_EQ(late->status(), CaptureDeviceBase::Status::Starting) << "a capture that simply gets no frames";

    // The capture in late outlives the manager here, so TearDown destroys it with no manager left.
    // A new capture, by contrast, cannot be built without one.
    manager.reset();
    EXPECT_THROW(CameraCapture(cameraRecord(), QSize(640, 480)), flog::exception);
}

// The filter hook of every handler.
TEST(CameraHandlerFilter, NoSettingsManagerKeepsTheDisabledDefault)
{
    // A precondition for the rest: the other tests keep their settings manager on the stack, so
    // none may be registered here. Without one, a wanted filter still has no enabled configuration
    // and is not created.
    ASSERT_EQ(MLBackgroundFilterSettingsManager::instance(), nullptr);
    FakeHandler handler(cameraRecord());
    EXPECT_FALSE(handler.mlFilterConfig().enabled);
    handler.setMlBlurRequired(true);
    EXPECT_EQ(handler.mlFilter(), nullptr);
}

TEST(CameraHandlerFilter, FilterExistsWhileWantedAndEnabled)
{
    // Declared before the handler, so it exists when the handler is built and is destroyed after
    // it.
    MLBackgroundFilterSettingsManager settings;
    FakeHandler handler(cameraRecord());
    // Starts from the current configuration and changes one field, which keeps the other values.
    // Setting enabled to false explicitly keeps the test independent of the default.
    MLBackgroundFilterSettings::Config config = settings.settingsConfig();
    config.enabled = false;
    settings.setSettingsConfig(config);
    handler.setMlBlurRequired(true);
    EXPECT_EQ(handler.mlFilter(), nullptr) << "wanted but disabled";
    config.enabled = true;
    settings.setSettingsConfig(config);
    ASSERT_NE(handler.mlFilter(), nullptr) << "enabling creates it without a new request";
    EXPECT_TRUE(handler.mlFilter()->config().enabled);
    handler.setMlBlurRequired(false);
    EXPECT_EQ(handler.mlFilter(), nullptr);
}

TEST(CameraHandlerFrames, RgbFramesLeaveWithTheFlipAndTheTimeoutRestarts)
{
    FakeHandler handler(cameraRecord());
    QSignalSpy out(&handler, &CameraHandlerBase::videoFrameOut);
    struct Row {
        PF format;
        bool flip;
    };
    // The RGB formats are expected to leave with a vertical flip for the receiver to apply; the
    // YUV formats leave without one.
    for (const Row& row : { Row { PF::Format_BGRA8888, true }, Row { PF::Format_XRGB8888, true },
             Row { PF::Format_YUV420P, false }, Row { PF::Format_NV12, false } }) {
        SCOPED_TRACE(static_cast<int>(row.format));
        out.clear();
        handler.deliver(makeSolidFrame(row.format, QSize(32, 24), Qt::blue));
        ASSERT_EQ(out.count(), 1);
        EXPECT_EQ(out.at(0).at(1).value<VideoFrameTransforms>().verticalFlip, row.flip);
    }
    // Four frames have passed through deliver() and the timer is still idle, so it is the path
    // through the sink that starts it.
    EXPECT_FALSE(handler.cameraTimeoutTimer().isActive());
    handler.videoSink()->setVideoFrame(makeSolidFrame(PF::Format_YUV420P, QSize(32, 24), Qt::blue));
    ASSERT_TRUE(spinUntil([&] { return handler.cameraTimeoutTimer().isActive(); }));
    EXPECT_EQ(handler.cameraTimeoutTimer().interval(), CameraHandlerBase::cameraTimeoutMs);
    LogCapture::instance().clear();
    // Calls the timeout slot by name instead of waiting for the timer. invokeMethod returns false
    // if no such slot is registered, so a renamed slot fails here and not silently.
    ASSERT_TRUE(QMetaObject::invokeMethod(&handler, "onCameraTimeout"));
    EXPECT_EQ(handler.recreated, 1);
    const auto record = LogCapture::instance().find("camera timed out");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->field("timeout"), "10000 ms");
}

TEST(CameraHandlerFrames, TheBlurTakesUprightPicturesAndIsNeverCombinedWithTheFilter)
{
    MLBackgroundFilterSettingsManager settings;
    MLBackgroundFilterSettings::Config config = settings.settingsConfig();
    config.enabled = true;
    settings.setSettingsConfig(config);
    FakeHandler handler(cameraRecord());
    handler.setMlBlurRequired(true);
    // The filter exists before the blur is switched on, so the frames below run with both present
    // and show which one handles them.
    ASSERT_NE(handler.mlFilter(), nullptr);
    LogCapture::instance().clear();
    handler.setBackgroundBlurSettingsInfo(blurOf(2, 0));
    ASSERT_NE(handler.blurProcessor(), nullptr);
    EXPECT_TRUE(LogCapture::instance().find("creating background blur processor").has_value());
    QSignalSpy out(&handler, &CameraHandlerBase::videoFrameOut);

    // Red on top and blue below in memory order: an RGB frame arrives bottom-up, so upright its
    // top is blue; a YUV frame is upright already.
    struct Row {
        PF format;
        QColor uprightTop;
    };
    for (const Row& row : { Row { PF::Format_BGRA8888, Qt::blue }, Row { PF::Format_XRGB8888, Qt::blue },
             Row { PF::Format_YUV420P, Qt::red } }) {
        SCOPED_TRACE(static_cast<int>(row.format));
        out.clear();
        handler.deliver(makeSolidFrame(row.format, QSize(64, 48), Qt::red, Qt::blue));
        ASSERT_EQ(out.count(), 1);
        const auto transforms = out.at(0).at(1).value<VideoFrameTransforms>();
        // The blur has already turned the picture upright. A flip still set here would make the
        // receiver turn it over a second time.
        EXPECT_FALSE(transforms.verticalFlip);
        EXPECT_FALSE(transforms.mirrored);
        const QImage picture = out.at(0).at(0).value<QVideoFrame>().toImage();
        ASSERT_EQ(picture.size(), QSize(64, 48));
        // Row 2 is close to the top edge and away from the border between the colours, where the
        // blur mixes red and blue. The tolerance of 12 leaves room for rounding in colour
        // conversion and scaling.
        const QColor top = picture.pixelColor(32, 2);
        EXPECT_NEAR(top.red(), row.uprightTop.red(), 12);
        EXPECT_NEAR(top.blue(), row.uprightTop.blue(), 12);
    }
    // The scale-down factor of 2 from blurOf() turns 64x48 into 32x24, a size that is set just
    // when a frame has been processed.
    EXPECT_EQ(handler.blurProcessor()->blurSize(), QSize(32, 24)) << "the frames went through the blur";

    LogCapture::instance().clear();
    handler.setBackgroundBlurSettingsInfo({});
    EXPECT_EQ(handler.blurProcessor(), nullptr);
    EXPECT_TRUE(LogCapture::instance().find("destroying background blur processor").has_value());
}

TEST_F(CameraAgentTest, TheFrontEndRelaysItsBlurSettingsToTheCamera)
{
    VideoDeviceInfo device(cameraRecord());
    BackgroundBlurSettings blur;
    blur.setRadius(2);
    blur.setScaleDownFactor(2);
    blur.setCutoutSizeFactor(75);
    blur.setEnabled(true);

    VideoCapture capture;
    QSignalSpy relayed(&capture, &VideoCapture::backgroundBlurSettingsInfoChanged);
    QSignalSpy changed(&capture, &VideoCapture::backgroundBlurSettingsChanged);
    capture.setBackgroundBlurSettings(&blur);
    capture.setBackgroundBlurSettings(&blur);
    EXPECT_EQ(changed.count(), 1) << "the same object again changes nothing";
    // Setting the object relays its current values at once, and setting the same one again relays
    // nothing further.
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed.at(0).at(0).value<BackgroundBlurSettingsInfo>(), blur.info());
    EXPECT_EQ(capture.backgroundBlurSettings(), &blur);

    // The handler is checked straight after this call, without spinning: the camera has to open
    // with the blur already merged, not receive it some frames later.
    capture.setDevice(&device);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->blurSettingsInfo(), blur.info()) << "the camera starts with the blur";

    blur.setRadius(5);
    // The capture lives on another thread, so a change arrives through event loops and has to be
    // waited for. The lambda tests last first because the handler could be gone while it spins.
    EXPECT_TRUE(spinUntil([&] { return last && last->blurSettingsInfo().radius == 5; }));

    // Without a settings object the camera gets the all-zero settings.
    capture.setBackgroundBlurSettings(nullptr);
    EXPECT_EQ(relayed.last().at(0).value<BackgroundBlurSettingsInfo>(), BackgroundBlurSettingsInfo {});
    EXPECT_TRUE(spinUntil([&] { return last && !last->blurSettingsInfo().enabled; }));
    EXPECT_EQ(last->blurProcessor(), nullptr);

    // A settings object destroyed while set reads as none.
    {
        // The inner block destroys the settings object while the front end still refers to it. The
        // front end has to drop the pointer and switch the camera's blur off by itself.
        BackgroundBlurSettings shortLived;
        shortLived.setRadius(3);
        shortLived.setEnabled(true);
        capture.setBackgroundBlurSettings(&shortLived);
        EXPECT_TRUE(spinUntil([&] { return last && last->blurSettingsInfo().enabled; }));
    }
    EXPECT_EQ(capture.backgroundBlurSettings(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return last && !last->blurSettingsInfo().enabled; }));
    capture.setDevice(nullptr);
}

TEST(CameraHandlers, QtRefusesACameraItDoesNotList)
{
    VideoDeviceInfo::Data device = cameraRecord(QStringLiteral("korvanta:/virtualcamera//0/Nobody"));
    try {
        CameraHandlerQt handler(device, nullptr);
        ADD_FAILURE() << "not refused";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "invalid cameraInfo given to CameraHandler");
    }
}

TEST(CameraHandlers, OpenCvRetriesAMissingCameraEveryFiveSeconds)
{
    VideoDeviceInfo::Data device = cameraRecord(QStringLiteral("korvanta:/virtualcamera//7/Gone"));
    device.api = VideoDeviceInfo::Api::V4L2;
    CameraHandlerOpenCV handler(device, nullptr);
    EXPECT_TRUE(handler.usesOpenCV());
    // Read before any event loop has run, so this is the interval set by the constructor. The
    // failed attempt below then replaces it with the longer retry interval.
    EXPECT_EQ(handler.captureTimer().interval(), 1) << "the first attempt at once";
    LogCapture::instance().clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(&handler, "captureImage"));
    EXPECT_TRUE(LogCapture::instance().find("cannot find camera device").has_value());
    EXPECT_EQ(handler.captureTimer().interval(), CameraHandlerOpenCV::retryIntervalMs);
    EXPECT_FALSE(handler.isOpen());
}

TEST(CameraHandlers, PicturesBecomeImagesThatOwnTheirPixels)
{
    struct Row {
        const char* name;
        int type;
        cv::Scalar value;
        QImage::Format format;
        QColor colour;
    };
    // In the BGR row Scalar(30, 20, 10) means blue 30, green 20, red 10, so the image has to read
    // (10, 20, 30) after the channels are swapped. The RGBA row keeps its order, and one grey
    // value of 200 fills the three channels.
    const Row rows[] = {
        { "grey", CV_8UC1, cv::Scalar(200), QImage::Format_Grayscale8, QColor(200, 200, 200) },
        { "RGBA", CV_8UC4, cv::Scalar(10, 20, 30, 255), QImage::Format_RGBA8888, QColor(10, 20, 30) },
        { "BGR", CV_8UC3, cv::Scalar(30, 20, 10), QImage::Format_RGB888, QColor(10, 20, 30) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image;
        {
            // cv::Mat takes rows before columns, so 4 by 6 becomes an image 6 wide and 4 high. The
            // matrix frees its pixels at the end of this block; an image that merely pointed at
            // them would read freed memory in the checks below.
            cv::Mat mat(4, 6, row.type, row.value);
            image = CameraHandlerOpenCV::imageFromMat(mat);
        }
        ASSERT_EQ(image.format(), row.format);
        EXPECT_EQ(image.size(), QSize(6, 4));
        EXPECT_EQ(QColor(image.pixel(3, 2)), row.colour);
    }
    EXPECT_TRUE(CameraHandlerOpenCV::imageFromMat(cv::Mat()).isNull());
}

TEST_F(CameraAgentTest, TheFrontEndShowsACamera)
{
    VideoDeviceInfo device(cameraRecord());
    VideoCapture capture;
    // Size and filter are set while there is no capture device, so the front end has to keep them
    // and pass them on when setDevice() creates one.
    capture.setPreferredResolution(QSize(1280, 720));
    capture.setMlBackgroundFilterRequired(true);
    capture.setDevice(&device);
    ASSERT_NE(capture.captureDevice(), nullptr);
    EXPECT_STREQ(capture.captureDevice()->metaObject()->className(), "CameraCapture");
    EXPECT_EQ(capture.captureDevice()->thread()->objectName(), QStringLiteral("CaptureThread"));
    EXPECT_EQ(capture.userInputCapture(), nullptr);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->preferredResolution(), QSize(1280, 720));
    EXPECT_TRUE(last->mlBlurRequired());

    last->deliver(makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), Qt::green));
    // The frame was delivered on the test's thread but shows up in the front end through queued
    // events, so the test spins until it arrives.
    ASSERT_TRUE(spinUntil([&] { return capture.videoFrame().isValid(); }));
    EXPECT_EQ(capture.videoSize(), QSize(64, 48));

    capture.setPreferredResolution(QSize(640, 360));
    EXPECT_TRUE(spinUntil([&] { return last && last->preferredResolution() == QSize(640, 360); }));
    capture.setDevice(nullptr);
    EXPECT_TRUE(spinUntil([&] { return last.isNull(); })) << "the last capture gone closes the camera";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Has to precede the application object, which picks its platform plugin while being
    // constructed. With offscreen the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
