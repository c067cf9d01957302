#pragma once

// The one place through which capture code asks the window system about windows and processes:
// which process owns a window, that process's program file and application name, a window's
// bounds, class and title, whether it is on another desktop, minimized, an application window or
// a pop-up, and the stacking order. Every query may be called from any thread; every failure is
// answered with the neutral value (0, empty, null rectangle, false). Without a display every
// answer is neutral.

#include <cstdint>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWindow>

class WindowSystemInterface {
public:
    using ProcessId = std::uint32_t;

    virtual ~WindowSystemInterface() = default;

    // The process owning the window; 0 with the error "failed to get window process ID
    // (protected app?)" when none is known.
    virtual ProcessId getWindowProcessId(WId window) = 0;
    // The full path of the process's program file; empty when unknown.
    virtual QString getProcessFileName(ProcessId processId) = 0;
    // The application's name for a program file; empty when none is known.
    virtual QString getAppDescription(const QString& filePath) = 0;
    // The window's bounds with its frame, in desktop coordinates; null when unknown.
    virtual QRect getWindowRect(WId window) = 0;
    virtual QString getWindowTitle(WId window) = 0;
    virtual QString getWindowClassName(WId window) = 0;
    // On another desktop than the current one.
    virtual bool isWindowCloaked(WId window) = 0;
    virtual bool isWindowMinimized(WId window) = 0;
    // A window the user would call an application window (taskbar entry).
    virtual bool isAppWindow(WId window) = 0;
    // A menu, tooltip, drop-down or notification shown over its application.
    virtual bool isPopupWindow(WId window) = 0;
    // A desktop background or a panel: never shared or composed.
    virtual bool isDesktopOrDock(WId window) = 0;
    // The window this one belongs to (its owner); 0 when none.
    virtual WId getParentWindow(WId window) = 0;
    // The application windows, topmost first.
    virtual QList<WId> topLevelWindows() = 0;
    // Every top-level window on the desktop, topmost first, pop-ups included and window-manager
    // frames given as the client windows they hold.
    virtual QList<WId> stackingOrder() = 0;
    virtual bool isWindow(WId window) = 0;
    virtual bool isWindowVisible(WId window) = 0;
    // The top-level window under the pointer (as in `stackingOrder`); 0 when none.
    virtual WId windowUnderPointer() = 0;
    // The calling thread's connection, if any, is closed; the next query opens a new one.
    virtual void releaseThreadConnection() { }

    // The process's instance; never null, never owned by the caller.
    static WindowSystemInterface* instance();
    // Replaces the instance (null restores the system's); the caller keeps ownership.
    static void setInstanceForTesting(WindowSystemInterface* replacement);
};
