#include "appservices/system_utilities_x11.h"

#include <algorithm>
#include <vector>

#include "base/x11_wrapper.h"
#include "core/x11_connect_lock.h"

namespace appservices::xwindow {
namespace {

// Xlib reports errors through one process-wide handler whose default ends the process. While a
// raise runs, errors on its own display are counted instead; others go to the previous handler.
Display* trappedDisplay = nullptr;
int trappedErrors = 0;
XErrorHandler previousHandler = nullptr;

int trapError(Display* display, XErrorEvent* event)
{
    if (display == trappedDisplay) {
        ++trappedErrors;
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display)
    {
        trappedDisplay = display;
        trappedErrors = 0;
        previousHandler = XSetErrorHandler(trapError);
    }
    ~ErrorTrap()
    {
        XSetErrorHandler(previousHandler);
        trappedDisplay = nullptr;
        previousHandler = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed(Display* display) const
    {
        XSync(display, x11::False);
        return trappedErrors > 0;
    }
};

struct DisplayCloser {
    Display* display;
    ~DisplayCloser() { XCloseDisplay(display); }
};

constexpr unsigned long iconicState = 3; // ICCCM WM_STATE IconicState
constexpr long sourceUserAction = 2; // _NET_ACTIVE_WINDOW source indication: the user asked

// The 32-bit items of a window property of the given type (Xlib hands them over as longs);
// empty when the property is missing, of another type or format.
std::vector<unsigned long> property32(Display* display, Window window, Atom name, Atom type, long maxItems)
{
    Atom actualType = x11::None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, maxItems, x11::False, type, &actualType,
        &format, &count, &remaining, &data);
    std::vector<unsigned long> items;
    if (status == x11::Success && data && format == 32 && actualType == type) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

bool isIconic(Display* display, Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", x11::False);
    const auto state = property32(display, window, wmState, wmState, 2);
    return !state.empty() && state.front() == iconicState;
}

// Whether a window manager announces _NET_ACTIVE_WINDOW in _NET_SUPPORTED on the root.
bool managerSupportsActiveWindow(Display* display, Window root, Atom activeWindow)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", x11::False);
    const auto atoms = property32(display, root, supported, XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), activeWindow) != atoms.end();
}

} // namespace

bool raiseWindow(unsigned long windowId)
{
    Display* display = nullptr;
    {
        const auto opening = x11connect::lock();
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        return false;
    }
    const DisplayCloser closer { display };
    const ErrorTrap trap(display);
    const Window window = windowId;

    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.failed(display)) {
        return false;
    }
    if (isIconic(display, window)) {
        XMapWindow(display, window);
        if (trap.failed(display)) {
            return false;
        }
    }
    const Window root = attributes.root;
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", x11::False);
    if (managerSupportsActiveWindow(display, root, activeWindow)) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = sourceUserAction;
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        XSendEvent(display, root, x11::False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    return !trap.failed(display);
}

} // namespace appservices::xwindow
