// A key pressed through XTest on an Xvfb of the benchmark's own, until it counts: for our path
// until the push-to-talk combination (KeyCombinationListener over GlobalKeyListener) reads
// pressed, for the bare path until a plain RECORD client of its own sees the KeyPress. Both wait
// on their connection's socket; the release between iterations is not timed, and every press
// comes the same pause after the release before it (our listener holds a release 20 ms to tell
// the server's auto-repeat from a real release).

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "appservices/global_key_listener.h"
#include "appservices/key_combination_listener.h"
#include "base/x11_wrapper.h"
#include "ratio_reporter.h"
#include "xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pause between a release and the next press: longer than the listener's hold of a release.
constexpr std::chrono::milliseconds pause(25);

// The client that drives the keyboard through XTest, with a window of its own holding the focus.
class Injector {
public:
    Injector()
        : _display(XOpenDisplay(nullptr))
    {
        if (!_display) {
            return;
        }
        const int screen = DefaultScreen(_display);
        const Window window = XCreateSimpleWindow(
            _display, RootWindow(_display, screen), 0, 0, 100, 100, 0, 0, WhitePixel(_display, screen));
        XMapWindow(_display, window);
        XSync(_display, x11::False);
        XSetInputFocus(_display, window, RevertToParent, CurrentTime);
        XSync(_display, x11::False);
        _keycode = XKeysymToKeycode(_display, XK_a);
    }
    ~Injector()
    {
        if (_display) {
            XCloseDisplay(_display);
        }
    }
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    bool ok() const { return _display && _keycode; }
    int keycode() const { return _keycode; }
    void key(bool down)
    {
        XTestFakeKeyEvent(_display, unsigned(_keycode), down ? x11::True : x11::False, CurrentTime);
        XSync(_display, x11::False);
    }

private:
    Display* _display;
    int _keycode = 0;
};

Injector* injector = nullptr;

// The bare client: two connections, a RECORD context of key events of all clients.
class BareRecord {
public:
    BareRecord()
        : _control(XOpenDisplay(nullptr))
        , _data(XOpenDisplay(nullptr))
    {
        if (!_control || !_data) {
            return;
        }
        XRecordRange* range = XRecordAllocRange();
        range->device_events.first = static_cast<unsigned char>(x11::KeyPress);
        range->device_events.last = static_cast<unsigned char>(x11::KeyRelease);
        XRecordClientSpec clients = XRecordAllClients;
        _context = XRecordCreateContext(_control, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(_control, x11::False);
        _enabled
            = _context && XRecordEnableContextAsync(_data, _context, &BareRecord::onRecorded, XPointer(this));
        XFlush(_data);
    }
    ~BareRecord()
    {
        if (_context) {
            XRecordDisableContext(_control, _context);
            XRecordFreeContext(_control, _context);
            XSync(_control, x11::False);
        }
        if (_data) {
            XCloseDisplay(_data);
        }
        if (_control) {
            XCloseDisplay(_control);
        }
    }
    BareRecord(const BareRecord&) = delete;
    BareRecord& operator=(const BareRecord&) = delete;

    bool ok() const { return _enabled; }

    // Waits on the data connection until a key event of `type` for `keycode` arrived.
    void waitFor(int type, int keycode)
    {
        _seenType = 0;
        for (;;) {
            XRecordProcessReplies(_data);
            if (_seenType == type && _seenKeycode == keycode) {
                return;
            }
            pollfd fd { ConnectionNumber(_data), POLLIN, 0 };
            ::poll(&fd, 1, 1000);
        }
    }

private:
    static void onRecorded(XPointer closure, XRecordInterceptData* data)
    {
        auto* self = reinterpret_cast<BareRecord*>(closure);
        if (data->category == XRecordFromServer && data->data && data->data_len * 4 >= 32) {
            self->_seenType = data->data[0] & 0x7F;
            self->_seenKeycode = data->data[1];
        }
        XRecordFreeData(data);
    }

    Display* _control;
    Display* _data;
    XRecordContext _context = 0;
    bool _enabled = false;
    int _seenType = 0;
    int _seenKeycode = 0;
};

void BM_bareRecordPress(benchmark::State& state)
{
    BareRecord record;
    if (!record.ok()) {
        state.SkipWithError("no RECORD context");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        injector->key(true);
        record.waitFor(x11::KeyPress, injector->keycode());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const Clock::time_point released = Clock::now();
        injector->key(false);
        record.waitFor(x11::KeyRelease, injector->keycode());
        std::this_thread::sleep_until(released + pause);
    }
}

void BM_keyCombinationPress(benchmark::State& state)
{
    GlobalKeyListener listener;
    KeyCombinationListener combination;
    combination.setKeyList({ Qt::Key_A });
    QCoreApplication::processEvents(); // the queued registration installs the hook
    if (listener.status() != GlobalKeyListener::Active) {
        state.SkipWithError("the key listener did not become active");
        return;
    }
    const auto waitFor = [&](bool pressed) {
        while (combination.pressed() != pressed) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        injector->key(true);
        waitFor(true);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const Clock::time_point released = Clock::now();
        injector->key(false);
        waitFor(false);
        std::this_thread::sleep_until(released + pause);
    }
    combination.setKeyList({});
    QCoreApplication::processEvents();
}

BENCHMARK(BM_keyCombinationPress)->UseManualTime()->Iterations(300);
BENCHMARK(BM_bareRecordPress)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "global_key_bench: %s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    QCoreApplication app(argc, argv);
    Injector keys;
    if (!keys.ok()) {
        std::fprintf(
            stderr, "global_key_bench: cannot drive the keyboard of %s\n", qPrintable(xvfb.display()));
        return 1;
    }
    injector = &keys;
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_keyCombinationPress/iterations:300/manual_time",
            "BM_bareRecordPress/iterations:300/manual_time", 1.5, "XTest press until seen" } }));
}
