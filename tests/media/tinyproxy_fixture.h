/*
 * Starts the proxy in the constructor and stops it in the destructor, so a test owns it simply by
 * holding the object. A step that fails leaves ready() false without throwing, and the user has to
 * ask it before relying on the port.
 */
#pragma once

// A tinyproxy started by the test on a free loopback port with its own configuration (CONNECT to
// any port, optionally Basic authentication) and its own log, which records every CONNECT.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "spin_until.h"

namespace nettest {

// The directory is declared before the process and so destroyed after it, which keeps
// configuration and log in place while the proxy runs.
class Tinyproxy {
public:
    // Empty user: no authentication.
    explicit Tinyproxy(const QString& user = QString(), const QString& password = QString())
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        if (program.isEmpty() || !_dir.isValid()) {
            return;
        }
        {
            // Port 0 lets the system pick a free port. The block closes this server again, because
            // tinyproxy could not bind the port while it is held.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            _port = probe.serverPort();
        }
        QFile config(_dir.filePath(QStringLiteral("tinyproxy.conf")));
        config.open(QIODevice::WriteOnly);
        QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\nLogLevel Info\n"
                                      "LogFile \"%2\"\nDisableViaHeader Yes\n")
                           .arg(_port)
                           .arg(logPath());
        if (!user.isEmpty()) {
            text += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
        }
        config.write(text.toUtf8());
        config.close();
        _process.setProgram(program);
        // With -d tinyproxy stays in the foreground; as a daemon it would detach and the
        // destructor could not stop it through QProcess.
        _process.setArguments({ QStringLiteral("-d"), QStringLiteral("-c"), config.fileName() });
        _process.setProcessChannelMode(QProcess::ForwardedChannels);
        _process.start();
        if (!_process.waitForStarted()) {
            return;
        }
        // A started process is not yet a listening one, so connections are tried, up to 200 ms
        // each, until one is accepted.
        _ready = spinUntil([this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, _port);
            return probe.waitForConnected(200);
        });
    }
    ~Tinyproxy()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            _process.waitForFinished();
        }
    }

    bool ready() const { return _ready; }
    quint16 port() const { return _port; }
    QString logPath() const { return _dir.filePath(QStringLiteral("tinyproxy.log")); }

    // How many CONNECTs to this target the log shows.
    int connectsTo(const QString& target) const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        // The space after the target ends the port number: without it, a search for localhost:312
        // would also count localhost:3128.
        return int(log.readAll().count(QStringLiteral("CONNECT %1 ").arg(target).toUtf8()));
    }

private:
    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
    bool _ready = false;
};

} // namespace nettest
