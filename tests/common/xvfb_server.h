#pragma once

// An Xvfb server of the test's own on a free display number (Xvfb -displayfd), stopped when the
// object goes; the server also ends with the test process if that dies.
//     XvfbServer xvfb;
//     if (!xvfb.start()) { ... xvfb.errorString() ... }
//     qputenv("DISPLAY", xvfb.display().toLocal8Bit());

#include <QProcess>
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
    QString display() const { return _display; }
    QString errorString() const { return _error; }

private:
    QProcess _process;
    QString _display;
    QString _error;
};
