// The shareable-window list and the choice of composed windows over a window system of the
// test's own (no display): the rules alone, including a stacking order that repeats itself.

#include <QHash>

#include <gtest/gtest.h>

#include "video/application_capture.h"
#include "video/window_system_interface.h"

namespace {

// The defaults describe a window that can be listed: visible, an application window, 100 by 100,
// of process 100. A test therefore changes only the field whose rule it checks, and a new field
// needs a default that keeps this so.
struct FakeWindow {
    WindowSystemInterface::ProcessId pid = 100;
    QRect rect { 0, 0, 100, 100 };
    QString title;
    bool visible = true;
    bool cloaked = false;
    bool minimized = false;
    bool app = true;
    bool popup = false;
    bool dock = false;
};

class FakeWindowSystem : public WindowSystemInterface {
public:
    // The object puts itself in place as the instance that the code under test asks, and the
    // destructor takes it away again. Two of them alive at once would disturb each other, so the
    // tests make one per scope.
    FakeWindowSystem() { setInstanceForTesting(this); }
    ~FakeWindowSystem() override { setInstanceForTesting(nullptr); }

    QHash<WId, FakeWindow> windows;
    // Kept apart from `windows`: an id can be stacked without being known, or known without being
    // stacked. Tests use both cases.
    QList<WId> stack; // topmost first
    QHash<WindowSystemInterface::ProcessId, QString> files;
    QHash<QString, QString> descriptions;

    // QHash::value() gives a default FakeWindow for an unknown id, so such an id reads as a
    // visible application window of process 100. Only isWindow() tells it from a real entry.
    ProcessId getWindowProcessId(WId w) override { return windows.value(w).pid; }
    QString getProcessFileName(ProcessId p) override { return files.value(p); }
    QString getAppDescription(const QString& f) override { return descriptions.value(f); }
    QRect getWindowRect(WId w) override { return windows.value(w).rect; }
    QString getWindowTitle(WId w) override { return windows.value(w).title; }
    QString getWindowClassName(WId) override { return {}; }
    bool isWindowCloaked(WId w) override { return windows.value(w).cloaked; }
    bool isWindowMinimized(WId w) override { return windows.value(w).minimized; }
    bool isAppWindow(WId w) override { return windows.value(w).app; }
    bool isPopupWindow(WId w) override { return windows.value(w).popup; }
    bool isDesktopOrDock(WId w) override { return windows.value(w).dock; }
    WId getParentWindow(WId) override { return 0; }
    // Both lists are the same stack, so the order in which a test fills it is also the order in
    // which windows are listed.
    QList<WId> topLevelWindows() override { return stack; }
    QList<WId> stackingOrder() override { return stack; }
    bool isWindow(WId w) override { return windows.contains(w); }
    bool isWindowVisible(WId w) override { return windows.value(w).visible; }
    WId windowUnderPointer() override { return 0; }
};

// `app` is cleared because a pop-up that is also an application window counts as a window of its
// own and is not taken along.
FakeWindow popupOf(WindowSystemInterface::ProcessId pid)
{
    FakeWindow w;
    w.pid = pid;
    w.app = false;
    w.popup = true;
    return w;
}

struct CompanionRow {
    const char* name;
    // The main window has id 1 and process 100, so popupOf(100) is of its process and popupOf(200)
    // is not.
    QList<QPair<WId, FakeWindow>> above; // topmost first, all above the main window 1
    QList<WId> expected;
};

// The expected lists start with the shared window and go on upwards, the reverse of the stack. For
// "two, bottom first" the stack is 3, 2, 1 and the result is 1, 2, 3, so that painting in list
// order puts the topmost window last.
TEST(WindowList, CompanionsFromTheTopDownToTheSharedWindow)
{
    FakeWindow other = popupOf(200);
    FakeWindow ownApp;
    FakeWindow hiddenPopup = popupOf(100);
    hiddenPopup.visible = false;
    FakeWindow cloakedPopup = popupOf(100);
    cloakedPopup.cloaked = true;
    FakeWindow minimizedPopup = popupOf(100);
    minimizedPopup.minimized = true;
    FakeWindow dock = popupOf(100);
    dock.dock = true;
    FakeWindow ownedDialog; // an owned window that is no application window
    ownedDialog.app = false;
    // It differs from a plain pop-up only in `app`, which is enough for it to keep window 3 above
    // it from going to window 1.
    FakeWindow listedPopup = popupOf(100); // a pop-up that is also a shareable window
    listedPopup.app = true;
    const CompanionRow rows[] = {
        { "alone", {}, { 1 } },
        { "a pop-up", { { 2, popupOf(100) } }, { 1, 2 } },
        { "two, bottom first", { { 3, popupOf(100) }, { 2, ownedDialog } }, { 1, 2, 3 } },
        { "another process's window is passed over", { { 3, popupOf(100) }, { 2, other } }, { 1, 3 } },
        { "an own window takes what lies above it", { { 3, popupOf(100) }, { 2, ownApp } }, { 1 } },
        { "what lies between stays", { { 4, ownApp }, { 3, popupOf(100) } }, { 1, 3 } },
        { "hidden, cloaked, minimized and docks are skipped",
            { { 2, hiddenPopup }, { 3, cloakedPopup }, { 4, minimizedPopup }, { 5, dock } }, { 1 } },
        { "a listed pop-up counts as an own window", { { 3, popupOf(100) }, { 2, listedPopup } }, { 1 } },
    };
    for (const CompanionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new system for each row, so that no window or stack entry of the row before is left.
        FakeWindowSystem system;
        system.windows.insert(1, FakeWindow {});
        for (const auto& [id, window] : row.above) {
            system.windows.insert(id, window);
            system.stack << id;
        }
        // 99 is not in `windows` and lies below the shared window. It reads as an application
        // window of the same process, yet no expected list holds it: what lies below does not
        // count.
        system.stack << 1 << 99;
        EXPECT_EQ(windowsToCapture(1), row.expected);
    }
}

TEST(WindowList, WalkEndsAtARepeatedWindowAndUnknownProcessesShareNothing)
{
    FakeWindowSystem system;
    system.windows.insert(1, FakeWindow {});
    system.windows.insert(2, popupOf(100));
    system.windows.insert(3, popupOf(100));
    // A stacking order that loops before it reaches the shared window.
    system.stack = { 2, 3, 2, 3, 1 };
    EXPECT_EQ(windowsToCapture(1), (QList<WId> { 1, 3, 2 }));

    FakeWindow unknown;
    // Process 0 stands for an unknown process. Pop-up 5 lies directly above window 4 and has the
    // same 0, so a plain comparison of ids would wrongly join them.
    unknown.pid = 0;
    system.windows.insert(4, unknown);
    system.windows.insert(5, popupOf(0));
    system.stack = { 5, 4 };
    EXPECT_EQ(windowsToCapture(4), (QList<WId> { 4 }));

    // A minimized window still gives itself, without companions. 77 and 0 are not in `windows`,
    // and for them the list is empty, without even the id that was asked for.
    system.windows[1].minimized = true;
    EXPECT_EQ(windowsToCapture(1), (QList<WId> { 1 }));
    EXPECT_EQ(windowsToCapture(77), QList<WId>());
    EXPECT_EQ(windowsToCapture(0), QList<WId>());
}

TEST(WindowList, ShareableWindowsAndNames)
{
    FakeWindowSystem system;
    system.files.insert(100, QStringLiteral("/usr/bin/editor"));
    system.descriptions.insert(QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"));
    // Appends at the bottom of the stack, so windows are listed in the order of these calls.
    const auto add = [&](WId id, FakeWindow w) {
        system.windows.insert(id, w);
        system.stack << id;
    };
    FakeWindow titled;
    titled.title = QStringLiteral("notes.txt");
    add(1, titled);
    FakeWindow named = titled;
    // The title already holds the description "Editor", so the expected name does not repeat it in
    // front.
    named.title = QStringLiteral("Editor Preferences");
    add(2, named);
    // With a description but no title, the separator stays: "Editor - ".
    FakeWindow untitled;
    add(3, untitled);
    FakeWindow unknownProgram = titled;
    // Process 300 has no file name here, so the name is the title alone. Process 0 below keeps a
    // window out of the list altogether.
    unknownProgram.pid = 300;
    add(4, unknownProgram);
    FakeWindow noPid = titled;
    noPid.pid = 0;
    add(5, noPid);
    // From here each window fails one condition only. Width and height are each made 7 while the
    // other stays 100, so that both are seen to be checked.
    FakeWindow narrow = titled;
    narrow.rect = QRect(0, 0, 7, 100);
    add(6, narrow);
    FakeWindow low = titled;
    low.rect = QRect(0, 0, 100, 7);
    add(7, low);
    FakeWindow hidden = titled;
    hidden.visible = false;
    add(8, hidden);
    FakeWindow cloaked = titled;
    cloaked.cloaked = true;
    add(9, cloaked);
    FakeWindow tool = titled;
    tool.app = false;
    add(10, tool);

    QList<QPair<WId, QString>> listed;
    for (const ShareableWindow& w : listApplicationWindows()) {
        listed.append({ w.window, w.name });
    }
    const QList<QPair<WId, QString>> expected { { 1, QStringLiteral("Editor - notes.txt") },
        { 2, QStringLiteral("Editor Preferences") }, { 3, QStringLiteral("Editor - ") },
        { 4, QStringLiteral("notes.txt") } };
    EXPECT_EQ(listed, expected);

    system.descriptions.clear();
    // Without a description the file's base name takes its place. Entry 2 is the untitled window
    // 3, and here its name is "editor" with no separator after it.
    EXPECT_EQ(listApplicationWindows().at(2).name, QStringLiteral("editor"));
    const QList<VideoDeviceInfo::Data> devices = applicationCaptureDevices();
    // An assertion, because the lines below read the first element. The four devices match the
    // four windows listed above.
    ASSERT_EQ(devices.size(), 4);
    EXPECT_EQ(devices[0].uniqueName, QStringLiteral("1"));
    EXPECT_EQ(devices[0].type, VideoDeviceInfo::Application);
    EXPECT_EQ(devices[0].index, 1);
}

} // namespace
