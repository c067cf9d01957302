#pragma once

// Tests under a private Xvfb (xvfb_server.h): the test's own X connection for XTest input, shape
// queries, stacking order, window properties and root screenshots.

#include <functional>

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

namespace x11test {

// The main of a test under X11: starts a private Xvfb, points Qt's xcb platform at it, runs
// `beforeApplication` (for anything that must exist before Qt reads the server), then the tests
// inside a QApplication, then `afterTests` while the server still runs. The server stops last.
int runTestsUnderXvfb(int argc, char** argv, const std::function<void()>& beforeApplication = {},
    const std::function<void()>& afterTests = {});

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
    void sync();

    // A plain window below ours that records the button presses it receives.
    unsigned long createWindowBelow(const QRect& geometry, QColor background);
    // Button presses received by windows of this connection since the last call.
    QList<unsigned long> takeButtonPresses();

    QList<QRect> boundingShape(unsigned long window);
    QList<QRect> inputShape(unsigned long window);
    // Top-level windows in stacking order, bottom first.
    QList<unsigned long> stackingOrder();
    QList<QString> atomListProperty(unsigned long window, const char* name);
    QColor rootPixel(int x, int y);

    void* display() const { return _display; }

private:
    QList<QRect> shape(unsigned long window, int kind);

    void* _display = nullptr;
    QList<unsigned long> _presses;
};

} // namespace x11test
