// Against a stand-in window manager: it announces _NET_WM_MOVERESIZE and _NET_RESTACK_WINDOW in
// _NET_SUPPORTED before Qt starts, reads the client messages sent to the root window, and on a
// move request grabs the pointer and moves the window until the button goes up, as a real one
// does (the client never sees that release). Qt's xcb platform sends a cancel request
// (_NET_WM_MOVERESIZE, action 11) when it sees that release itself; like a real window manager the
// stand-in ends a move it runs for that window on it and never takes it for a new move.

#include <QApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "base/x11_wrapper.h"
#include "quintel_frameless_window.h"
#include "x11_test_support.h"

namespace {

using x11test::XClient;

class FakeWindowManager {
public:
    FakeWindowManager()
        : _display(XOpenDisplay(nullptr))
    {
        if (_display == nullptr || pipe(_stop) != 0) {
            throw std::runtime_error("fake window manager: cannot start");
        }
        _moveResize = XInternAtom(_display, "_NET_WM_MOVERESIZE", x11::False);
        _restack = XInternAtom(_display, "_NET_RESTACK_WINDOW", x11::False);
        const Atom supported[] = { _moveResize, _restack };
        const Window root = DefaultRootWindow(_display);
        XChangeProperty(_display, root, XInternAtom(_display, "_NET_SUPPORTED", x11::False), XA_ATOM, 32,
            PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
        XSelectInput(_display, root, SubstructureNotifyMask);
        XSync(_display, x11::False);
        _thread = std::thread([this] { run(); });
    }

    ~FakeWindowManager()
    {
        const char byte = 0;
        (void)!write(_stop[1], &byte, 1);
        _thread.join();
        close(_stop[0]);
        close(_stop[1]);
        XCloseDisplay(_display);
    }

    // Move requests (_NET_WM_MOVERESIZE_MOVE); cancels are not counted.
    std::atomic<int> moveResizeRequests { 0 };
    std::atomic<int> restackRequests { 0 };
    std::atomic<bool> grabbing { false };

    // Whether a restack request for `window` came in. Requests of one client arrive in the order it
    // sent them, so once its last one is here, every earlier one has been counted.
    bool restackRequested(WId window) const
    {
        const std::lock_guard<std::mutex> lock(_restackedMutex);
        return std::find(_restacked.begin(), _restacked.end(), window) != _restacked.end();
    }

private:
    static constexpr long moveAction = 8; // _NET_WM_MOVERESIZE_MOVE
    static constexpr long cancelAction = 11; // _NET_WM_MOVERESIZE_CANCEL

    void run()
    {
        pollfd fds[2] = { { ConnectionNumber(_display), POLLIN, 0 }, { _stop[0], POLLIN, 0 } };
        for (;;) {
            while (XPending(_display) > 0) {
                XEvent event;
                XNextEvent(_display, &event);
                handle(event);
            }
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
                return;
            }
        }
    }

    void handle(const XEvent& event)
    {
        if (event.type == ClientMessage && event.xclient.message_type == _restack) {
            {
                const std::lock_guard<std::mutex> lock(_restackedMutex);
                _restacked.push_back(event.xclient.window);
            }
            ++restackRequests;
        } else if (event.type == ClientMessage && event.xclient.message_type == _moveResize) {
            if (event.xclient.data.l[2] == moveAction) {
                ++moveResizeRequests;
                startMove(event.xclient.window);
            } else if (event.xclient.data.l[2] == cancelAction && grabbing
                && event.xclient.window == _moving) {
                endMove();
            }
        } else if (event.type == MotionNotify && grabbing) {
            XMoveWindow(_display, _moving, _windowStart.x() + event.xmotion.x_root - _pointerStart.x(),
                _windowStart.y() + event.xmotion.y_root - _pointerStart.y());
            XFlush(_display);
        } else if (event.type == x11::ButtonRelease && grabbing) {
            endMove();
        }
    }

    // The grab is gone at the server before the test sees `grabbing` drop, so its next input
    // reaches the client.
    void endMove()
    {
        XUngrabPointer(_display, CurrentTime);
        XSync(_display, x11::False);
        grabbing = false;
    }

    // Follows the pointer from where it is when the move starts.
    void startMove(Window window)
    {
        Window rootReturn = 0;
        Window childReturn = 0;
        int x = 0;
        int y = 0;
        int localX = 0;
        int localY = 0;
        unsigned int mask = 0;
        XQueryPointer(_display, DefaultRootWindow(_display), &rootReturn, &childReturn, &x, &y, &localX,
            &localY, &mask);
        Window child = 0;
        int windowX = 0;
        int windowY = 0;
        XTranslateCoordinates(
            _display, window, DefaultRootWindow(_display), 0, 0, &windowX, &windowY, &child);
        _moving = window;
        _windowStart = QPoint(windowX, windowY);
        _pointerStart = QPoint(x, y);
        // The client lets go of its own grab just before it asks; the server may still see it for
        // a moment.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (XGrabPointer(_display, DefaultRootWindow(_display), x11::False,
                    ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, x11::None, x11::None,
                    CurrentTime)
                == GrabSuccess) {
                grabbing = true;
                return;
            }
            usleep(5000);
        }
    }

    Display* _display;
    int _stop[2] = { -1, -1 };
    Atom _moveResize = 0;
    Atom _restack = 0;
    Window _moving = 0;
    QPoint _windowStart;
    QPoint _pointerStart;
    mutable std::mutex _restackedMutex;
    std::vector<unsigned long> _restacked;
    std::thread _thread;
};

FakeWindowManager* windowManager = nullptr;

class DragArea : public QQuickItem {
public:
    explicit DragArea(QQuickWindow* window)
        : QQuickItem(window->contentItem())
    {
        setAcceptedMouseButtons(Qt::LeftButton);
        setSize(QSizeF(window->size()));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        static_cast<QuintelFramelessWindow*>(window())->startMoveOrResize();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        static_cast<QuintelFramelessWindow*>(window())->stopMoveOrResize();
    }
};

// Whether the window moved from `start` in the direction of the drag `by`, by no more than it.
bool movedBy(const QPoint& position, const QPoint& start, const QPoint& by)
{
    const QPoint d = position - start;
    const auto sameWay = [](int moved, int dragged) {
        return dragged == 0 ? moved == 0 : (moved * dragged > 0 && std::abs(moved) <= std::abs(dragged));
    };
    return sameWay(d.x(), by.x()) && sameWay(d.y(), by.y());
}

void drag(XClient& x, const QPoint& from, const QPoint& by)
{
    x.movePointer(from.x(), from.y());
    QTest::qWait(50);
    x.pressButton();
    QTest::qWait(50);
    for (int step = 1; step <= 4; ++step) {
        x.movePointer(from.x() + by.x() * step / 4, from.y() + by.y() * step / 4);
        if (step == 1) {
            // The first changed position hands the move to the window manager; the rest of the
            // drag goes to it once it holds the pointer.
            EXPECT_TRUE(QTest::qWaitFor([] { return windowManager->grabbing.load(); }, 5000));
        }
        QTest::qWait(50);
    }
    x.releaseButton();
}

TEST(FakeWindowManagerTest, OneMoveRequestPerDragAndTheNextDragStillMoves)
{
    XClient x;
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 300, 200);
    new DragArea(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    drag(x, QPoint(200, 200), QPoint(40, 20));
    ASSERT_TRUE(QTest::qWaitFor([] { return !windowManager->grabbing; }, 5000));
    EXPECT_EQ(windowManager->moveResizeRequests, 1);
    // The window manager takes over near the first changed position and moves the window with
    // the rest of the drag.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return movedBy(window.position(), QPoint(100, 100), QPoint(40, 20)); }, 5000))
        << window.position().x() << "," << window.position().y();

    // The release went to the window manager; the next pointer move ends our side of the drag.
    const QPoint before = window.position();
    drag(x, QPoint(255, 240), QPoint(-20, 30));
    ASSERT_TRUE(QTest::qWaitFor([] { return !windowManager->grabbing; }, 5000));
    EXPECT_EQ(windowManager->moveResizeRequests, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return movedBy(window.position(), before, QPoint(-20, 30)); }, 5000))
        << window.position().x() << "," << window.position().y();
    x.movePointer(300, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.moving(); }, 5000));
}

TEST(FakeWindowManagerTest, OneRestackPerRaiseButNoneForFullscreenOrStaysOnTop)
{
    QuintelWindow window;
    window.setGeometry(10, 10, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int before = windowManager->restackRequests;
    window.raiseAndActivateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowManager->restackRequests == before + 1; }, 5000));

    window.setWindowFlagStaysOnTop(true);
    window.show();
    window.raiseAndActivateWindow();

    QuintelWindow fullscreen;
    fullscreen.showFullScreen();
    ASSERT_TRUE(fullscreen.isFullscreen());
    fullscreen.raiseAndActivateWindow();

    // A last counted raise marks the end: nothing came in between.
    QuintelWindow last;
    last.setGeometry(200, 10, 100, 100);
    last.show();
    last.raiseAndActivateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowManager->restackRequested(last.winId()); }, 5000));
    EXPECT_EQ(windowManager->restackRequests, before + 2);
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<FakeWindowManager> manager;
    return x11test::runTestsUnderXvfb(
        argc, argv,
        [&manager] {
            // Announces its features before Qt reads them.
            manager = std::make_unique<FakeWindowManager>();
            windowManager = manager.get();
        },
        [&manager] {
            windowManager = nullptr;
            manager.reset();
        });
}
