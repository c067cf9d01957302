#pragma once

// An Xvfb server of the test's own on a free display number (Xvfb -displayfd), stopped when the
// object goes; the server also ends with the test process if that dies.
//     XvfbServer xvfb;
//     if (!xvfb.start()) { ... xvfb.errorString() ... }
//     xvfb.useForQt(); // before the application object

#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Works without an application object. `extraArguments` go to Xvfb after the defaults (for
    // example "-extension", "RECORD" to leave an extension out).
    bool start(const QStringList& extraArguments = {});
    // The X screens to make, in screen-number order (24-bit depth); one 1024x768 screen unless set.
    void setScreens(const QList<QSize>& screens)
    {
        _screens = screens;
        _monitors.clear();
    }
    // One X screen of this size.
    void setScreenSize(const QSize& size) { setScreens({ size }); }
    // `count` screens of `size` side by side on one X screen, as a desktop with several monitors
    // has them: Qt lists one screen per monitor, all on one virtual desktop, and windows move
    // between them. (Xvfb's own Xinerama stacks its screens at 0,0, so the server gets one wide
    // screen divided into RandR monitors after it started.) The first is the primary one.
    void setSideBySideScreens(const QSize& size, int count = 2);
    // The monitors' rectangles after setSideBySideScreens, else empty.
    QList<QRect> monitors() const { return _monitors; }
    // Starts the xcompmgr compositing manager on the server (translucent windows then show what
    // lies below them); it stops with the server. False when it cannot run.
    bool startCompositor();
    static bool compositorAvailable();
    QString display() const { return _display; }
    // Points this process's Qt at the server: DISPLAY, the xcb platform and no Wayland display.
    void useForQt() const;
    QString errorString() const { return _error; }

private:
    bool defineMonitors();

    QProcess _process;
    QProcess _compositor;
    QList<QRect> _monitors;
    QString _display;
    QString _error;
    QList<QSize> _screens { QSize(1024, 768) };
};
