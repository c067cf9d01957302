#include "xvfb_server.h"

#include <csignal>
#include <sys/prctl.h>

#include <QDeadlineTimer>

namespace {
constexpr int startTimeoutMs = 30000;
}

XvfbServer::~XvfbServer()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }
}

void XvfbServer::useForQt() const
{
    qputenv("DISPLAY", _display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
}

bool XvfbServer::start(const QStringList& extraArguments)
{
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    QStringList arguments { QStringLiteral("-displayfd"), QStringLiteral("1") };
    for (int i = 0; i < _screens.size(); ++i) {
        arguments << QStringLiteral("-screen") << QString::number(i)
                  << QStringLiteral("%1x%2x24").arg(_screens[i].width()).arg(_screens[i].height());
    }
    // -noreset: without it the server resets whenever its last client leaves, and a test that
    // connects in that moment is refused.
    arguments << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-noreset");
    _process.start(QStringLiteral("Xvfb"), arguments + extraArguments);
    if (!_process.waitForStarted(startTimeoutMs)) {
        _error = QStringLiteral("cannot start Xvfb: ") + _process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!_process.canReadLine()) {
        if (deadline.hasExpired() || _process.state() == QProcess::NotRunning) {
            _error = QStringLiteral("Xvfb gave no display: ")
                + QString::fromLocal8Bit(_process.readAllStandardError());
            return false;
        }
        _process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    _display = QStringLiteral(":") + QString::fromLocal8Bit(_process.readLine()).trimmed();
    return true;
}
