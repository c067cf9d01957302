// Window sharing on the test's Xvfb: which windows can be shared and under what name, which
// windows of the same process are composed with the shared one, and the composed pictures (own
// pixels of covered windows, pop-ups on top, scaling, the pointer only over composed windows).

#include <unistd.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "scoped_env.h"
#include "video/application_capture_x11.h"
#include "video/mouse_cursor_manager.h"
#include "video/video_data_converter.h"
#include "video/window_system_interface.h"
#include "video_test_support.h"
#include "x11_test_client.h"

namespace {

// Written into _NET_WM_PID of the test windows, which is how windows are made to belong to the
// same or to different applications although this one process creates them all.
constexpr std::uint32_t appPid = 31001;
constexpr std::uint32_t otherPid = 31002;

// Makes the capture step callable, so that a test decides when each picture is taken and can
// change windows between two of them.
class TickingCapture : public ApplicationCaptureX11 {
public:
    using ApplicationCaptureX11::ApplicationCaptureX11;
    void tick() { performCapture(); }
};

// Turns each frame the device delivers into an image. The last image stays when a tick delivers
// nothing, so the count has to be checked to know that a picture is new.
class FrameTaker {
public:
    explicit FrameTaker(CaptureDeviceBase& device)
    {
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

// Compares channel by channel, since conversion and scaling can shift a colour by a few steps.
bool near(QRgb actual, QColor expected, int tolerance = 12)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// A macro and not a function, so that a failure is reported at the line of the test that used it,
// with the place and the colour found there.
#define EXPECT_PIXEL(image, x, y, colour)                                                                    \
    EXPECT_TRUE(near((image).pixel((x), (y)), (colour)))                                                     \
        << "at (" << (x) << ", " << (y) << "): " << QColor((image).pixel((x), (y))).name().toStdString()

// Test windows, all destroyed at the end.
class Windows {
public:
    explicit Windows(X11TestClient& x)
        : _x(x)
    {
    }
    ~Windows()
    {
        // Synced after the destruction, so that the server has dealt with it before the next test
        // lists or stacks windows. The client is held by reference and must outlive this object.
        for (xcb_window_t w : _made) {
            xcb_destroy_window(_x.get(), w);
        }
        _x.sync();
    }
    // X puts a new window on top of its siblings, so the order of these calls is the stacking
    // order until something is raised. A pid of 0 leaves _NET_WM_PID unset.
    xcb_window_t make(const QRect& r, QColor colour, std::uint32_t pid, bool popup = false, bool map = true)
    {
        const xcb_window_t w = _x.createWindow(r, colour, popup);
        _made << w;
        if (pid != 0) {
            _x.setCardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, { pid });
        }
        if (map) {
            _x.map(w);
        }
        return w;
    }

private:
    X11TestClient& _x;
    QList<xcb_window_t> _made;
};

// One window and whether it may be offered for sharing. The set-up function runs after the window
// is made and, where asked for, mapped.
struct ListRow {
    const char* name;
    QRect geometry;
    std::function<void(X11TestClient&, xcb_window_t)> setUp;
    bool map;
    bool listed;
};

TEST(WindowCaptureX11, ShareableWindowsAndTheirNames)
{
    X11TestClient x;
    Windows windows(x);
    const auto none = [](X11TestClient&, xcb_window_t) {};
    const ListRow rows[] = {
        { "plain", QRect(10, 10, 100, 80), none, true, true },
        { "unmapped", QRect(10, 10, 100, 80), none, false, false },
        { "7 pixels wide", QRect(10, 10, 7, 80), none, true, false },
        { "8 pixels wide", QRect(10, 10, 8, 8), none, true, true },
        { "other desktop", QRect(10, 10, 100, 80),
            [](X11TestClient& c, xcb_window_t w) {
                c.setCardinals(c.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, { 0 });
                c.setCardinals(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, { 2 });
            },
            true, false },
        { "tooltip", QRect(10, 10, 100, 80),
            [](X11TestClient& c, xcb_window_t w) {
                c.setAtoms(w, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_TOOLTIP" });
            },
            true, false },
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.name);
        const xcb_window_t w = windows.make(row.geometry, Qt::gray, appPid, false, row.map);
        row.setUp(x, w);
        bool listed = false;
        // Looked up by its id, because the windows of the earlier rows are still there and may be
        // listed as well.
        for (const ShareableWindow& s : listApplicationWindows()) {
            listed = listed || s.window == w;
        }
        EXPECT_EQ(listed, row.listed);
    }

    // Names from the test's own applications folder for windows of this very process.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    const ScopedEnv home("XDG_DATA_HOME", data.path().toUtf8());
    // Points the system-wide folders at nothing, so that no installed desktop entry can supply a
    // name.
    const ScopedEnv dirs("XDG_DATA_DIRS", QByteArray("/nonexistent"));
    // The windows below carry this process's own pid, so the entry's Exec line has to name the
    // program that is running the test.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QFile entry(data.path() + QStringLiteral("/applications/t.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Window Test\nExec=" + program.toUtf8() + "\n");
    entry.close();
    const auto own = static_cast<std::uint32_t>(::getpid());
    const struct {
        const char* title;
        const char* expected;
    } names[] = {
        { "Report.txt", "Window Test - Report.txt" },
        { "Window Test Settings", "Window Test Settings" },
    };
    // The application's name is put before a title that lacks it; a title that already contains it
    // is left as it is.
    for (const auto& n : names) {
        const xcb_window_t w = windows.make(QRect(20, 20, 60, 60), Qt::gray, own);
        x.setBytes(w, "_NET_WM_NAME", x.atom("UTF8_STRING"), n.title);
        QString name;
        for (const ShareableWindow& s : listApplicationWindows()) {
            if (s.window == w) {
                name = s.name;
            }
        }
        EXPECT_EQ(name, QString::fromUtf8(n.expected));
    }
    // Without a title or description: the program file's name.
    entry.remove();
    const xcb_window_t untitled = windows.make(QRect(20, 20, 60, 60), Qt::gray, own);
    QString name;
    for (const ShareableWindow& s : listApplicationWindows()) {
        if (s.window == untitled) {
            name = s.name;
        }
    }
    EXPECT_EQ(name, QFileInfo(program).fileName());

    // The same window seen as a capture device: its id is the index and, in decimal, the unique
    // name.
    bool recorded = false;
    for (const VideoDeviceInfo::Data& d : applicationCaptureDevices()) {
        if (d.index == static_cast<VideoDeviceInfo::IndexT>(untitled)) {
            recorded = true;
            EXPECT_EQ(d.type, VideoDeviceInfo::Application);
            EXPECT_EQ(d.name, QFileInfo(program).fileName());
            EXPECT_EQ(d.uniqueName, QString::number(untitled));
        }
    }
    EXPECT_TRUE(recorded);
}

TEST(WindowCaptureX11, CompanionsAreThePopupsOfTheSameProcessUpToItsNextWindow)
{
    X11TestClient x;
    Windows windows(x);
    const xcb_window_t main = windows.make(QRect(100, 100, 300, 200), Qt::red, appPid);
    const xcb_window_t below = windows.make(QRect(0, 0, 50, 50), Qt::gray, appPid, true);
    // Puts the first pop-up below the main window, where it must not count as a companion although
    // its process matches.
    x.raise(main);
    const xcb_window_t popup = windows.make(QRect(350, 250, 60, 40), Qt::yellow, appPid, true);
    const xcb_window_t foreign = windows.make(QRect(120, 120, 40, 40), Qt::blue, otherPid, true);
    const xcb_window_t dock = windows.make(QRect(0, 0, 1920, 30), Qt::gray, appPid);
    x.setAtoms(dock, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_DOCK" });
    const xcb_window_t hidden = windows.make(QRect(130, 130, 40, 40), Qt::gray, appPid, true, false);
    (void)below;
    (void)foreign;
    (void)hidden;
    // Of the windows above the main one, the foreign one has another pid, the dock is excluded by
    // its type and the hidden one is not mapped. That leaves the yellow pop-up.
    EXPECT_EQ(windowsToCapture(main), (QList<WId> { main, popup }));

    // A second window of the application on top takes the pop-ups above it.
    const xcb_window_t second = windows.make(QRect(500, 100, 200, 200), Qt::green, appPid);
    const xcb_window_t secondMenu = windows.make(QRect(520, 120, 60, 40), Qt::white, appPid);
    // Made without the pop-up flag, so it is its type that makes it a companion and not a further
    // window of the application.
    x.setAtoms(secondMenu, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" });
    // Now above the second window: from bottom to top the order is main, second, its menu, pop-up.
    // The search from the main window ends at the second one, so the pop-up goes to the latter.
    x.raise(popup);
    EXPECT_EQ(windowsToCapture(main), (QList<WId> { main }));
    EXPECT_EQ(windowsToCapture(second), (QList<WId> { second, secondMenu, popup }));

    // A WM_STATE of 3 is the iconic state of the ICCCM, and 0 says there is no icon window. The
    // window itself is still returned.
    x.setCardinals(main, "WM_STATE", x.atom("WM_STATE"), { 3, 0 });
    EXPECT_EQ(windowsToCapture(main), (QList<WId> { main }));
    EXPECT_EQ(windowsToCapture(0), QList<WId>());
}

TEST(WindowCaptureX11, ComposedPicturesOfTheWindowAndItsPopups)
{
    X11TestClient x;
    Windows windows(x);
    const xcb_window_t main = windows.make(QRect(100, 100, 300, 200), Qt::red, appPid);
    TickingCapture device(main, false);
    FrameTaker frames(device);
    // The first tick prepares the composition and gives no picture.
    device.tick();
    EXPECT_EQ(frames.count, 0);
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Starting);

    // Painted after the preparing tick, so seeing green shows that the picture holds the window's
    // current contents.
    x.fill(main, QRect(10, 10, 30, 30), Qt::green);
    const xcb_window_t cover = windows.make(QRect(150, 150, 100, 100), Qt::blue, otherPid);
    // In the picture, whose origin is the window's corner at (100, 100), this pop-up starts at
    // (250, 150) and is cut off at 300 by 200. So (255, 155) is yellow and (240, 140) is still
    // red.
    const xcb_window_t popup = windows.make(QRect(350, 250, 60, 40), Qt::yellow, appPid, true);
    (void)cover;
    device.tick();
    ASSERT_EQ(frames.count, 1);
    ASSERT_EQ(frames.last.size(), QSize(300, 200));
    EXPECT_PIXEL(frames.last, 20, 20, QColor(Qt::green));
    EXPECT_PIXEL(frames.last, 100, 100, QColor(Qt::red)); // under the other process's window
    EXPECT_PIXEL(frames.last, 255, 155, QColor(Qt::yellow)); // the pop-up over the edge
    EXPECT_PIXEL(frames.last, 240, 140, QColor(Qt::red));
    EXPECT_EQ(device.windowList(), (QList<WId> { main, popup }));

    // A half-transparent pop-up lets the window below show through.
    x.setCardinals(popup, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, { 0x7FFFFFFFu });
    device.tick();
    EXPECT_PIXEL(frames.last, 255, 155, QColor(255, 128, 0));
    x.removeProperty(popup, "_NET_WM_WINDOW_OPACITY");

    // Bigger than the frame bound: scaled down with its aspect ratio.
    device.setMaxFrameSize(QSize(150, 100));
    const int unscaled = frames.count;
    device.tick();
    ASSERT_EQ(frames.count, unscaled + 1);
    ASSERT_EQ(frames.last.size(), QSize(150, 100));
    // Everything is halved: the green square from 10 to 39 now covers about 5 to 19, and (50, 50)
    // shows what was at (100, 100).
    EXPECT_PIXEL(frames.last, 12, 12, QColor(Qt::green));
    EXPECT_PIXEL(frames.last, 50, 50, QColor(Qt::red));
    device.setMaxFrameSize(QSize(1920, 1080));

    // Iconic: the last picture again (the scaled one), although the bound is back.
    x.setCardinals(main, "WM_STATE", x.atom("WM_STATE"), { 3, 0 });
    const int before = frames.count;
    device.tick();
    EXPECT_EQ(frames.count, before + 1);
    EXPECT_EQ(frames.last.size(), QSize(150, 100));
    EXPECT_PIXEL(frames.last, 12, 12, QColor(Qt::green));
    // Back to the normal state, 1, so that the next tick takes a new picture.
    x.setCardinals(main, "WM_STATE", x.atom("WM_STATE"), { 1, 0 });

    // Odd sizes are grabbed one pixel smaller.
    x.move(main, QRect(100, 100, 301, 201));
    device.tick();
    EXPECT_EQ(frames.last.size(), QSize(300, 200));

    // Emptied so that the single record expected below comes from the tick after the unmapping.
    LogCapture::instance().clear();
    x.unmap(main);
    device.tick();
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Stopped);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("application window that was captured is not visible anymore")
                  .size(),
        1u);
}

TEST(WindowCaptureX11, AFramedClientIsSharedWithItsFrame)
{
    X11TestClient x;
    Windows windows(x);
    // The frame carries no pid, as a window manager's would not carry the application's; only the
    // client inside it names the process.
    const xcb_window_t frame = windows.make(QRect(100, 100, 320, 230), Qt::blue, 0);
    const xcb_window_t client = x.createChild(frame, QRect(10, 20, 300, 200), Qt::red);
    x.setCardinals(client, "WM_STATE", x.atom("WM_STATE"), { 1, 0 });
    x.setCardinals(client, "_NET_WM_PID", XCB_ATOM_CARDINAL, { appPid });
    // Left, right, top and bottom: 300 + 10 + 10 is the frame's width of 320, and 200 + 20 + 10
    // its height of 230.
    x.setCardinals(client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, { 10, 10, 20, 10 });
    x.map(client);
    // The client itself has to be in the stacking order, although it is a child of the frame and
    // not of the root.
    EXPECT_GE(WindowSystemInterface::instance()->stackingOrder().indexOf(WId(client)), 0);
    TickingCapture device(client, false);
    FrameTaker frames(device);
    device.tick();
    device.tick();
    ASSERT_EQ(frames.count, 1);
    ASSERT_EQ(frames.last.size(), QSize(320, 230));
    // The client covers (10, 20) to (309, 219) of the picture, so the first and last points lie in
    // the frame's border and the middle one in the client.
    EXPECT_PIXEL(frames.last, 5, 5, QColor(Qt::blue));
    EXPECT_PIXEL(frames.last, 50, 50, QColor(Qt::red));
    EXPECT_PIXEL(frames.last, 315, 225, QColor(Qt::blue));
}

TEST(WindowCaptureX11, AClosedWindowStopsTheCapture)
{
    X11TestClient x;
    // Made without the Windows helper, which would destroy it a second time at the end.
    const xcb_window_t main = x.createWindow(QRect(100, 100, 64, 64), Qt::red);
    x.map(main);
    TickingCapture device(main, false);
    // The capture has to be under way while the window exists; the tick after the destruction then
    // finds it gone.
    device.tick();
    x.destroy(main);
    LogCapture::instance().clear();
    device.tick();
    EXPECT_EQ(device.status(), CaptureDeviceBase::Status::Stopped);
    const auto records
        = LogCapture::instance().withMessage("application window that was captured was closed");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("windowHandle"), std::to_string(main));
}

// Gives the window an 8 by 8 cursor of one colour, so that a painted pointer is easy to find in a
// picture.
void setSolidCursor(X11TestClient& x, xcb_window_t window, QColor colour)
{
    xcb_connection_t* c = x.get();
    const xcb_pixmap_t bits = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, bits, window, 8, 8);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t one = 1;
    xcb_create_gc(c, gc, bits, XCB_GC_FOREGROUND, &one);
    const xcb_rectangle_t all { 0, 0, 8, 8 };
    xcb_poly_fill_rectangle(c, bits, gc, 1, &all);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // X colours have 16 bits a channel; 257 maps 0 to 255 onto the full range, as 255 * 257 is
    // 65535.
    const auto level = [](int v) { return static_cast<std::uint16_t>(v * 257); };
    // The filled bitmap is both shape and mask, so all 64 pixels are opaque and take the
    // foreground colour. The hot spot is the top left corner, so the cursor extends right and down
    // from the pointer.
    xcb_create_cursor(c, cursor, bits, bits, level(colour.red()), level(colour.green()), level(colour.blue()),
        0, 0, 0, 0, 0);
    xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &cursor);
    // The server keeps a cursor as long as a window uses it, so the ids can be given up at once.
    xcb_free_cursor(c, cursor);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, bits);
    x.sync();
}

TEST(WindowCaptureX11, ThePointerIsPaintedOnlyOverComposedWindows)
{
    X11TestClient x;
    Windows windows(x);
    const xcb_window_t main = windows.make(QRect(100, 100, 300, 200), Qt::red, appPid);
    const xcb_window_t cover = windows.make(QRect(300, 100, 100, 100), Qt::blue, otherPid);
    setSolidCursor(x, main, Qt::magenta);
    // Both windows have the same cursor, so its absence over the covering one is due to the window
    // under the pointer and not to the cursor's look.
    setSolidCursor(x, cover, Qt::magenta);
    TickingCapture device(main, true);
    FrameTaker frames(device);
    device.tick();
    x.movePointer(150, 150);
    device.tick();
    ASSERT_EQ(frames.count, 1);
    // The pointer at (150, 150) is (50, 50) in the picture, and the cursor covers 50 to 57 both
    // ways.
    EXPECT_PIXEL(frames.last, 52, 52, QColor(Qt::magenta));
    // Over the other process's window, inside the shared window's bounds: no pointer.
    x.movePointer(350, 150);
    device.tick();
    EXPECT_PIXEL(frames.last, 252, 52, QColor(Qt::red));
    // Where the pointer was in the earlier picture the window's own red is back: nothing of it is
    // left behind.
    EXPECT_PIXEL(frames.last, 52, 52, QColor(Qt::red));
}

} // namespace
