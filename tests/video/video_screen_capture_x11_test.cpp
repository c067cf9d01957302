// Screen and region capture on the test's Xvfb (1920x1080 and 1280x720 X screens): the pixels of
// windows the test paints, the frame cut from the edges, the region rules on the video clock, the
// pointer painted in by its hot spot and when the separate pointer sampling runs.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

#include "log_capture.h"
#include "video/mouse_cursor_manager.h"
#include "video/qt_screen_capture.h"
#include "video/video_data_converter.h"
#include "video_test_support.h"
#include "x11_test_client.h"

namespace {

// Drives the capture devices one frame at a time and compares the pictures with windows and
// cursors painted through a separate X client. Ticking calls performCapture() directly, and
// FrameTaker, connected before the tick, keeps the resulting picture for the pixel checks. The
// region tests also replace the video clock, so the wait between two region changes is counted in
// test milliseconds. The table-driven tests spy on the devices' signals and compare what each step
// or row emitted.
template <typename Device> class Ticking : public Device {
public:
    using Device::Device;
    // The base class depends on the template parameter, so without this-> the compiler would not
    // look up performCapture() there.
    void tick() { this->performCapture(); }
};

// The picture of the device's last frame, as ARGB.
class FrameTaker {
public:
    explicit FrameTaker(CaptureDeviceBase& device)
    {
        // The tests read count and last straight after tick(), with no event loop in between, so
        // this relies on the signal arriving as a direct call. The lambda holds this and stays
        // connected as long as the device lives, so the device must not emit once the taker is
        // gone.
        QObject::connect(&device, &CaptureDeviceBase::capturedFrame, &device, [this](QVideoFrame frame) {
            VideoDataConverter converter;
            converter.convert(frame);
            last = converter.toImage();
            ++count;
        });
    }
    QImage last;
    int count = 0;
};

// Compares channel by channel and ignores alpha, which leaves room for rounding in the conversion.
// With the default tolerance a full red of 255 passes from 243 up, with green and blue at most 12.
bool near(QRgb actual, QColor expected, int tolerance = 12)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// A macro rather than a function, so that a failure is reported at the caller's line. The image
// and coordinates are evaluated again for the message, so pass expressions without side effects.
#define EXPECT_PIXEL(image, x, y, colour)                                                                    \
    EXPECT_TRUE(near((image).pixel((x), (y)), (colour)))                                                     \
        << "at (" << (x) << ", " << (y) << "): " << QColor((image).pixel((x), (y))).name().toStdString()

TEST(ScreenCaptureX11, QtSeesBothXScreens)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    // The later tests count on this order: index 0 is the large screen and index 1 the small one.
    EXPECT_EQ(screens[0]->geometry().size(), QSize(1920, 1080));
    EXPECT_EQ(screens[1]->geometry().size(), QSize(1280, 720));
}

TEST(ScreenCaptureX11, InvalidScreenIndexesThrow)
{
    // One below the range, the first index past the two screens, and one far beyond.
    for (int index : { -1, 2, 99 }) {
        try {
            QtScreenCapture device(index, false, 0);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), "invalid screen index");
            EXPECT_EQ(fieldOf(e, "screenIndex"), std::to_string(index));
        }
    }
}

TEST(ScreenCaptureX11, WindowsPatternsAppearInPlaceOnEachScreen)
{
    X11TestClient x;
    // Covers x 300 to 499 and y 200 to 299 of the first screen.
    const xcb_window_t first = x.createWindow(QRect(300, 200, 200, 100), Qt::red);
    const xcb_window_t second = x.createWindow(QRect(100, 80, 120, 60), Qt::blue, false, 1);
    x.map(first);
    x.map(second);
    // The rectangle is relative to the window, so on the screen the green covers x 350 to 389 and
    // y 220 to 249.
    x.fill(first, QRect(50, 20, 40, 30), Qt::green);

    Ticking<QtScreenCapture> screen0(0, false, 0);
    FrameTaker frames0(screen0);
    screen0.tick();
    ASSERT_EQ(frames0.count, 1);
    ASSERT_EQ(frames0.last.size(), QSize(1920, 1080));
    EXPECT_PIXEL(frames0.last, 310, 210, QColor(Qt::red));
    // Four pixels inside the window's bottom-right corner at (499, 299), so a wrong size or scale
    // would show.
    EXPECT_PIXEL(frames0.last, 495, 295, QColor(Qt::red));
    EXPECT_PIXEL(frames0.last, 300 + 60, 200 + 35, QColor(Qt::green));

    Ticking<QtScreenCapture> screen1(1, false, 0);
    FrameTaker frames1(screen1);
    screen1.tick();
    ASSERT_EQ(frames1.last.size(), QSize(1280, 720));
    EXPECT_PIXEL(frames1.last, 110, 90, QColor(Qt::blue));
    EXPECT_PIXEL(frames1.last, 215, 135, QColor(Qt::blue));

    // A frame of 2 pixels is cut from every edge; the picture moves with it.
    Ticking<QtScreenCapture> framed(0, false, 2);
    FrameTaker framedFrames(framed);
    // Built from two corners, both inclusive: 1917 - 2 + 1 gives the width 1916 and 1077 - 2 + 1
    // the height 1076.
    EXPECT_EQ(framed.captureRect(), QRect(QPoint(2, 2), QPoint(1917, 1077)));
    framed.tick();
    ASSERT_EQ(framedFrames.last.size(), QSize(1916, 1076));
    EXPECT_PIXEL(framedFrames.last, 300 + 60 - 2, 200 + 35 - 2, QColor(Qt::green));

    // A region of the desktop.
    Ticking<QtRegionCapture> region(0, false, QRect(290, 190, 101, 51));
    FrameTaker regionFrames(region);
    region.tick();
    // The requested 101x51 is odd both ways and goes down to 100x50.
    ASSERT_EQ(regionFrames.last.size(), QSize(100, 50));
    EXPECT_PIXEL(regionFrames.last, 20, 20, QColor(Qt::red));
    // Region point (70, 35) is desktop point (360, 225), inside the green patch; (20, 20) above is
    // (310, 210), still red.
    EXPECT_PIXEL(regionFrames.last, 70, 35, QColor(Qt::green));
    x.destroy(first);
    x.destroy(second);
}

// One request to the region device and what must follow.
struct RegionStep {
    const char* name;
    // Added to the clock before the request, so it is the gap since the previous step.
    std::int64_t advanceMs;
    QRect request; // QRect(): fire the pending apply instead
    QRect applied;
    int emitted; // captureRegionChanged signals of this step
    int timerMs; // the pending apply's interval; -1 when none is pending
};

TEST(RegionCaptureX11, RegionRequestsApplyAtMostEveryTenMilliseconds)
{
    // Declared before the device, so the manual clock is in place when the device is built and is
    // removed only after it.
    ManualVideoClock clock;
    Ticking<QtRegionCapture> device(0, false, QRect(100, 100, 400, 300));
    EXPECT_EQ(device.appliedRegion(), QRect(100, 100, 400, 300));
    QSignalSpy changed(&device, &QtRegionCapture::captureRegionChanged);
    const QRect fire;
    // The steps share one device and one clock, so their order matters. The move comes 2 ms after
    // construction and still applies at once, so the initial region starts no wait. The resize 3
    // ms after it has 10 - 3 = 7 ms left; the next request leaves the interval at 7, and 3 + 2 + 5
    // brings the timer step to exactly 10 ms. The desktop cut leaves 1920 - 1800 = 120 by 1080 -
    // 1000 = 80.
    const RegionStep steps[] = {
        { "same rectangle", 1, QRect(100, 100, 400, 300), QRect(100, 100, 400, 300), 0, -1 },
        { "null rectangle", 1, QRect(5, 5, 0, 0), QRect(100, 100, 400, 300), 0, -1 },
        { "a move applies at once", 0, QRect(120, 110, 400, 300), QRect(120, 110, 400, 300), 1, -1 },
        { "a resize 3 ms later waits 7 ms", 3, QRect(120, 110, 402, 300), QRect(120, 110, 400, 300), 0, 7 },
        { "the newest request replaces it", 2, QRect(120, 110, 404, 300), QRect(120, 110, 400, 300), 0, 7 },
        { "the timer applies the newest", 5, fire, QRect(120, 110, 404, 300), 1, -1 },
        { "a resize 11 ms later applies at once", 11, QRect(0, 0, 640, 360), QRect(0, 0, 640, 360), 1, -1 },
        { "cut to the desktop", 20, QRect(1800, 1000, 400, 300), QRect(1800, 1000, 120, 80), 1, -1 },
        { "odd sizes go down to even", 20, QRect(10, 10, 101, 51), QRect(10, 10, 100, 50), 1, -1 },
    };
    for (const RegionStep& step : steps) {
        SCOPED_TRACE(step.name);
        changed.clear();
        clock.advance(step.advanceMs);
        // Only the default rectangle means "fire". The null rectangle step sits at (5, 5), so it
        // compares unequal and does reach setCaptureRegion().
        if (step.request == QRect()) {
            ASSERT_TRUE(device.applyTimer().isActive());
            // The timer runs on real time while the test moves only the manual clock, so the slot
            // is called by name in its place. The step expects an idle timer afterwards, so the
            // slot itself must end the wait.
            QMetaObject::invokeMethod(&device, "applyCaptureRegion", Qt::DirectConnection);
        } else {
            device.setCaptureRegion(step.request);
        }
        EXPECT_EQ(device.appliedRegion(), step.applied);
        // An assertion, because changed.last() below needs at least one signal.
        ASSERT_EQ(changed.size(), step.emitted);
        if (step.emitted > 0) {
            // The signal carries the region after cutting and rounding, not the one requested.
            EXPECT_EQ(changed.last().at(0).toRect(), step.applied);
        }
        EXPECT_EQ(device.applyTimer().isActive(), step.timerMs >= 0);
        if (step.timerMs >= 0) {
            EXPECT_EQ(device.applyTimer().interval(), step.timerMs);
        }
    }
}

TEST(RegionCaptureX11, AnInvalidScreenStopsTheCapture)
{
    Ticking<QtRegionCapture> device(0, false, QRect(0, 0, 64, 64));
    device.tick();
    // Without a running capture first, the Stopped check below would prove nothing.
    ASSERT_EQ(device.status(), CaptureDeviceBase::Status::Capturing);
    LogCapture::instance().clear();
    // Unlike the constructor, which throws for a bad index, this reports it in the log and stops
    // the device.
    device.setScreen(7);
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Stopped);
    const auto records = LogCapture::instance().withMessage("invalid screen index");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("screenIndex"), "7");
    // Requests are kept but not applied until a screen is there again.
    device.setCaptureRegion(QRect(0, 0, 32, 32));
    EXPECT_EQ(device.requestedRegion(), QRect(0, 0, 32, 32));
    EXPECT_EQ(device.screen(), nullptr);
}

// A solid cursor of `colour` (16x16, hot spot (4, 6)) on `window`.
void setSolidCursor(X11TestClient& x, xcb_window_t window, QColor colour)
{
    xcb_connection_t* c = x.get();
    const xcb_pixmap_t bits = xcb_generate_id(c);
    // Depth 1, as X cursors are built from bitmaps; the window only tells the server which screen
    // the pixmap belongs to.
    xcb_create_pixmap(c, 1, bits, window, 16, 16);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t one = 1;
    // A graphics context draws with foreground 0 by default, which would leave the mask empty and
    // the cursor invisible.
    xcb_create_gc(c, gc, bits, XCB_GC_FOREGROUND, &one);
    const xcb_rectangle_t all { 0, 0, 16, 16 };
    xcb_poly_fill_rectangle(c, bits, gc, 1, &all);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // Widens 8 bits to X's 16-bit colour range: 255 * 257 = 65535.
    const auto level = [](int v) { return static_cast<std::uint16_t>(v * 257); };
    // The same bitmap is both shape and mask. All its bits are 1, so every pixel is opaque in the
    // foreground colour and the black background never shows.
    xcb_create_cursor(c, cursor, bits, bits, level(colour.red()), level(colour.green()), level(colour.blue()),
        0, 0, 0, 4, 6);
    xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &cursor);
    // The server keeps the cursor alive while the window uses it, so only the client's own id is
    // given up here.
    xcb_free_cursor(c, cursor);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, bits);
    x.sync();
}

TEST(ScreenCaptureX11, ThePointerIsPaintedByItsHotSpotAndEachShapeReadOnce)
{
    X11TestClient x;
    const xcb_window_t window = x.createWindow(QRect(400, 300, 300, 200), Qt::gray);
    x.map(window);
    setSolidCursor(x, window, Qt::magenta);
    x.movePointer(500, 400);
    ASSERT_EQ(QCursor::pos(), QPoint(500, 400));

    Ticking<QtScreenCapture> device(0, true, 0);
    FrameTaker frames(device);
    device.tick();
    ASSERT_FALSE(frames.last.isNull());
    // The picture's top-left corner lies at the position less the hot spot.
    EXPECT_PIXEL(frames.last, 496 + 1, 394 + 1, QColor(Qt::magenta));
    // The 16x16 picture spans x 496 to 511 and y 394 to 409; this point is one pixel inside the
    // far corner, and the gray checks below lie just outside the left, right and top edges.
    EXPECT_PIXEL(frames.last, 496 + 14, 394 + 14, QColor(Qt::magenta));
    EXPECT_PIXEL(frames.last, 496 - 3, 400, QColor(Qt::gray));
    EXPECT_PIXEL(frames.last, 496 + 19, 400, QColor(Qt::gray));
    EXPECT_PIXEL(frames.last, 500, 394 - 3, QColor(Qt::gray));
    device.tick();
    // Two ticks with an unchanged shape leave a single cache entry.
    EXPECT_EQ(device.cursorManager()->cachedCursorCount(), 1);

    setSolidCursor(x, window, Qt::cyan);
    device.tick();
    EXPECT_PIXEL(frames.last, 500, 400, QColor(Qt::cyan));
    // A new colour alone makes a new shape, and the earlier entry stays.
    EXPECT_EQ(device.cursorManager()->cachedCursorCount(), 2);

    // A region that leaves the pointer out paints none; drawing off paints none.
    Ticking<QtRegionCapture> region(0, true, QRect(560, 300, 100, 100));
    FrameTaker regionFrames(region);
    region.tick();
    // Desktop point (570, 350); the region starts at x 560, well right of the pointer's last
    // column at 511.
    EXPECT_PIXEL(regionFrames.last, 10, 50, QColor(Qt::gray));
    device.setDrawCursor(false);
    device.tick();
    EXPECT_PIXEL(frames.last, 500, 400, QColor(Qt::gray));
    x.destroy(window);
}

// A starting state, the calls made on it and the signals they must cause.
struct InputRow {
    const char* name;
    bool drawCursor;
    bool capture; // one tick first, so that the device captures
    std::vector<bool> draws; // setDrawCursor calls in order
    std::vector<bool> expected; // enableUserInputCapture values in order
};

TEST(ScreenCaptureX11, PointerSamplingRunsOnlyWhileCapturingWithoutThePainted)
{
    // Sampling is wanted only while capturing with the cursor not drawn, and a draw call signals
    // only when it changes the setting. So false, false, true, true from a drawn start gives just
    // true, then false. Before capturing, each change still signals, but with false.
    const InputRow rows[] = {
        { "capturing without cursor", false, true, {}, { true } },
        { "capturing with cursor", true, true, {}, {} },
        { "cursor turned on while capturing", false, true, { true }, { true, false } },
        { "cursor turned off while capturing", true, true, { false }, { true } },
        { "the same value twice", true, true, { false, false, true, true }, { true, false } },
        { "not capturing yet", false, false, { true, false }, { false, false } },
    };
    for (const InputRow& row : rows) {
        SCOPED_TRACE(row.name);
        Ticking<QtScreenCapture> device(0, row.drawCursor, 0);
        // Attached after construction and before the first tick, so the signal sent when capturing
        // starts is counted.
        QSignalSpy spy(&device, &QtScreenCapture::enableUserInputCapture);
        if (row.capture) {
            device.tick();
            ASSERT_EQ(device.status(), CaptureDeviceBase::Status::Capturing);
        }
        for (bool draw : row.draws) {
            device.setDrawCursor(draw);
        }
        std::vector<bool> values;
        for (const QList<QVariant>& signal : spy) {
            values.push_back(signal.at(0).toBool());
        }
        EXPECT_EQ(values, row.expected);
        spy.clear();
        device.stopCapture();
        // Stopping signals false exactly once in every row, even where sampling was off or the
        // capture never began.
        ASSERT_EQ(spy.size(), 1);
        EXPECT_FALSE(spy.at(0).at(0).toBool());
    }
}

} // namespace
