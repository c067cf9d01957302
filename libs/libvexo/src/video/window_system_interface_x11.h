#pragma once

// The window system interface over X11: one xcb connection of its own per calling thread, opened
// at the thread's first query and closed at the thread's end or on releaseThreadConnection.
// EWMH and ICCCM properties give the answers; without them (no window manager) the server's own
// window tree does.

#include <QThreadStorage>

#include "video/window_system_interface.h"
#include "video/xcb_connection_x11.h"

class X11WindowSystemInterface : public WindowSystemInterface {
public:
    X11WindowSystemInterface() = default;

    ProcessId getWindowProcessId(WId window) override;
    QString getProcessFileName(ProcessId processId) override;
    QString getAppDescription(const QString& filePath) override;
    QRect getWindowRect(WId window) override;
    QString getWindowTitle(WId window) override;
    QString getWindowClassName(WId window) override;
    bool isWindowCloaked(WId window) override;
    bool isWindowMinimized(WId window) override;
    bool isAppWindow(WId window) override;
    bool isPopupWindow(WId window) override;
    bool isDesktopOrDock(WId window) override;
    WId getParentWindow(WId window) override;
    QList<WId> topLevelWindows() override;
    QList<WId> stackingOrder() override;
    bool isWindow(WId window) override;
    bool isWindowVisible(WId window) override;
    WId windowUnderPointer() override;
    void releaseThreadConnection() override;

private:
    // The calling thread's connection; null without a display.
    xcbutil::Connection* connection();

    QThreadStorage<xcbutil::Connection*> _connections;
};
