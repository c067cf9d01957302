/*
 * Serves an update to a Linux client in two steps: a JSON manifest under a channel path, then the
 * setup file that the manifest's download_url points to. The constructor generates the file and
 * its hash once, so the digest in the manifest fits the bytes sent later. route() picks the
 * handler for a path, and deliver() may take the setup answer over to send it at a limited rate.
 * Without a configured update, both handlers answer 404.
 */
#include "web_routes_update.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include "web_routes_lookup.h"

namespace localplatform {

namespace {

const std::string manifestSuffix = "/linux/version.info";
const std::string setupPrefix = "/updates/";

// The body sent a piece per tick, as much as the rate allows since the start; the pacer lives
// and dies with its connection.
class PacedBody : public QObject {
public:
    // The socket is the parent, so Qt deletes the pacer with it and the creator keeps no pointer.
    // The body is held here because it outlasts the call that made the reply.
    PacedBody(QTcpSocket* socket, QByteArray body, int bytesPerSecond)
        : QObject(socket)
        , _socket(socket)
        , _body(std::move(body))
        , _bytesPerSecond(bytesPerSecond)
    {
        _clock.start();
        connect(&_timer, &QTimer::timeout, this, &PacedBody::tick);
        _timer.start(50);
    }

private:
    // Runs every 50 ms until the whole body has been handed to the socket or the connection is
    // gone; either way the pacer deletes itself.
    void tick()
    {
        if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
            deleteLater();
            return;
        }
        // Counted from the start, not per tick, so a late tick catches up. At 100000 bytes per
        // second, 50 ms after the start, 50 * 100000 / 1000 = 5000 bytes are due; the minimum
        // keeps the last piece inside the body.
        const qint64 due = std::min<qint64>(_body.size(), _clock.elapsed() * _bytesPerSecond / 1000);
        if (due > _sent) {
            _socket->write(_body.constData() + _sent, due - _sent);
            _sent = due;
        }
        if (_sent >= _body.size()) {
            _timer.stop();
            deleteLater();
        }
    }

    QPointer<QTcpSocket> _socket;
    const QByteArray _body;
    const int _bytesPerSecond;
    QElapsedTimer _clock;
    QTimer _timer;
    qint64 _sent = 0;
};

WebReply notFound()
{
    WebReply reply;
    reply.status = 404;
    reply.body = "not found\n";
    return reply;
}

// The comparison of sizes is strict: a text equal to the suffix does not count as ending with it.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

WebUpdates::WebUpdates(const std::optional<UpdateEntry>& update)
    : _update(update)
{
    if (_update) {
        _setup = generatedBytes(_update->sizeBytes);
        _sha256 = QCryptographicHash::hash(_setup, QCryptographicHash::Sha256).toHex();
    }
}

// Build 7 gives "/updates/korvanta-setup-7.bin". The manifest, the file handler and deliver() all
// use this one function, so they agree on the name. Without an update the path is empty.
std::string WebUpdates::setupPath() const
{
    return _update ? setupPrefix + "korvanta-setup-" + std::to_string(_update->build) + ".bin"
                   : std::string();
}

// The handlers capture this, so the object must outlive the routes it hands out. True means the
// path belongs here, not that a file exists: an unknown name under the prefix is still taken and
// gets its 404 from the handler.
bool WebUpdates::route(const std::string& path, int listenerPort, WebRoute* route) const
{
    // "/x/linux/version.info" at least: a channel of one character or more before the suffix.
    if (path.size() > manifestSuffix.size() + 1 && path[0] == '/' && endsWith(path, manifestSuffix)) {
        *route = WebRoute { "GET", "",
            [this, listenerPort](const WebRequest& request) { return manifest(request, listenerPort); } };
        return true;
    }
    if (path.compare(0, setupPrefix.size(), setupPrefix) == 0) {
        *route = WebRoute { "GET", "", [this](const WebRequest& request) {
                               if (!_update || request.path != setupPath()) {
                                   return notFound();
                               }
                               WebReply reply;
                               reply.contentType = "application/octet-stream";
                               reply.body = _setup;
                               return reply;
                           } };
        return true;
    }
    return false;
}

WebReply WebUpdates::manifest(const WebRequest& request, int listenerPort) const
{
    if (!_update) {
        return notFound();
    }
    // The client names its environment; an item of another is skipped by it.
    QString env = QUrlQuery(QString::fromStdString(request.query)).queryItemValue(QStringLiteral("env"));
    const bool plain
        = std::all_of(env.begin(), env.end(), [](QChar c) { return c.isLetterOrNumber() || c == '-'; });
    // An env that is missing, longer than 32 characters, or holds anything but letters, digits and
    // "-" is replaced, not refused.
    if (env.isEmpty() || env.size() > 32 || !plain) {
        env = QStringLiteral("production");
    }
    const QString url
        = QStringLiteral("https://127.0.0.1:%1%2").arg(listenerPort).arg(QString::fromStdString(setupPath()));
    const QJsonObject item { { QStringLiteral("os"), QStringLiteral("linux") },
        { QStringLiteral("env"), env }, { QStringLiteral("build"), QString::number(_update->build) },
        { QStringLiteral("version"), QString::fromStdString(_update->version) },
        { QStringLiteral("sha256"), QString::fromLatin1(_sha256) }, { QStringLiteral("download_url"), url } };
    WebReply reply;
    reply.contentType = "application/json";
    reply.body = QJsonDocument(QJsonObject { { QStringLiteral("versions"), QJsonArray { item } } })
                     .toJson(QJsonDocument::Compact);
    return reply;
}

// False means nothing has been written and the caller still has to send the reply. That is why
// each test, the one for the socket included, comes before the status line.
bool WebUpdates::deliver(
    const std::string& path, const WebReply& reply, QHttpServerResponder& responder) const
{
    if (!_update || _update->bytesPerSecond <= 0 || reply.status != 200 || path != setupPath()) {
        return false;
    }
    QTcpSocket* socket = responder.socket();
    if (!socket) {
        return false;
    }
    responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(QByteArray()); // ends the header block; the body follows paced
    // The socket owns the pacer from here on. The Content-Length already sent is the full size, so
    // the client can tell a connection cut midway from a finished file.
    new PacedBody(socket, reply.body, _update->bytesPerSecond);
    return true;
}

} // namespace localplatform
