// The desktop-wide key hook under an Xvfb of the test's own: XTest presses keys while a window of
// another X client has the focus, and the listener reports them through X's RECORD extension.

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdio>
#include <gtest/gtest.h>

#include "appservices/global_key_listener.h"
#include "appservices/key_combination_listener.h"
#include "base/x11_wrapper.h"
#include "log_capture.h"
#include "scoped_env.h"
#include "spin_until.h"
#include "xvfb_server.h"

namespace {

// Another X client with the focus; it also drives the keyboard through XTest.
class OtherClient {
public:
    // A null name makes Xlib read DISPLAY, so the variable must be set before an object of this
    // class is built. The connection is separate from the hook's, which makes this a different
    // client to the server.
    OtherClient()
        : _display(XOpenDisplay(nullptr))
    {
        if (!_display) {
            return; // the fixture fails the test
        }
        const int screen = DefaultScreen(_display);
        _window = XCreateSimpleWindow(
            _display, RootWindow(_display, screen), 0, 0, 200, 100, 0, 0, WhitePixel(_display, screen));
        // Only key events are asked for. MappingNotify comes to every client unasked, which is
        // what mappingChanges() counts.
        XSelectInput(_display, _window, KeyPressMask | KeyReleaseMask);
        // Mapping has to come before the focus request, because X answers with BadMatch for a
        // window that is not viewable.
        XMapWindow(_display, _window);
        XSync(_display, x11::False);
        XSetInputFocus(_display, _window, RevertToParent, CurrentTime);
        // Waits until the server has handled the focus request, so that keys sent later find the
        // window focused.
        XSync(_display, x11::False);
    }
    ~OtherClient()
    {
        if (_display) {
            XCloseDisplay(_display);
        }
    }
    // A copy would close the same connection a second time.
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    Display* display() const { return _display; }
    int keycode(KeySym sym) const { return XKeysymToKeycode(_display, sym); }
    void key(int keycode, bool down)
    {
        XTestFakeKeyEvent(
            _display, static_cast<unsigned>(keycode), down ? x11::True : x11::False, CurrentTime);
        // Xlib buffers requests and nothing here waits for a reply, so without the flush the key
        // could stay in this process.
        XFlush(_display);
    }
    void tap(KeySym sym)
    {
        key(keycode(sym), true);
        key(keycode(sym), false);
    }
    // Key events of `type` for `keycode` that reached the focused window so far.
    int received(int type, int keycode)
    {
        // Reads everything that is waiting, whatever was asked for, and adds it to running totals,
        // so asking about one key does not lose the events of another. The totals are never reset,
        // and KeyPress includes auto-repeats.
        while (XPending(_display) > 0) {
            XEvent event;
            XNextEvent(_display, &event);
            if (event.type == x11::KeyPress || event.type == x11::KeyRelease) {
                ++_counts[{ event.type, static_cast<int>(event.xkey.keycode) }];
            } else if (event.type == MappingNotify) {
                ++_mappingChanges;
            }
        }
        return _counts[{ type, keycode }];
    }
    int mappingChanges()
    {
        // Called only to read the waiting events; the count it returns is ignored.
        received(0, 0);
        return _mappingChanges;
    }

private:
    Display* _display;
    Window _window = 0;
    std::map<std::pair<int, int>, int> _counts;
    int _mappingChanges = 0;
};

QList<Qt::Key> keysOf(const QSignalSpy& spy)
{
    QList<Qt::Key> keys;
    for (const QList<QVariant>& call : spy) {
        keys.append(call[0].value<Qt::Key>());
    }
    return keys;
}

class GlobalKeysX11 : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, which would otherwise use the
    // null display.
    void SetUp() override { ASSERT_NE(other.display(), nullptr) << "cannot connect to the test's X server"; }

    OtherClient other;
    GlobalKeyListener listener;
    QSignalSpy downs { &listener, &GlobalKeyListener::keyDown };
    QSignalSpy ups { &listener, &GlobalKeyListener::keyUp };

    // Taps each key and waits until the listener has seen every release.
    void tapAll(const QList<KeySym>& syms, qsizetype expectedUps)
    {
        for (KeySym sym : syms) {
            other.tap(sym);
        }
        // The expected number is the total since the spy was last cleared, not the number of these
        // taps. A timeout only leaves this helper; the test goes on to its own comparison.
        ASSERT_TRUE(spinUntil([&] { return ups.size() >= expectedUps; }));
    }
};

TEST_F(GlobalKeysX11, OneDownAndUpPerPressWhileAnotherClientHasTheFocus)
{
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
    ASSERT_TRUE(listener.registerKey(Qt::Key_A));
    EXPECT_TRUE(listener.registerKey(Qt::Key_A));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Active);

    const int a = other.keycode(XK_a);
    other.key(a, true);
    other.key(a, true); // a second press without release
    other.key(a, false);
    // The release is the last event sent, so once it has arrived the list of downs is complete
    // too.
    ASSERT_TRUE(spinUntil([&] { return ups.size() == 1; }));
    EXPECT_EQ(keysOf(downs), QList<Qt::Key> { Qt::Key_A });
    EXPECT_EQ(keysOf(ups), QList<Qt::Key> { Qt::Key_A });
    // The key went to the focused window as well: nothing is grabbed.
    EXPECT_TRUE(spinUntil([&] { return other.received(x11::KeyRelease, a) == 1; }));

    listener.unregisterKey(Qt::Key_A);
    // A was registered twice, so the first unregistration leaves one and the hook stays.
    EXPECT_EQ(listener.status(), GlobalKeyListener::Active);
    listener.unregisterKey(Qt::Key_A);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
}

TEST_F(GlobalKeysX11, HeldThroughAutoRepeatIsOnePress)
{
    ASSERT_TRUE(listener.registerKey(Qt::Key_S));
    Display* display = other.display();
    // Repeats start after 30 ms and follow every 10 ms, so the four presses awaited below take
    // about 50 ms.
    ASSERT_TRUE(XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 30, 10));
    XSync(display, x11::False);
    const int s = other.keycode(XK_s);
    other.key(s, true);
    // The focused window sees the repeats; the listener sees one press.
    ASSERT_TRUE(spinUntil([&] { return other.received(x11::KeyPress, s) >= 4; }));
    other.key(s, false);
    ASSERT_TRUE(spinUntil([&] { return ups.size() == 1; }));
    // The rate belongs to the server, which the tests share, so it is slowed down again for those
    // that follow.
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 660, 40);
    XSync(display, x11::False);
    EXPECT_EQ(keysOf(downs), QList<Qt::Key> { Qt::Key_S });
}

TEST_F(GlobalKeysX11, TheKeyTableFollowsTheLayoutAndNumLock)
{
    ASSERT_TRUE(listener.registerKeys({ Qt::Key_1, Qt::Key_7, Qt::Key_Home, Qt::Key_Return, Qt::Key_Enter,
        Qt::Key_Shift, Qt::Key_Control, Qt::Key_Space }));
    ASSERT_FALSE(listener.registerKey(Qt::Key_F1));

    // Top-row digit, also with Shift; Return and the keypad's Enter; either Shift and Control;
    // F1 and Super never count.
    const int shiftL = other.keycode(XK_Shift_L);
    // With Shift held the key would type another character, yet it must still be reported as the
    // digit.
    other.key(shiftL, true);
    other.tap(XK_1);
    other.key(shiftL, false);
    // Seven releases: Shift and 1 from above, then Return, Enter, Shift, Control and Space. F1 and
    // Super add none, and since Space is sent last, they have been passed over by the time it
    // arrives.
    tapAll({ XK_Return, XK_KP_Enter, XK_Shift_R, XK_Control_R, XK_F1, XK_Super_L, XK_space }, 7);
    // The keypad's Enter is reported as Key_Return, hence two of them, although Key_Enter is
    // registered as well.
    EXPECT_EQ(keysOf(downs),
        (QList<Qt::Key> { Qt::Key_Shift, Qt::Key_1, Qt::Key_Return, Qt::Key_Return, Qt::Key_Shift,
            Qt::Key_Control, Qt::Key_Space }));

    // The keypad follows NumLock: Home without it, 7 with it.
    downs.clear();
    ups.clear();
    tapAll({ XK_KP_7 }, 1);
    // Not a registered key, so it adds no release of its own and the totals run 1, 2, 3.
    other.tap(XK_Num_Lock);
    tapAll({ XK_KP_7 }, 2);
    // The lock state lives in the server, so it is switched back and does not leak into later
    // tests.
    other.tap(XK_Num_Lock);
    tapAll({ XK_KP_7 }, 3);
    EXPECT_EQ(keysOf(downs), (QList<Qt::Key> { Qt::Key_Home, Qt::Key_7, Qt::Key_Home }));
}

TEST_F(GlobalKeysX11, ARemappedKeycodeIsReadWithItsNewKeysym)
{
    ASSERT_TRUE(listener.registerKey(Qt::Key_Dead_Circumflex));
    Display* display = other.display();
    const int keycode = other.keycode(XK_F12);
    KeySym sym = XK_dead_circumflex;
    // Taken before the remapping, so that earlier notices are not mistaken for the awaited one.
    const int changesBefore = other.mappingChanges();
    XChangeKeyboardMapping(display, keycode, 1, &sym, 1);
    XSync(display, x11::False);
    // Once the server has told its clients, the hook's connection has the news as well.
    ASSERT_TRUE(spinUntil([&] { return other.mappingChanges() > changesBefore; }));
    // Pressed by its keycode, so this client's own table of keysyms plays no part.
    other.key(keycode, true);
    other.key(keycode, false);
    ASSERT_TRUE(spinUntil([&] { return ups.size() == 1; }));
    EXPECT_EQ(keysOf(downs), QList<Qt::Key> { Qt::Key_Dead_Circumflex });
    // The mapping applies to the whole server and has to be put back for the other tests.
    sym = XK_F12;
    XChangeKeyboardMapping(display, keycode, 1, &sym, 1);
    XSync(display, x11::False);
}

TEST_F(GlobalKeysX11, ACombinationThroughTheHook)
{
    KeyCombinationListener combination;
    combination.setKeyList({ Qt::Key_Control, Qt::Key_Space });
    QSignalSpy pressed(&combination, &KeyCombinationListener::combinationPressed);
    QSignalSpy released(&combination, &KeyCombinationListener::combinationReleased);
    const int control = other.keycode(XK_Control_L);
    const int space = other.keycode(XK_space);

    other.key(control, true);
    other.key(space, true);
    ASSERT_TRUE(spinUntil([&] { return combination.pressed(); }));
    // Each change is awaited before the next is sent, so that every state of the combination is
    // really seen.
    other.key(space, false);
    ASSERT_TRUE(spinUntil([&] { return !combination.pressed(); }));
    other.key(space, true);
    ASSERT_TRUE(spinUntil([&] { return combination.pressed(); }));
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(released.size(), 1);

    // Renewing the hook while held lets the combination go; the keys work again afterwards.
    listener.renewHook();
    ASSERT_TRUE(spinUntil([&] { return !combination.pressed(); }));
    // The keys are still down for the server but already up for the listener. These two releases
    // are therefore ignored, and only a fresh press of both completes the combination again.
    other.key(space, false);
    other.key(control, false);
    other.key(control, true);
    other.key(space, true);
    ASSERT_TRUE(spinUntil([&] { return combination.pressed(); }));
    // Lets go of the keys, as the server would otherwise carry them as held into the next test.
    other.key(space, false);
    other.key(control, false);
    ASSERT_TRUE(spinUntil([&] { return !combination.pressed(); }));
}

TEST(GlobalKeysWithoutDisplay, TheHookFailsForTheRun)
{
    const QByteArray display = qgetenv("DISPLAY");
    LogCapture::instance().clear();
    GlobalKeyListener listener;
    {
        ScopedEnv noDisplay("DISPLAY", std::nullopt);
        EXPECT_FALSE(listener.registerKey(Qt::Key_A));
        EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    }
    ASSERT_EQ(qgetenv("DISPLAY"), display);
    // DISPLAY is back, but the failure above is final and this registration does not try again,
    // which is why only one record is found below.
    EXPECT_FALSE(listener.registerKey(Qt::Key_B));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    EXPECT_EQ(listener.registrationCount(Qt::Key_A), 1);
    const auto records = LogCapture::instance().withMessage("Could not SetWindowsHookEx() Keyboard events.");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("error"), "DISPLAY is not set");
}

TEST(GlobalKeysWithoutDisplay, AServerWithoutRecordIsRefused)
{
    XvfbServer plain;
    // These arguments start Xvfb with the RECORD extension switched off, so connecting works and
    // only the check for the extension can refuse.
    ASSERT_TRUE(plain.start({ QStringLiteral("-extension"), QStringLiteral("RECORD") }))
        << qPrintable(plain.errorString());
    // Declared after the server and before the listener: the listener goes first, then the
    // variable is restored, then the server stops.
    ScopedEnv display("DISPLAY", plain.display().toLocal8Bit());
    LogCapture::instance().clear();
    GlobalKeyListener listener;
    EXPECT_FALSE(listener.registerKey(Qt::Key_A));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    const auto records = LogCapture::instance().withMessage("Could not SetWindowsHookEx() Keyboard events.");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("error"), "the X server has no RECORD extension");
}

TEST(GlobalKeysLostServer, ALostConnectionFailsTheHookNotTheProcess)
{
    auto server = std::make_unique<XvfbServer>();
    ASSERT_TRUE(server->start()) << qPrintable(server->errorString());
    ScopedEnv display("DISPLAY", server->display().toLocal8Bit());
    GlobalKeyListener listener;
    // The hook must be connected before the server goes, or this would test a refused installation
    // instead.
    ASSERT_TRUE(listener.registerKey(Qt::Key_A));
    // Stops the server under a live connection. Xlib ends the process by default when that
    // happens, so reaching the next line with a Failed status is the point of the test.
    server.reset();
    EXPECT_TRUE(spinUntil([&] { return listener.status() == GlobalKeyListener::Failed; }));
    EXPECT_FALSE(listener.registerKey(Qt::Key_B));
}

} // namespace

// The order matters: the server starts first, DISPLAY then points to it, and only after that do
// the application and the tests run. The server is declared before the application and so outlives
// it. If it cannot start, the program ends with 1 and runs no test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
