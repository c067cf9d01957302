#pragma once

// An Xvfb server of the test's own on a free display number (Xvfb -displayfd), stopped when the
// object goes; the server also ends with the test process if that dies.
//     XvfbServer xvfb;
//     if (!xvfb.start()) { ... xvfb.errorString() ... }
//     xvfb.useForQt(); // before the application object

#include <QList>
#include <QProcess>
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
    void setScreens(const QList<QSize>& screens) { _screens = screens; }
    QString display() const { return _display; }
    // Points this process's Qt at the server: DISPLAY, the xcb platform and no Wayland display.
    void useForQt() const;
    QString errorString() const { return _error; }

private:
    QProcess _process;
    QString _display;
    QString _error;
    QList<QSize> _screens { QSize(1024, 768) };
};
