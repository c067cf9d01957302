#pragma once

// Tests under a private Xvfb (xvfb_server.h): the test's own X connection for XTest input, shape
// queries, stacking order, window properties and root screenshots.

#include <functional>

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace x11test {

// The main of a test under X11: starts a private Xvfb, points Qt's xcb platform at it, runs
// `beforeApplication` (for anything that must exist before Qt reads the server), then the tests
// inside a QApplication, then `afterTests` while the server still runs. The server stops last.
int runTestsUnderXvfb(int argc, char** argv, const std::function<void()>& beforeApplication = {},
    const std::function<void()>& afterTests = {});

// A request that a client sent to the window manager: a client message to the root window, e.g.
// "WM_CHANGE_STATE" (data[0] 3: iconify) or "_NET_WM_STATE" (data[0] 1 add, 0 remove; atoms follow).
struct WindowManagerRequest {
    unsigned long window = 0; // the window the request is about
    QString type;
    QList<long> data;
    QStringList atomNames; // data[1] and data[2] as atom names, where they are atoms
};

// The test's own connection to the server (not Qt's).
class XClient {
public:
    XClient();
    ~XClient();

    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();
    void click(int x, int y);
    // Presses and releases the key of `keysym` (an X keysym, e.g. 0x79 for "y") with the modifier
    // keys of `modifierKeysyms` held (e.g. 0xffe3 for Control_L), as a keyboard does; the events go
    // to the window with the input focus.
    void keyClick(unsigned long keysym, const QList<unsigned long>& modifierKeysyms = {});
    void sync();

    // A plain window below ours that records the button presses it receives.
    unsigned long createWindowBelow(const QRect& geometry, QColor background);
    // Button presses received by windows of this connection since the last call.
    QList<unsigned long> takeButtonPresses();
    // Gives the keyboard focus to a window (of any connection) and raises it; the window manager's
    // part when the user clicks another window.
    void focusAndRaise(unsigned long window);
    // The window holding the keyboard focus.
    unsigned long inputFocus();

    // Records, from now on, the requests clients send to the window manager. Under Xvfb there is
    // none to carry them out: the requests themselves are what a test can see.
    void watchWindowManagerRequests();
    // The requests recorded since the last call.
    QList<WindowManagerRequest> takeWindowManagerRequests();

    QList<QRect> boundingShape(unsigned long window);
    QList<QRect> inputShape(unsigned long window);
    // Top-level windows in stacking order, bottom first; with viewableOnly, only the mapped ones
    // (a hidden window keeps its place in the stack).
    QList<unsigned long> stackingOrder(bool viewableOnly = false);
    QList<QString> atomListProperty(unsigned long window, const char* name);
    QColor rootPixel(int x, int y);
    // What the screen shows in `area` (root coordinates, clipped to the root window); a null
    // image when it cannot be read.
    QImage rootImage(const QRect& area);
    // A window's rectangle in root coordinates; empty when the window is gone.
    QRect windowGeometry(unsigned long window);

    void* display() const { return _display; }

private:
    QList<QRect> shape(unsigned long window, int kind);
    // Reads the pending events into the lists below.
    void readEvents();

    void* _display = nullptr;
    QList<unsigned long> _presses;
    QList<WindowManagerRequest> _requests;
};

} // namespace x11test
