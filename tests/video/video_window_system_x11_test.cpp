// The window system interface against windows of the test's own X client under a private Xvfb
// (no window manager): the properties a window manager and applications set, the process and
// its application name, bounds, stacking order and what is answered without a display.

#include <functional>
#include <thread>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "scoped_env.h"
#include "video/window_system_interface.h"
#include "x11_test_client.h"

namespace {

// Asks for the instance at every call rather than keeping it. There must be one, as the pointer is
// not checked.
WindowSystemInterface& wsi()
{
    return *WindowSystemInterface::instance();
}

// One window to make and the answers expected for it. `overrideRedirect` is given at creation,
// while `setUp` runs on the finished window; the fields after it are expectations only.
struct PropertyRow {
    const char* name;
    std::function<void(X11TestClient&, xcb_window_t)> setUp;
    bool overrideRedirect;
    const char* title;
    const char* className;
    bool cloaked;
    bool minimized;
    bool appWindow;
    bool popup;
    bool desktopOrDock;
};

// Each row makes a window, sets properties on it as an application or window manager would, and
// asks all seven questions. A property that should change one answer is thus also seen to leave
// the others alone. The windows are never mapped, so none of these answers may depend on
// visibility.
TEST(WindowSystemX11, PropertiesGiveTitleClassAndTheWindowRules)
{
    X11TestClient x;
    // The desktop rows are measured against this value: _NET_WM_DESKTOP 1 is another desktop and
    // counts as cloaked, 0 is the current one and does not.
    x.setCardinals(x.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, { 0 });
    const auto atoms = [](std::vector<const char*> names, const char* property) {
        // Captures by value, because the returned function runs in the loop below, long after
        // `names` and `property` have gone out of scope.
        return [=](X11TestClient& c, xcb_window_t w) { c.setAtoms(w, property, names); };
    };
    const auto type = [&](const char* t) { return atoms({ t }, "_NET_WM_WINDOW_TYPE"); };
    const PropertyRow rows[] = {
        { "bare", [](X11TestClient&, xcb_window_t) {}, false, "", "", false, false, true, false, false },
        { "EWMH title before WM_NAME",
            [](X11TestClient& c, xcb_window_t w) {
                // The UTF-8 bytes of "Grüße". The final e is written as an escape too, since a
                // plain e is a hexadecimal digit and would be read as part of the escape before
                // it. WM_NAME gets a different text, so that the answer shows which property won.
                c.setBytes(w, "_NET_WM_NAME", c.atom("UTF8_STRING"), "Gr\xc3\xbc\xc3\x9f\x65");
                c.setBytes(w, "WM_NAME", XCB_ATOM_STRING, "plain");
            },
            false, "Grüße", "", false, false, true, false, false },
        { "Latin-1 WM_NAME",
            [](X11TestClient& c, xcb_window_t w) { c.setBytes(w, "WM_NAME", XCB_ATOM_STRING, "caf\xe9"); },
            false, "café", "", false, false, true, false, false },
        { "WM_CLASS",
            [](X11TestClient& c, xcb_window_t w) {
                // WM_CLASS holds two strings, instance and class, each ended by a null byte: 6 + 1
                // + 6 + 1 = 14. The length is given because QByteArray would otherwise stop at the
                // first null. The expected answer is the second string.
                c.setBytes(w, "WM_CLASS", XCB_ATOM_STRING, QByteArray("editor\0Editor\0", 14));
            },
            false, "", "Editor", false, false, true, false, false },
        { "other desktop",
            [](X11TestClient& c, xcb_window_t w) {
                c.setCardinals(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, { 1 });
            },
            false, "", "", true, false, true, false, false },
        { "all desktops",
            [](X11TestClient& c, xcb_window_t w) {
                // In EWMH this value means that the window is on all desktops, so it must not be
                // compared with the current desktop as an ordinary number.
                c.setCardinals(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, { 0xFFFFFFFFu });
            },
            false, "", "", false, false, true, false, false },
        { "current desktop",
            [](X11TestClient& c, xcb_window_t w) {
                c.setCardinals(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, { 0 });
            },
            false, "", "", false, false, true, false, false },
        { "hidden state", atoms({ "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_HIDDEN" }, "_NET_WM_STATE"), false,
            "", "", false, true, true, false, false },
        { "iconic",
            [](X11TestClient& c, xcb_window_t w) {
                // In ICCCM, 3 is the iconic state and 1, in the next row, the normal one. The
                // second number is the icon window, here none. The property's type is the atom
                // WM_STATE itself.
                c.setCardinals(w, "WM_STATE", c.atom("WM_STATE"), { 3, 0 });
            },
            false, "", "", false, true, true, false, false },
        { "normal state",
            [](X11TestClient& c, xcb_window_t w) {
                c.setCardinals(w, "WM_STATE", c.atom("WM_STATE"), { 1, 0 });
            },
            false, "", "", false, false, true, false, false },
        { "skip taskbar", atoms({ "_NET_WM_STATE_SKIP_TASKBAR" }, "_NET_WM_STATE"), false, "", "", false,
            false, false, false, false },
        { "override-redirect", [](X11TestClient&, xcb_window_t) {}, true, "", "", false, false, false, true,
            false },
        { "normal type", type("_NET_WM_WINDOW_TYPE_NORMAL"), false, "", "", false, false, true, false,
            false },
        { "dialog without owner", type("_NET_WM_WINDOW_TYPE_DIALOG"), false, "", "", false, false, true,
            false, false },
        { "dialog with owner",
            [](X11TestClient& c, xcb_window_t w) {
                c.setAtoms(w, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_DIALOG" });
                // The owner is what separates this row from the one before: a dialog alone is an
                // application window, an owned one is not. The owner stays until the client's
                // connection closes.
                const xcb_window_t owner = c.createWindow(QRect(0, 0, 10, 10), Qt::black);
                c.setCardinals(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, { owner });
            },
            false, "", "", false, false, false, false, false },
        { "utility", type("_NET_WM_WINDOW_TYPE_UTILITY"), false, "", "", false, false, false, false, false },
        { "menu", type("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), false, "", "", false, false, false, true,
            false },
        { "tooltip", type("_NET_WM_WINDOW_TYPE_TOOLTIP"), false, "", "", false, false, false, true, false },
        { "combo", type("_NET_WM_WINDOW_TYPE_COMBO"), false, "", "", false, false, false, true, false },
        { "notification", type("_NET_WM_WINDOW_TYPE_NOTIFICATION"), false, "", "", false, false, false, true,
            false },
        { "first type counts",
            atoms({ "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_NORMAL" }, "_NET_WM_WINDOW_TYPE"), false,
            "", "", false, false, false, true, false },
        { "dock", type("_NET_WM_WINDOW_TYPE_DOCK"), false, "", "", false, false, false, false, true },
        { "desktop", type("_NET_WM_WINDOW_TYPE_DESKTOP"), false, "", "", false, false, false, false, true },
        { "title of the wrong format",
            [](X11TestClient& c, xcb_window_t w) {
                // A property of format 32 where text needs format 8. Its bytes would read as
                // "AAAA" if the format were ignored, so an empty title shows that it is checked.
                c.setCardinals(w, "_NET_WM_NAME", c.atom("UTF8_STRING"), { 0x41414141u });
            },
            false, "", "", false, false, true, false, false },
    };
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window per row, so that properties do not carry over from one row to the next.
        const xcb_window_t w = x.createWindow(QRect(10, 10, 50, 40), Qt::gray, row.overrideRedirect);
        row.setUp(x, w);
        EXPECT_EQ(wsi().getWindowTitle(w), QString::fromUtf8(row.title));
        EXPECT_EQ(wsi().getWindowClassName(w), QString::fromUtf8(row.className));
        EXPECT_EQ(wsi().isWindowCloaked(w), row.cloaked);
        EXPECT_EQ(wsi().isWindowMinimized(w), row.minimized);
        EXPECT_EQ(wsi().isAppWindow(w), row.appWindow);
        EXPECT_EQ(wsi().isPopupWindow(w), row.popup);
        EXPECT_EQ(wsi().isDesktopOrDock(w), row.desktopOrDock);
        x.destroy(w);
    }
}

TEST(WindowSystemX11, OwnerProcessAndBounds)
{
    X11TestClient x;
    const xcb_window_t owner = x.createWindow(QRect(0, 0, 10, 10), Qt::black);
    const xcb_window_t w = x.createWindow(QRect(100, 50, 300, 200), Qt::gray);
    x.map(w);

    // Without _NET_WM_PID the server knows the client that made the window: this process.
    EXPECT_EQ(wsi().getWindowProcessId(w), static_cast<WindowSystemInterface::ProcessId>(::getpid()));
    // The property is taken before what the server knows, even though no check ties 4242 to the
    // real client.
    x.setCardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, { 4242 });
    EXPECT_EQ(wsi().getWindowProcessId(w), 4242u);
    EXPECT_EQ(wsi().getProcessFileName(static_cast<WindowSystemInterface::ProcessId>(::getpid())),
        QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(wsi().getProcessFileName(0), QString());

    EXPECT_EQ(wsi().getWindowRect(w), QRect(100, 50, 300, 200));
    // The extents are left, right, top, bottom. The rectangle grows outwards: x 100 - 4 = 96, y 50
    // - 20 = 30, width 300 + 4 + 6 = 310, height 200 + 20 + 8 = 228.
    x.setCardinals(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, { 4, 6, 20, 8 });
    EXPECT_EQ(wsi().getWindowRect(w), QRect(96, 30, 310, 228));
    // A child's bounds are in desktop coordinates.
    const xcb_window_t child = x.createChild(w, QRect(5, 7, 20, 10), Qt::red);
    x.map(child);
    // 100 + 5 and 50 + 7: the offset is from the parent's own corner, and the parent's frame
    // extents play no part.
    EXPECT_EQ(wsi().getWindowRect(child), QRect(105, 57, 20, 10));

    EXPECT_EQ(wsi().getParentWindow(w), WId(0));
    x.setCardinals(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, { owner });
    EXPECT_EQ(wsi().getParentWindow(w), WId(owner));
    // A window that names the root as its owner counts as having none.
    x.setCardinals(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, { x.root() });
    EXPECT_EQ(wsi().getParentWindow(w), WId(0));

    EXPECT_TRUE(wsi().isWindow(w));
    EXPECT_TRUE(wsi().isWindowVisible(w));
    EXPECT_TRUE(wsi().isWindow(child) && wsi().isWindowVisible(child));
    x.unmap(w);
    EXPECT_FALSE(wsi().isWindowVisible(w));
    EXPECT_FALSE(wsi().isWindowVisible(child)); // mapped, but its parent is not
    // The server destroys the child together with its parent, so it needs no call of its own.
    x.destroy(w);
    x.destroy(owner);

    // Cleared so that the counts below cover only the questions about the destroyed window. They
    // are exact: a second call of getWindowRect(), getWindowProcessId() or getWindowClassName() in
    // between could change them.
    LogCapture::instance().clear();
    EXPECT_FALSE(wsi().isWindow(w));
    EXPECT_EQ(wsi().getWindowRect(w), QRect());
    EXPECT_EQ(wsi().getWindowTitle(w), QString());
    EXPECT_EQ(wsi().getWindowProcessId(w), 0u);
    EXPECT_EQ(wsi().getWindowClassName(w), QString());
    EXPECT_EQ(
        LogCapture::instance().withMessage("failed to get window process ID (protected app?)").size(), 1u);
    EXPECT_EQ(LogCapture::instance().withMessage("failed to get window class name").size(), 1u);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("failed to get DWMWA_EXTENDED_FRAME_BOUNDS attribute for window")
                  .size(),
        1u);
}

// New windows go on top, so creation in the order a, b, frame gives frame, b, a from the top. The
// client must appear in the place of its frame.
TEST(WindowSystemX11, StackingOrderTopFirstWithFramesAsClientsAndTheClientList)
{
    X11TestClient x;
    const xcb_window_t a = x.createWindow(QRect(0, 0, 40, 40), Qt::red);
    const xcb_window_t b = x.createWindow(QRect(0, 0, 40, 40), Qt::green, true);
    const xcb_window_t frame = x.createWindow(QRect(0, 0, 60, 60), Qt::blue);
    const xcb_window_t client = x.createChild(frame, QRect(2, 20, 40, 38), Qt::white);
    // WM_STATE is what a window manager sets on the windows it manages. It marks the inner window
    // as the client to be reported, so that the frame around it is not.
    x.setCardinals(client, "WM_STATE", x.atom("WM_STATE"), { 1, 0 });
    for (xcb_window_t w : { a, b, frame, client }) {
        x.map(w);
    }
    const auto indexIn = [](const QList<WId>& list, xcb_window_t w) { return list.indexOf(WId(w)); };

    QList<WId> order = wsi().stackingOrder();
    // indexOf() gives -1 for a missing window, which would be less than any real position, so `a`
    // must be known to be there before positions are compared.
    ASSERT_GE(indexIn(order, a), 0);
    EXPECT_LT(indexIn(order, client), indexIn(order, b));
    EXPECT_LT(indexIn(order, b), indexIn(order, a));
    EXPECT_EQ(indexIn(order, frame), -1);
    x.raise(a);
    order = wsi().stackingOrder();
    EXPECT_LT(indexIn(order, a), indexIn(order, client));

    // Without a client list the tree is the list; with one, the list alone, topmost first.
    EXPECT_GE(indexIn(wsi().topLevelWindows(), b), 0);
    // EWMH orders this property from bottom to top, so { a, client } must come back as client, a.
    x.setCardinals(x.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, { a, client });
    EXPECT_EQ(wsi().topLevelWindows().mid(0, 2), (QList<WId> { client, a }));
    // The property is on the root window, which outlives this client, so later tests would
    // otherwise still see the list.
    x.removeProperty(x.root(), "_NET_CLIENT_LIST_STACKING");

    // The point (30, 30) lies in all the windows here: in a, b and frame from the origin, and in
    // the client, which covers (2, 20) up to (42, 58). The answer therefore depends on stacking
    // alone, and for the frame it is the client inside it.
    x.movePointer(30, 30);
    EXPECT_EQ(wsi().windowUnderPointer(), WId(a));
    x.raise(frame);
    EXPECT_EQ(wsi().windowUnderPointer(), WId(client));
    // The client goes with its frame.
    for (xcb_window_t w : { a, b, frame }) {
        x.destroy(w);
    }
}

TEST(WindowSystemX11, DescriptionFromTheApplicationsEntry)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    // Both variables are set before the first lookup, so that entries installed on the machine
    // cannot match and the file written below is the only one to be found.
    const ScopedEnv home("XDG_DATA_HOME", data.path().toUtf8());
    const ScopedEnv dirs("XDG_DATA_DIRS", QByteArray("/nonexistent"));
    const QString program
        = wsi().getProcessFileName(static_cast<WindowSystemInterface::ProcessId>(::getpid()));
    ASSERT_FALSE(program.isEmpty());
    // The same program is asked about again once the entry exists, so an empty answer must not be
    // remembered for good.
    EXPECT_EQ(wsi().getAppDescription(program), QString());
    QFile entry(data.path() + QStringLiteral("/applications/test.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // %U is a placeholder for URLs, not part of the program, and must not keep the Exec line from
    // matching the path.
    entry.write("[Desktop Entry]\nType=Application\nName=Window Test\nExec=" + program.toUtf8() + " %U\n");
    // Closing writes out the buffered text. Before that the lookup could read an empty file.
    entry.close();
    EXPECT_EQ(wsi().getAppDescription(program), QStringLiteral("Window Test"));
}

TEST(WindowSystemX11, NoDisplayGivesNeutralAnswers)
{
    X11TestClient x;
    const xcb_window_t w = x.createWindow(QRect(100, 50, 300, 200), Qt::gray);
    x.setBytes(w, "_NET_WM_NAME", x.atom("UTF8_STRING"), "titled");
    // Mapped and titled, so that with a display each answer below would be a different one. The
    // neutral answers then come from the missing display and not from the window.
    x.map(w);
    // The empty string stands for DISPLAY not being set at all, which is what the nullopt below
    // does; the other value names a display that no server is expected to serve.
    for (const char* display : { "", ":4093" }) {
        SCOPED_TRACE(display);
        // The questions come from a new thread, which has no connection yet and so meets the
        // changed DISPLAY. It is joined at once, so the variable is changed by one thread at a
        // time and the captured references stay valid.
        std::thread([&] {
            const ScopedEnv env(
                "DISPLAY", QByteArray(display).isEmpty() ? std::nullopt : std::optional<QByteArray>(display));
            EXPECT_EQ(wsi().getWindowTitle(w), QString());
            EXPECT_EQ(wsi().getWindowRect(w), QRect());
            EXPECT_FALSE(wsi().isWindow(w));
            EXPECT_FALSE(wsi().isWindowVisible(w));
            EXPECT_FALSE(wsi().isAppWindow(w));
            EXPECT_TRUE(wsi().stackingOrder().isEmpty());
            EXPECT_TRUE(wsi().topLevelWindows().isEmpty());
            EXPECT_EQ(wsi().windowUnderPointer(), WId(0));
            EXPECT_EQ(wsi().getWindowProcessId(w), 0u);
        }).join();
    }
    // Another thread of the test's display sees the window.
    std::thread([&] {
        EXPECT_EQ(wsi().getWindowTitle(w), QStringLiteral("titled"));
        // After the release the same thread asks again and must still get an answer, so giving up
        // the connection is not final.
        wsi().releaseThreadConnection();
        EXPECT_TRUE(wsi().isWindowVisible(w));
    }).join();
    x.destroy(w);
}

} // namespace
