/*
 * Accepts loopback connections and turns the head of each CONNECT request into a target and
 * credentials for a callback. start() puts a QTcpServer on a thread of its own; there accept()
 * ties each connection to read(), which gathers bytes up to the blank line, runs
 * parseConnectRequest(), calls the callback and answers 502. A partial head is kept in the
 * socket's "head" property between reads. The owner's thread reaches the running server only
 * through calls passed to that thread, and stop() ends it.
 */
#include "connect_recorder.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "thread_call.h"

namespace localplatform {

namespace {

// A request head longer than this is not a proxy request we wait for.
constexpr int maxHeadBytes = 8192;

// Header names must be visible ASCII without a colon. Bytes from 128 up are refused whether char
// is signed (then they are negative) or unsigned.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || c == ':') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ConnectRequest> parseConnectRequest(const QByteArray& head, std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    const QList<QByteArray> lines = head.split('\n');
    QByteArray requestLine = lines.value(0);
    if (requestLine.endsWith('\r')) {
        requestLine.chop(1);
    }
    // split() keeps empty parts, so a doubled space gives more than three and is refused.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0] != "CONNECT" || !parts[2].startsWith("HTTP/1.")) {
        return fail("not a CONNECT request line");
    }
    const QByteArray& target = parts[1];
    // The last colon counts, so "[::1]:443" gives port 443; a colon at position 0 would mean an
    // empty host.
    const int colon = target.lastIndexOf(':');
    bool portOk = false;
    const int port = colon > 0 ? target.mid(colon + 1).toInt(&portOk) : 0;
    if (colon <= 0 || !portOk || port < 1 || port > 65535 || target.contains('/')) {
        return fail("the target is not host:port");
    }
    ConnectRequest request;
    request.target = target.toStdString();
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty()) {
            continue;
        }
        const int separator = line.indexOf(':');
        if (separator <= 0 || !isToken(line.left(separator))) {
            return fail("a header line without a name");
        }
        if (line.left(separator).toLower() != "proxy-authorization") {
            continue;
        }
        const QByteArray value = line.mid(separator + 1).trimmed();
        // A second header is refused, so it is never unclear which credentials were meant.
        if (request.hasAuthorization) {
            return fail("two Proxy-Authorization headers");
        }
        if (!value.startsWith("Basic ")) {
            return fail("Proxy-Authorization is not Basic");
        }
        const auto decoded
            = QByteArray::fromBase64Encoding(value.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        // The first colon splits, so a password may hold colons: "ann:a:b" is user "ann" with
        // password "a:b".
        const int split = decoded.decoded.indexOf(':');
        if (!decoded || split < 0) {
            return fail("Proxy-Authorization is not Base64 of user:password");
        }
        request.hasAuthorization = true;
        request.user = decoded.decoded.left(split).toStdString();
        request.password = decoded.decoded.mid(split + 1).toStdString();
    }
    return request;
}

struct ConnectRecorder::Impl {
    Callback callback;
    QThread thread;
    QTcpServer* server = nullptr; // lives on `thread`

    void accept()
    {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            socket->setParent(server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        const int end = head.indexOf("\r\n\r\n");
        // An unfinished head of up to 8192 bytes waits for more; one byte over goes on to the
        // error. A client that leaves while its head is unfinished causes no callback.
        if (end < 0 && head.size() <= maxHeadBytes) {
            socket->setProperty("head", head);
            return;
        }
        std::string error;
        const auto request = end < 0 ? std::nullopt : parseConnectRequest(head.left(end), &error);
        if (end < 0) {
            error = "request head over 8192 bytes";
        }
        callback(request, error);
        // Answers like a proxy that cannot reach the target, then closes.
        socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        // Later bytes on this connection would otherwise run read() again and report a second
        // request.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    }
};

ConnectRecorder::ConnectRecorder(Callback callback)
    : _impl(std::make_unique<Impl>())
{
    _impl->callback = std::move(callback);
    _impl->thread.setObjectName(QStringLiteral("connectRecorder"));
}

ConnectRecorder::~ConnectRecorder()
{
    stop();
}

int ConnectRecorder::start(std::string* error)
{
    // Already started: the same port is given again.
    if (_impl->server) {
        return callOnThread(_impl->server, [this] { return int(_impl->server->serverPort()); });
    }
    _impl->thread.start();
    _impl->server = new QTcpServer;
    _impl->server->moveToThread(&_impl->thread);
    Impl* impl = _impl.get();
    // The signal is connected and the socket opened on the recorder's thread, where the server's
    // events are handled.
    const int port = callOnThread(impl->server, [impl] {
        QObject::connect(
            impl->server, &QTcpServer::pendingConnectionAvailable, impl->server, [impl] { impl->accept(); });
        return impl->server->listen(QHostAddress::LocalHost, 0) ? int(impl->server->serverPort()) : 0;
    });
    if (port == 0) {
        *error = "cannot open the CONNECT recorder";
        stop();
    }
    return port;
}

void ConnectRecorder::stop()
{
    if (!_impl->thread.isRunning()) {
        return;
    }
    if (_impl->server) {
        QMetaObject::invokeMethod(_impl->server, &QObject::deleteLater, Qt::QueuedConnection);
        _impl->server = nullptr;
    }
    _impl->thread.quit();
    // Once the thread has ended, no callback can run any more.
    _impl->thread.wait();
}

} // namespace localplatform
