// X11: the raise goes through the window manager's restack request (_NET_RESTACK_WINDOW), so the
// window jumps above the others without being kept on top. Nothing is sent when no window
// manager announces the request; Qt's own raise then does the restacking.
#include "quintel_window.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "base/x11_wrapper.h"

namespace {

Display* x11Display()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

bool windowManagerSupports(Display* display, Atom feature)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", x11::False);
    Atom type = x11::None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, x11::False, XA_ATOM,
            &type, &format, &count, &remaining, &data)
            != x11::Success
        || data == nullptr) {
        return false;
    }
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == feature;
        }
    }
    XFree(data);
    return found;
}

} // namespace

void QuintelWindow::restackAboveOthers()
{
    Display* display = x11Display();
    if (display == nullptr) {
        return;
    }
    const Atom restack = XInternAtom(display, "_NET_RESTACK_WINDOW", x11::False);
    if (!windowManagerSupports(display, restack)) {
        return;
    }
    constexpr long sourcePager = 2;
    constexpr long stackAbove = 0;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(winId());
    event.xclient.message_type = restack;
    event.xclient.format = 32;
    event.xclient.data.l[0] = sourcePager;
    event.xclient.data.l[1] = 0; // no sibling: above every other window
    event.xclient.data.l[2] = stackAbove;
    XSendEvent(display, DefaultRootWindow(display), x11::False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}
