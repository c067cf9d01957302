/*
 * Drives an X server from a test over an Xlib connection separate from Qt's. runTestsUnderXvfb
 * prepares the process (server, environment, QApplication, tests), and an XClient opened after
 * that finds the server through DISPLAY. Input goes out as XTest events followed by a sync, so the
 * server has handled it when the call returns. Geometry, shapes and pixels are asked for directly,
 * while button presses and window manager requests gather in two lists that readEvents fills and
 * the take methods empty.
 */
#include "x11_test_support.h"

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>

#include <stdexcept>

#include "base/x11_wrapper.h"
#include "xvfb_server.h"

namespace x11test {

namespace {

// The header holds the connection as void*, which keeps Xlib's types and macros out of the files
// that include it.
Display* dpy(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

// GoogleTest takes its own flags out of argv before QApplication reads the rest. A server that
// does not start gives 1 without running a test.
int runTestsUnderXvfb(int argc, char** argv, const std::function<void()>& beforeApplication,
    const std::function<void()>& afterTests)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Declared outside the application's block, so its destructor, which ends the server, runs
    // after QApplication is gone and afterTests has returned.
    XvfbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    // Must come before QApplication, which picks its platform plugin and display from the
    // environment when it is constructed.
    server.useForQt();
    if (beforeApplication) {
        beforeApplication();
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (afterTests) {
        afterTests();
    }
    return result;
}

XClient::XClient()
    : _display(XOpenDisplay(nullptr))
{
    // Throwing here means the destructor never runs, so XCloseDisplay is not reached with a null
    // display.
    if (_display == nullptr) {
        throw std::runtime_error("cannot open the test's X connection");
    }
}

XClient::~XClient()
{
    XCloseDisplay(dpy(_display));
}

void XClient::movePointer(int x, int y)
{
    // Coordinates are absolute on screen 0; the last 0 is the delay, so the move happens at once.
    XTestFakeMotionEvent(dpy(_display), 0, x, y, 0);
    sync();
}

// Button 1 stays down until releaseButton, so a drag is pressButton, movePointer, releaseButton.
void XClient::pressButton()
{
    XTestFakeButtonEvent(dpy(_display), 1, x11::True, 0);
    sync();
}

void XClient::releaseButton()
{
    XTestFakeButtonEvent(dpy(_display), 1, x11::False, 0);
    sync();
}

void XClient::click(int x, int y)
{
    movePointer(x, y);
    pressButton();
    releaseButton();
}

// XTest sends keycodes, not characters, so a keysym does not bring its own Shift: a capital letter
// needs Shift among the modifiers. For 0x79 with 0xffe3 the server sees Control down, y down, y
// up, Control up.
void XClient::keyClick(unsigned long keysym, const QList<unsigned long>& modifierKeysyms)
{
    Display* d = dpy(_display);
    QList<KeyCode> modifiers;
    for (const unsigned long modifier : modifierKeysyms) {
        modifiers.append(XKeysymToKeycode(d, static_cast<KeySym>(modifier)));
    }
    const KeyCode key = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
    for (const KeyCode modifier : modifiers) {
        XTestFakeKeyEvent(d, modifier, x11::True, 0);
    }
    XTestFakeKeyEvent(d, key, x11::True, 0);
    XTestFakeKeyEvent(d, key, x11::False, 0);
    // Released in reverse order, the last modifier pressed coming up first; one left down would
    // alter all later input on this server.
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it) {
        XTestFakeKeyEvent(d, *it, x11::False, 0);
    }
    sync();
}

void XClient::sync()
{
    // Sends the buffered requests and waits until the server has processed them. False keeps the
    // events that arrived meanwhile in the queue, where readEvents finds them.
    XSync(dpy(_display), x11::False);
}

unsigned long XClient::createWindowBelow(const QRect& geometry, QColor background)
{
    Display* d = dpy(_display);
    // Drops the alpha byte, leaving 0xRRGGBB: QColor(255, 128, 0) is 0xFFFF8000 and becomes
    // 0xFF8000.
    const unsigned long pixel = background.rgb() & 0xFFFFFFu;
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), geometry.x(), geometry.y(),
        static_cast<unsigned>(geometry.width()), static_cast<unsigned>(geometry.height()), 0, 0, pixel);
    XSetWindowAttributes attributes {};
    // Set before the window is mapped, so that a window manager would neither move nor frame it.
    attributes.override_redirect = x11::True;
    XChangeWindowAttributes(d, window, CWOverrideRedirect, &attributes);
    // Selected before mapping, so no press on the visible window goes unrecorded. The window lives
    // until this connection closes.
    XSelectInput(d, window, ButtonPressMask);
    XMapWindow(d, window);
    XLowerWindow(d, window);
    sync();
    return window;
}

void XClient::readEvents()
{
    Display* d = dpy(_display);
    // Brings in the events that earlier requests caused, so a click made just before a take call
    // is already in the queue.
    sync();
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == x11::ButtonPress) {
            // The event names the window that received the press, so a test with several windows
            // can tell which was hit. Events of other types are dropped.
            _presses.append(event.xbutton.window);
        } else if (event.type == ClientMessage && event.xclient.format == 32) {
            WindowManagerRequest request;
            request.window = event.xclient.window;
            char* typeName = XGetAtomName(d, event.xclient.message_type);
            request.type = QString::fromLatin1(typeName != nullptr ? typeName : "");
            if (typeName != nullptr) {
                XFree(typeName);
            }
            // A format 32 message carries five longs; all are kept, including unused ones that are
            // 0.
            for (int i = 0; i < 5; ++i) {
                request.data.append(event.xclient.data.l[i]);
            }
            if (request.type == QLatin1String("_NET_WM_STATE")) {
                // Only this type is known to hold atoms in data[1] and data[2]; elsewhere they may
                // be plain numbers. A request for one state has 0 in data[2] and gives one name,
                // so atomNames can be shorter than two.
                for (int i = 1; i < 3; ++i) {
                    const auto atom = static_cast<Atom>(event.xclient.data.l[i]);
                    if (atom == 0) {
                        continue;
                    }
                    char* atomName = XGetAtomName(d, atom);
                    if (atomName != nullptr) {
                        request.atomNames.append(QString::fromLatin1(atomName));
                        XFree(atomName);
                    }
                }
            }
            _requests.append(request);
        }
    }
}

QList<unsigned long> XClient::takeButtonPresses()
{
    // This also collects window manager requests, which wait in their own list for
    // takeWindowManagerRequests.
    readEvents();
    QList<unsigned long> taken;
    taken.swap(_presses);
    return taken;
}

// The window must be viewable, or the server refuses the focus with BadMatch. If it is later
// unmapped, the focus falls back to PointerRoot.
void XClient::focusAndRaise(unsigned long window)
{
    Display* d = dpy(_display);
    XRaiseWindow(d, window);
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    sync();
}

// Can also give 0 (no focus) or 1 (PointerRoot), which are not window ids.
unsigned long XClient::inputFocus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy(_display), &focus, &revert);
    return focus;
}

void XClient::watchWindowManagerRequests()
{
    // Clients send them to the root with the structure and substructure-redirect masks; the
    // redirect belongs to a window manager, the structure mask may be selected by anyone.
    Display* d = dpy(_display);
    // This replaces the event mask this connection had on the root; masks of other connections are
    // untouched. After the sync the selection is in force.
    XSelectInput(d, DefaultRootWindow(d), StructureNotifyMask);
    sync();
}

QList<WindowManagerRequest> XClient::takeWindowManagerRequests()
{
    readEvents();
    QList<WindowManagerRequest> taken;
    taken.swap(_requests);
    return taken;
}

// Rectangles are relative to the window's own origin, not the root. An empty input shape gives an
// empty list: clicks pass through such a window.
QList<QRect> XClient::shape(unsigned long window, int kind)
{
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(dpy(_display), window, kind, &count, &ordering);
    QList<QRect> result;
    for (int i = 0; i < count; ++i) {
        result.append(QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height));
    }
    if (rectangles != nullptr) {
        XFree(rectangles);
    }
    return result;
}

QList<QRect> XClient::boundingShape(unsigned long window)
{
    return shape(window, ShapeBounding);
}

QList<QRect> XClient::inputShape(unsigned long window)
{
    return shape(window, ShapeInput);
}

QList<unsigned long> XClient::stackingOrder(bool viewableOnly)
{
    Display* d = dpy(_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    QList<unsigned long> order;
    // XQueryTree lists the root's direct children bottom first, which is the order returned.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Attributes are asked for only with viewableOnly; a child whose attributes cannot be
            // read is left out too.
            if (viewableOnly
                && (XGetWindowAttributes(d, children[i], &attributes) == 0
                    || attributes.map_state != IsViewable))
                continue;
            order.append(children[i]);
        }
        XFree(children);
    }
    return order;
}

QList<QString> XClient::atomListProperty(unsigned long window, const char* name)
{
    Display* d = dpy(_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QList<QString> names;
    // Reads at most 1024 atoms and leaves the property in place. A missing property, or one that
    // is not of type ATOM, has a count of 0 and gives an empty list.
    if (XGetWindowProperty(d, window, XInternAtom(d, name, x11::False), 0, 1024, x11::False, XA_ATOM, &type,
            &format, &count, &remaining, &data)
            == x11::Success
        && data != nullptr) {
        // Xlib hands out format 32 data as an array of longs, also where a long has 64 bits, so
        // Atom is the right element type.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* atomName = XGetAtomName(d, atoms[i]);
            names.append(QString::fromLatin1(atomName));
            XFree(atomName);
        }
        XFree(data);
    }
    return names;
}

// The point must lie on the root window, since XGetImage refuses an area outside it; rootImage
// clips for that reason.
QColor XClient::rootPixel(int x, int y)
{
    Display* d = dpy(_display);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return QColor();
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return QColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
        static_cast<int>(pixel & 0xFF));
}

QImage XClient::rootImage(const QRect& area)
{
    Display* d = dpy(_display);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(d, root, &attributes) == 0) {
        return QImage();
    }
    // With an 800x600 root, a 200x200 area at (700, 500) is cut to 100x100. The result has the
    // clipped size, and its pixel (0, 0) is the clipped corner.
    const QRect clipped = area.intersected(QRect(0, 0, attributes.width, attributes.height));
    if (clipped.isEmpty()) {
        return QImage();
    }
    XImage* image = XGetImage(d, root, clipped.x(), clipped.y(), static_cast<unsigned>(clipped.width()),
        static_cast<unsigned>(clipped.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return QImage();
    }
    QImage result(clipped.size(), QImage::Format_RGB32);
    for (int y = 0; y < clipped.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < clipped.width(); ++x) {
            // The shifts rely on a 24-bit 0xRRGGBB visual, which XvfbServer asks for with its x24
            // screens: 0xFF8000 gives 255, 128, 0.
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF));
        }
    }
    XDestroyImage(image);
    return result;
}

QRect XClient::windowGeometry(unsigned long window)
{
    Display* d = dpy(_display);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(d, window, &attributes) == 0) {
        return QRect();
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, so the window's origin is translated
    // to the root instead; this holds for nested windows too.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

} // namespace x11test
