/*
 * Runs tinyproxy as a child process for a test. start() ends an earlier process, writes a fresh
 * configuration into the temporary folder, launches the program and probes the port until a
 * connection succeeds. Folder and port outlive stop(), so a restart reuses both, and log() can
 * still be read afterwards. url() is only useful once start() has chosen a port.
 */
#include "http_proxy_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace testclient {

namespace {

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
}

} // namespace

quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose. The socket closes on return, so the number is free again but
    // not reserved.
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

HttpProxyFixture::~HttpProxyFixture()
{
    stop();
}

bool HttpProxyFixture::installed()
{
    return !program().isEmpty();
}

::testing::AssertionResult HttpProxyFixture::start(const QString& user, const QString& password)
{
    stop();
    if (!_folder) {
        _folder = std::make_unique<QTemporaryDir>();
        if (!_folder->isValid())
            return ::testing::AssertionFailure()
                << "no temporary folder for tinyproxy: " << _folder->errorString().toStdString();
    }
    // Keeping the port across restarts means a client already given url() needs no new setting.
    if (_port == 0)
        _port = freeLoopbackPort();
    if (_port == 0)
        return ::testing::AssertionFailure() << "no free loopback port for tinyproxy";

    QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\n"
                                  "LogFile \"%2\"\nLogLevel Connect\n")
                       .arg(_port)
                       .arg(logPath());
    if (!user.isEmpty())
        text += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
    QFile config(_folder->filePath(QStringLiteral("tinyproxy.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0)
        return ::testing::AssertionFailure() << "cannot write " << config.fileName().toStdString();
    // Closing flushes the buffered text, which must be on disk before tinyproxy reads it.
    config.close();

    _process = std::make_unique<QProcess>();
    _process->setProcessChannelMode(QProcess::ForwardedChannels);
    // With -d tinyproxy stays in the foreground, so _process is the server itself and stop()
    // signals the right process.
    _process->start(program(), { QStringLiteral("-d"), QStringLiteral("-c"), config.fileName() });
    if (!_process->waitForStarted())
        return ::testing::AssertionFailure()
            << "tinyproxy (tools/install-deps.sh) does not start: " << _process->errorString().toStdString();
    QDeadlineTimer deadline(defaultTimeoutMs);
    bool listening = false;
    while (!listening && !deadline.hasExpired() && _process->state() == QProcess::Running) {
        // Each attempt takes a fresh socket, as a refused one says nothing about the next try.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, _port);
        listening = probe.waitForConnected(1000);
    }
    if (!listening) {
        // Read before stop(), which resets _process.
        const bool ended = _process->state() == QProcess::NotRunning;
        stop();
        return ::testing::AssertionFailure()
            << "tinyproxy " << (ended ? "ended before it listened" : "does not listen") << " on port "
            << _port;
    }
    return ::testing::AssertionSuccess();
}

void HttpProxyFixture::stop()
{
    if (_process && _process->state() != QProcess::NotRunning) {
        _process->terminate();
        // Up to 10 s for an orderly end, then a kill and up to 5 s to collect the process.
        if (!_process->waitForFinished(10000))
            _process->kill();
        _process->waitForFinished(5000);
    }
    _process.reset();
}

QString HttpProxyFixture::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

QString HttpProxyFixture::logPath() const
{
    return _folder ? _folder->filePath(QStringLiteral("tinyproxy.log")) : QString();
}

QString HttpProxyFixture::log() const
{
    if (!_folder)
        return QString();
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace testclient
