// SystemUtilities on the xcb platform under an Xvfb of the test's own, without a window manager:
// raising windows and the graphics class from a real (Mesa) renderer.

#include <cstdio>
#include <memory>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include "appservices/system_utilities.h"
#include "xvfb_server.h"

#include "base/x11_wrapper.h"

namespace {

// The test's own X connection, to make windows and to look at the server's state.
class XDisplay {
public:
    // A null name makes Xlib read DISPLAY, which main sets to the Xvfb's display before any test
    // runs. A failed open leaves _display null: the destructor copes with that, while the other
    // members need an open connection.
    XDisplay()
        : _display(XOpenDisplay(nullptr))
    {
    }
    ~XDisplay()
    {
        if (_display) {
            XCloseDisplay(_display);
        }
    }
    // The destructor closes the connection, so a copy would close the same one a second time.
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    Display* get() const { return _display; }
    Window root() const { return DefaultRootWindow(_display); }

    Window createWindow()
    {
        // The window starts unmapped, as a child of the root. All windows made here share one
        // position and size, so two of them overlap completely.
        const Window window = XCreateSimpleWindow(_display, root(), 10, 10, 100, 80, 0, 0, 0);
        // Xlib buffers requests. The sync has the server carry out the creation before another
        // connection names this window.
        XSync(_display, x11::False);
        return window;
    }

    void map(Window window)
    {
        XMapWindow(_display, window);
        XSync(_display, x11::False);
    }

    // Position in the root's stacking order, bottom first; -1 when not a child of the root.
    int stackingIndex(Window window)
    {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XSync(_display, x11::False);
        if (XQueryTree(_display, root(), &rootReturn, &parent, &children, &count) == 0) {
            return -1;
        }
        int index = -1;
        // XQueryTree lists children bottom first. With lower made before upper, the list holds
        // lower, then upper; after lower is raised the order is reversed. Other clients' windows
        // count too, so compare two indexes and don't expect fixed values.
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == window) {
                index = static_cast<int>(i);
            }
        }
        if (children) {
            XFree(children);
        }
        return index;
    }

    bool isViewable(Window window)
    {
        XWindowAttributes attributes;
        XSync(_display, x11::False);
        // The attributes are filled only when the call succeeds, so the order of the two
        // conditions matters. A window that no longer exists counts as not viewable.
        return XGetWindowAttributes(_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Marks an unmapped window as iconic, as a window manager does when it minimises it.
    void setIconic(Window window)
    {
        const Atom wmState = XInternAtom(_display, "WM_STATE", x11::False);
        // Xlib takes format 32 data as an array of long, even where long has 64 bits. An array of
        // int would be read with the wrong stride.
        const long state[2] = { 3, 0 }; // IconicState, no icon window
        XChangeProperty(_display, window, wmState, wmState, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(state), 2);
        XSync(_display, x11::False);
    }

private:
    Display* _display;
};

} // namespace

TEST(SystemUtilitiesX11, RaisesAWindowAboveAnother)
{
    XDisplay x;
    ASSERT_NE(x.get(), nullptr);
    const Window lower = x.createWindow();
    const Window upper = x.createWindow();
    x.map(lower);
    x.map(upper);
    // The starting order has to be proven first; if lower were already on top, the last check
    // would pass without any raising.
    ASSERT_LT(x.stackingIndex(lower), x.stackingIndex(upper));

    EXPECT_TRUE(SystemUtilities::instance()->raiseWindow(lower));
    EXPECT_GT(x.stackingIndex(lower), x.stackingIndex(upper));
}

TEST(SystemUtilitiesX11, RaisesOnlyTheWindowOfAWindowDevice)
{
    XDisplay x;
    const Window lower = x.createWindow();
    const Window upper = x.createWindow();
    x.map(lower);
    x.map(upper);
    struct Row {
        const char* name;
        VideoDeviceInfo::Type type;
        bool raised;
    };
    // The rows share one window number and differ in type, so the type alone decides. The row that
    // raises must stay last: it reverses the order which the assertion at the head of the loop
    // needs.
    const Row rows[] = {
        { "camera with the window's number", VideoDeviceInfo::Camera, false },
        { "screen with the window's number", VideoDeviceInfo::Screen, false },
        { "window", VideoDeviceInfo::Application, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_LT(x.stackingIndex(lower), x.stackingIndex(upper));
        VideoDeviceInfo::Data data;
        data.type = row.type;
        data.index = static_cast<VideoDeviceInfo::IndexT>(lower);
        data.uniqueName = QString::number(lower);
        VideoDeviceInfo device(data);
        EXPECT_EQ(SystemUtilities::instance()->raiseDeviceWindow(&device), row.raised);
        // Checks both directions: for the camera and screen rows lower must still be below upper,
        // for the window row it must be above.
        EXPECT_EQ(x.stackingIndex(lower) > x.stackingIndex(upper), row.raised) << "touched only when raised";
    }
    EXPECT_FALSE(SystemUtilities::instance()->raiseDeviceWindow(nullptr));
}

TEST(SystemUtilitiesX11, MapsAnIconicWindow)
{
    XDisplay x;
    const Window window = x.createWindow();
    x.setIconic(window);
    // The window was never mapped, so raiseWindow has to map it as well as raise it for the last
    // check to hold.
    ASSERT_FALSE(x.isViewable(window));

    EXPECT_TRUE(SystemUtilities::instance()->raiseWindow(window));
    EXPECT_TRUE(x.isViewable(window));
}

TEST(SystemUtilitiesX11, BadWindowAnswersFalseAndTheProcessLivesOn)
{
    XDisplay x;
    const Window gone = x.createWindow();
    // The destruction is synced, so the id is already dead when raiseWindow uses it. Xlib's
    // default error handler would end the process on the resulting error; reaching the later lines
    // shows that this didn't happen.
    XDestroyWindow(x.get(), gone);
    XSync(x.get(), x11::False);
    EXPECT_FALSE(SystemUtilities::instance()->raiseWindow(gone));
    EXPECT_FALSE(SystemUtilities::instance()->raiseWindow(0));

    // Still working afterwards.
    const Window window = x.createWindow();
    x.map(window);
    EXPECT_TRUE(SystemUtilities::instance()->raiseWindow(window));
}

TEST(SystemUtilitiesX11, AsksAWindowManagerThatSupportsActiveWindow)
{
    // The test plays the window manager: it takes the root's redirection and announces
    // _NET_ACTIVE_WINDOW, then looks at what arrives.
    XDisplay x;
    // Deliberately left unmapped, so that a direct map by raiseWindow would show at the end.
    const Window window = x.createWindow();
    const Atom supported = XInternAtom(x.get(), "_NET_SUPPORTED", x11::False);
    const Atom activeWindow = XInternAtom(x.get(), "_NET_ACTIVE_WINDOW", x11::False);
    // The server grants this redirection to one client at a time, so the call depends on no window
    // manager running. From here on, other clients' requests to map children of the root come to
    // this connection as events and are not carried out.
    XSelectInput(x.get(), x.root(), SubstructureRedirectMask | SubstructureNotifyMask);
    XChangeProperty(x.get(), x.root(), supported, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&activeWindow), 1);
    XSync(x.get(), x11::False);

    EXPECT_TRUE(SystemUtilities::instance()->raiseWindow(window));
    // The round trip brings events the server has already sent into the local queue, where
    // XCheckTypedEvent looks without waiting.
    XSync(x.get(), x11::False);
    XEvent event {};
    const bool received = XCheckTypedEvent(x.get(), ClientMessage, &event) != 0;

    // Undone before the assertions, because a failing ASSERT leaves the test at once and the
    // root's property would outlive this connection and mislead later tests.
    XDeleteProperty(x.get(), x.root(), supported);
    XSelectInput(x.get(), x.root(), NoEventMask);
    XSync(x.get(), x11::False);

    ASSERT_TRUE(received);
    EXPECT_EQ(event.xclient.message_type, activeWindow);
    EXPECT_EQ(event.xclient.window, window);
    EXPECT_EQ(event.xclient.format, 32);
    EXPECT_EQ(event.xclient.data.l[0], 2); // the user asked
    // The manager decides: the window itself was neither mapped nor raised by us.
    EXPECT_FALSE(x.isViewable(window));
}

TEST(SystemUtilitiesX11, GraphicsClassFollowsTheRendererAndLeavesNoContextCurrent)
{
    QString renderer;
    {
        QOpenGLContext context;
        ASSERT_TRUE(context.create());
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        ASSERT_TRUE(context.makeCurrent(&surface));
        // Reading the string needs a current context, and the QString keeps a copy that outlives
        // it.
        renderer
            = QString::fromLatin1(reinterpret_cast<const char*>(context.functions()->glGetString(0x1F01)));
        context.doneCurrent();
    }
    ASSERT_FALSE(renderer.isEmpty());
    // Without this starting condition the last check could not tell whether
    // isHighPerformanceGraphics left a context current.
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);

    // The expected value is worked out from the renderer just read, so the test holds with
    // whichever driver is installed.
    EXPECT_EQ(SystemUtilities::instance()->isHighPerformanceGraphics(),
        SystemUtilities::isHighPerformanceRenderer(renderer))
        << renderer.toStdString();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    // Both variables must be set before QGuiApplication is constructed, since that is when Qt
    // picks its platform plugin and connects to the display.
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        // The application ends with this block, while the X server it is connected to is still
        // running.
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
