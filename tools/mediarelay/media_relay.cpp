/*
 * Relays media between clients on the loopback interface over two protocols and applies scripted
 * faults on the way. A socket passes through accept, onHandshakeDone and onReadable, which
 * collects bytes in the connection's buffer; processMedia or processVandrel cut frames from it and
 * hand them to the handlers. Frames from a sender go through forwardMedia, where the receiver's
 * faults apply, and everything sent leaves through write and drain. Nothing here locks, so calls
 * belong on the thread of the relay's event loop. Delayed work keeps a connection's id and looks
 * it up again, since the connection may be gone by then.
 */
#include "media_relay.h"

#include "relay_framing.h"

#include "core/buildinfo.h"
#include "mediaService/wireProtocol.pb.h"
#include "vandrel/vandrelMain.pb.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <set>

namespace mediarelay {

// One published stream. It is created by an upstream request and deleted in dropConnection
// together with its owner's connection; the subscriber pointers are borrowed and must be cleared
// before that.
struct MediaRelay::Upstream {
    QString id;
    QString uri;
    // 16 drawn bytes that a subscriber has to present. A rekey replaces them in place.
    QByteArray key;
    QByteArray token;
    qint64 createdAtMs = 0;
    QString roomId;
    QString subroomId;
    Connection* owner = nullptr;
    int content = 0; // common.StreamContentType
    QList<Connection*> subscribers;
    std::set<int> codecs; // last announced to the upstream
    bool payloadSeen = false; // its first media payload was journaled
};

// The state of one socket. The relay owns it from accept until dropConnection or the destructor,
// and the pointer is used as the identity of the peer while it stays in _connections.
struct MediaRelay::Connection {
    int id = 0;
    Protocol protocol = Protocol::Media;
    QSslSocket* socket = nullptr;
    ConnectionFaults faults;
    // Input not yet parsed. The start of an incomplete frame stays here until later reads complete
    // it.
    std::string buffer;
    qint64 received = 0;
    bool handshakeDone = false;
    bool silent = false; // writes nothing more
    // Reads nothing more until resumeStalled, but may still write; silent is the opposite, as it
    // still reads and parses.
    bool stalled = false;
    // Set once by closeConnection. From then on nothing is parsed or written, and the object waits
    // for the socket's disconnect to be dropped.
    bool closing = false;
    // media service
    bool wireVersionSeen = false;
    // Set by the first accepted stream request and not changed afterwards. A Down connection keeps
    // its role when its publisher leaves, so Down with a null upstream is a normal state that
    // handlers have to check for.
    enum Role { None, Up, Down } role = None;
    Upstream* upstream = nullptr; // Up: its own; Down: the one subscribed to
    std::uint32_t subscription = 0;
    std::set<int> codecs;
    QByteArray token;
    bool holding = false; // reorder: one frame held back
    std::string held;
    // Writes waiting for the socket to take them; droppable: forwarded media.
    struct Pending {
        std::string bytes;
        bool droppable = false;
    };
    std::deque<Pending> queue;
    // The sum of the sizes in queue. Each push, pop and erase has to adjust it, since the queue
    // limit is tested against it.
    qint64 queuedBytes = 0;
    qint64 droppedFrames = 0;
    // vandrel
    QString streamId;
    // Set once the stream request was answered with the created status; without it the peer
    // neither sends to others nor receives from them.
    bool member = false;
    bool sending = false; // has sent video on its stream
};

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

const char* protocolName(Protocol p)
{
    switch (p) {
    case Protocol::Media:
        return "media";
    case Protocol::Vandrel:
        return "vandrel";
    case Protocol::VandrelPlain:
        return "vandrel-plain";
    }
    return "unknown";
}

// The name of the set member of the oneof "of", or "empty".
std::string messageType(const google::protobuf::Message& message)
{
    const google::protobuf::OneofDescriptor* oneof = message.GetDescriptor()->FindOneofByName("of");
    if (!oneof) {
        return "unknown";
    }
    // Null when no member of the oneof is set, for instance when the sender used a field this
    // build does not know; that is the "empty" case.
    const google::protobuf::FieldDescriptor* field
        = message.GetReflection()->GetOneofFieldDescriptor(message, oneof);
    return field ? field->name() : "empty";
}

// The journal entry of one received message, named after its oneof member.
QJsonObject incomingEntry(int connectionId, const google::protobuf::Message& message)
{
    return { { QStringLiteral("type"), QStringLiteral("message") }, { QStringLiteral("id"), connectionId },
        { QStringLiteral("dir"), QStringLiteral("in") },
        { QStringLiteral("message"), QString::fromStdString(messageType(message)) } };
}

// A quick hash that lets journal readers match a forwarded frame with one they sent; equal frames
// give equal digests. The cast to unsigned char matters: a negative char would be sign-extended
// and change the high bits as well. The multiplication wraps at 64 bits by design of unsigned
// arithmetic.
std::uint64_t digest(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

// Hands the raw descriptor to a callback. The default incomingConnection would build a plain
// QTcpSocket and queue it as pending, whereas the relay needs a QSslSocket on that descriptor.
class RelayServer : public QTcpServer {
public:
    RelayServer(std::function<void(qintptr)> onConnection, QObject* parent)
        : QTcpServer(parent)
        , _onConnection(std::move(onConnection))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { _onConnection(descriptor); }

private:
    std::function<void(qintptr)> _onConnection;
};

} // namespace

// Reads one "key=value" into faults. For example "delay=40:10" sets a delay of 40 ms with 10 ms of
// jitter, and "drop=0.25" a chance of one in four. When it returns false, faults is unchanged,
// because the fields are assigned after the checks.
bool parseFaultOption(const QString& text, MediaFaults& faults)
{
    const int eq = text.indexOf(QLatin1Char('='));
    // Catches both a missing "=" (-1) and an empty key (0).
    if (eq <= 0) {
        return false;
    }
    const QString key = text.left(eq);
    const QString value = text.mid(eq + 1);
    bool ok = false;
    if (key == QLatin1String("delay")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() > 2) {
            return false;
        }
        const int delay = parts[0].toInt(&ok);
        if (!ok || delay < 0) {
            return false;
        }
        // A delay given without jitter sets the jitter back to 0, even if an earlier option had
        // set one.
        int jitter = 0;
        if (parts.size() == 2) {
            jitter = parts[1].toInt(&ok);
            if (!ok || jitter < 0) {
                return false;
            }
        }
        faults.delayMs = delay;
        faults.jitterMs = jitter;
        return true;
    }
    const double p = value.toDouble(&ok);
    if (!ok || p < 0 || p > 1) {
        return false;
    }
    if (key == QLatin1String("drop")) {
        faults.drop = p;
    } else if (key == QLatin1String("reorder")) {
        faults.reorder = p;
    } else if (key == QLatin1String("duplicate")) {
        faults.duplicate = p;
    } else {
        return false;
    }
    return true;
}

// The generator is seeded from the stored options, as the parameter has been moved from by then.
// It serves both keys and fault draws, so a repeated seed gives the same results only if the draws
// also happen in the same order.
MediaRelay::MediaRelay(RelayOptions options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _random(_options.seed)
{
}

// Signals are cut before a socket is deleted, since closing it could otherwise call back into a
// relay that is being destroyed. The hooks are not called for upstreams that end this way.
MediaRelay::~MediaRelay()
{
    for (Connection* c : _connections) {
        c->socket->disconnect(this);
        delete c->socket;
        delete c;
    }
    qDeleteAll(_upstreams);
}

// The port actually bound, which matters when 0 was asked for. It is 0 while there is no such
// listener; the same holds for the next two.
quint16 MediaRelay::mediaPort() const
{
    return _media ? _media->serverPort() : 0;
}
quint16 MediaRelay::vandrelPort() const
{
    return _vandrel ? _vandrel->serverPort() : 0;
}
quint16 MediaRelay::vandrelPlainPort() const
{
    return _vandrelPlain ? _vandrelPlain->serverPort() : 0;
}

// Opens the journal, checks the certificate and key, then binds the ports and starts the ping
// timer. On failure it returns false with the reason in _error, and no pings are started.
bool MediaRelay::start()
{
    if (!_options.journalPath.isEmpty()) {
        _journal = std::make_unique<QFile>(_options.journalPath);
        // Append keeps the entries of earlier runs in the same file.
        if (!_journal->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            _error = QStringLiteral("cannot open journal %1").arg(_options.journalPath);
            return false;
        }
    }
    if (_options.certificate.isNull() || _options.privateKey.isNull()) {
        _error = QStringLiteral("no certificate or key");
        return false;
    }
    // The server pointer is passed by reference and set before listening, so the port getters work
    // as soon as this returns. The protocol is captured per server, which is how a new socket
    // learns which framing it speaks.
    auto listen = [this](QTcpServer*& server, quint16 port, Protocol protocol, const char* name) {
        server = new RelayServer(
            [this, protocol](qintptr descriptor) {
                auto* socket = new QSslSocket(this);
                if (!socket->setSocketDescriptor(descriptor)) {
                    delete socket;
                    return;
                }
                accept(socket, protocol);
            },
            this);
        if (!server->listen(QHostAddress::LocalHost, port)) {
            _error = QStringLiteral("%1 port %2: %3")
                         .arg(QLatin1String(name))
                         .arg(port)
                         .arg(server->errorString());
            return false;
        }
        return true;
    };
    // The chain stops at the first port that cannot be bound, so _error names that one. The plain
    // listener is tried only when it was asked for.
    if (!listen(_media, _options.mediaPort, Protocol::Media, "media")
        || !listen(_vandrel, _options.vandrelPort, Protocol::Vandrel, "vandrel")
        || (_options.vandrelPlain
            && !listen(_vandrelPlain, _options.vandrelPlainPort, Protocol::VandrelPlain, "vandrel-plain"))) {
        return false;
    }
    _pingTimer = new QTimer(this);
    connect(_pingTimer, &QTimer::timeout, this, &MediaRelay::sendPings);
    _pingTimer->start(_options.pingIntervalMs);
    return true;
}

// Takes the entry by value to add the time to its own copy. The flush after each line lets another
// process follow the file while the relay runs. The signal is emitted even without a journal file.
void MediaRelay::journal(QJsonObject entry)
{
    entry.insert(QStringLiteral("time"), nowMs());
    if (_journal) {
        _journal->write(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        _journal->write("\n");
        _journal->flush();
    }
    emit journalWritten(entry);
}

// -1 stands for an unknown id, so it can be told from a connection that has received nothing yet.
qint64 MediaRelay::bytesReceived(int connectionId) const
{
    const Connection* c = find(connectionId);
    return c ? c->received : -1;
}

QueueState MediaRelay::queueState(int connectionId) const
{
    QueueState state;
    if (const Connection* c = find(connectionId)) {
        state.queuedBytes = c->queuedBytes;
        state.queuedFrames = static_cast<int>(c->queue.size());
        // Under TLS, bytes wait in two places: before encryption and after it. The sum covers
        // both, as in drain.
        state.socketBytes = c->socket->bytesToWrite() + c->socket->encryptedBytesToWrite();
        state.droppedFrames = c->droppedFrames;
    }
    return state;
}

// Takes over the socket, gives the connection its faults and wires the signals before any TLS work
// begins, so that no event of the handshake is missed.
void MediaRelay::accept(QSslSocket* socket, Protocol protocol)
{
    auto* c = new Connection;
    c->id = _nextConnectionId++;
    c->protocol = protocol;
    c->socket = socket;
    ConnectionFaults defaults;
    defaults.media = _options.faults;
    defaults.pongDelayMs = _pongDelayMs;
    // Counted from 0 for each protocol separately, so a script can single out, say, the second
    // media connection as ordinal 1 however many vandrel peers came before.
    const int ordinal = _ordinals[static_cast<int>(protocol)]++;
    c->faults = _script ? _script(protocol, ordinal, defaults) : defaults;
    _connections.append(c);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(1 << 20); // a stalled connection pushes back on its peer
    journal({ { QStringLiteral("type"), QStringLiteral("connection") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("protocol"), QLatin1String(protocolName(protocol)) },
        { QStringLiteral("ordinal"), ordinal }, { QStringLiteral("peerPort"), socket->peerPort() } });

    connect(socket, &QSslSocket::readyRead, this, [this, c] { onReadable(c); });
    // The socket handed bytes to the system: the queue may move on. Under TLS that is
    // encryptedBytesWritten; bytesWritten comes while the socket encrypts, before the encrypted
    // bytes are counted as waiting, so a queue moved on then would overshoot its bound.
    if (protocol == Protocol::VandrelPlain) {
        connect(socket, &QSslSocket::bytesWritten, this, [this, c] { drain(c); });
    } else {
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, c] { drain(c); });
    }
    // Queued, and by id: a socket may go unconnected inside a write or a close, while the
    // connection is still being worked on.
    const int id = c->id;
    connect(
        socket, &QSslSocket::disconnected, this, [this, id] { dropConnection(id); }, Qt::QueuedConnection);
    // An error that does not leave the socket unconnected is ignored here. If this and the
    // disconnected signal both arrive, the second dropConnection finds no such id and returns.
    connect(
        socket, &QSslSocket::errorOccurred, this,
        [this, id, socket](QAbstractSocket::SocketError) {
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                dropConnection(id);
            }
        },
        Qt::QueuedConnection);
    // Plain TCP has no handshake to wait for, so the connection is ready at once and must not
    // reach the TLS setup below.
    if (protocol == Protocol::VandrelPlain) {
        onHandshakeDone(c);
        return;
    }
    connect(socket, &QSslSocket::encrypted, this, [this, c] { onHandshakeDone(c); });
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError>&) { socket->abort(); });
    socket->setLocalCertificate(_options.certificate);
    socket->setPrivateKey(_options.privateKey);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->startServerEncryption();
}

// Opens the connection for parsing. silent is set before any fault bytes are injected, so a
// connection scripted for silence does not send those either.
void MediaRelay::onHandshakeDone(Connection* c)
{
    c->handshakeDone = true;
    journal({ { QStringLiteral("type"), QStringLiteral("handshake") }, { QStringLiteral("id"), c->id } });
    if (c->faults.silence) {
        c->silent = true;
    }
    // The media service breaks its stream right after its wire version, vandrel at once.
    if (c->protocol != Protocol::Media) {
        injectFaultBytes(c);
    }
    // Input that arrived before handshakeDone was set has been left in the socket by onReadable,
    // and no new readyRead is due for it, so it is fetched here.
    onReadable(c);
}

void MediaRelay::injectFaultBytes(Connection* c)
{
    const bool media = c->protocol == Protocol::Media;
    if (c->faults.garbage) {
        // Media: a control frame of one byte that is no message, then noise. Vandrel: a length
        // header that never ends.
        std::string junk = media ? std::string("\x05\xFF", 2) : std::string();
        while (junk.size() < 64) {
            junk.push_back(static_cast<char>(0x80 | (_random() & 0x7F)));
        }
        write(c, junk);
    }
    // The header announces 100 bytes and 10 follow, so the peer is left waiting for 90 more. In
    // the media header the length sits above two low bits: 100 << 2 is 400, with both of them
    // zero.
    if (c->faults.truncate) {
        std::string half;
        appendVarint(half, media ? (100u << 2) : 100u);
        half.append(10, '\x01');
        write(c, half);
        // Must come after the write, which discards everything for a silent connection. What is
        // already queued still goes out, because drain does not look at silent.
        c->silent = true;
    }
}

// The flag is cleared first, as onReadable returns at once for a stalled connection. The call also
// parses frames left in the buffer when the stall began, for which no further readyRead would
// come.
void MediaRelay::resumeStalled()
{
    for (Connection* c : QList<Connection*>(_connections)) {
        if (c->stalled) {
            c->stalled = false;
            journal(
                { { QStringLiteral("type"), QStringLiteral("resumed") }, { QStringLiteral("id"), c->id } });
            onReadable(c);
        }
    }
}

// While held, media connections are neither read nor written; vandrel goes on as before. On
// release the waiting input is read, but output that write discarded during the hold is not sent
// again. The loop runs on a copy and checks membership, because handling input calls out to hooks
// and signal receivers.
void MediaRelay::setHeld(bool held)
{
    if (held == _held) {
        return;
    }
    _held = held;
    journal({ { QStringLiteral("type"), held ? QStringLiteral("held") : QStringLiteral("released") } });
    if (!held) {
        for (Connection* c : QList<Connection*>(_connections)) {
            if (_connections.contains(c) && c->protocol == Protocol::Media) {
                onReadable(c);
            }
        }
    }
}

// All output passes here. For a silent, closing, unconnected or held connection the bytes are
// discarded without a word to the caller. Callers journal first, so an "out" entry shows what was
// meant to be sent, not that it left.
void MediaRelay::write(Connection* c, const std::string& bytes, bool droppable)
{
    if (c->silent || c->closing || c->socket->state() != QAbstractSocket::ConnectedState
        || (_held && c->protocol == Protocol::Media)) {
        return;
    }
    c->queue.push_back({ bytes, droppable });
    c->queuedBytes += static_cast<qint64>(bytes.size());
    // Over the limit the oldest forwarded media goes, so what the peer reads next is recent.
    qint64 droppedBytes = 0;
    int dropped = 0;
    // With a limit of 1000 and a queue of 100 bytes of control and 600 of media, adding 500 of
    // media makes 1200: the control frame is skipped, the 600 go and 600 remain. The frame just
    // added may go too if the older ones are not enough. Control frames are kept, so they alone
    // can exceed the limit.
    for (auto it = c->queue.begin(); c->queuedBytes > _options.queueLimit && it != c->queue.end();) {
        if (!it->droppable) {
            ++it;
            continue;
        }
        c->queuedBytes -= static_cast<qint64>(it->bytes.size());
        droppedBytes += static_cast<qint64>(it->bytes.size());
        ++dropped;
        it = c->queue.erase(it);
    }
    if (dropped > 0) {
        // The journal's "dropped" is the running total of the connection, while "droppedBytes"
        // covers this call alone.
        c->droppedFrames += dropped;
        journal({ { QStringLiteral("type"), QStringLiteral("queue-full") }, { QStringLiteral("id"), c->id },
            { QStringLiteral("droppedBytes"), droppedBytes },
            { QStringLiteral("dropped"), c->droppedFrames } });
    }
    drain(c);
}

// Moves frames from the queue to the socket, called after each write and whenever the socket has
// handed bytes on. Once the connection is closing or no longer connected, the rest of the queue is
// discarded.
void MediaRelay::drain(Connection* c)
{
    if (c->closing || c->socket->state() != QAbstractSocket::ConnectedState) {
        c->queue.clear();
        c->queuedBytes = 0;
        return;
    }
    // The mark is tested before each frame and frames are not split, so the socket may pass it by
    // one frame: with a mark of 1000 and 990 waiting, a frame of 500 still goes in, and the loop
    // stops at 1490. Keeping the rest in the queue leaves it open to dropping.
    while (!c->queue.empty()
        && c->socket->bytesToWrite() + c->socket->encryptedBytesToWrite() < _options.socketHighWater) {
        const std::string& bytes = c->queue.front().bytes;
        c->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        // The size is read before pop_front, which destroys the string that the reference points
        // to.
        c->queuedBytes -= static_cast<qint64>(bytes.size());
        c->queue.pop_front();
    }
}

// True means refused and already answered with a status, so the caller just returns. With no
// acceptToken hook, every token passes.
bool MediaRelay::tokenRefused(Connection* c, const std::string& token)
{
    if (!_hooks.acceptToken || _hooks.acceptToken(QByteArray::fromStdString(token))) {
        return false;
    }
    sendStatus(c, common::AUTHENTICATION_ERROR, QStringLiteral("unknown join token"));
    return true;
}

// Copies the values out, so the event stays valid after the upstream is deleted; dropConnection
// depends on this.
UpstreamEvent MediaRelay::eventOf(const Upstream* upstream) const
{
    return { upstream->id, upstream->uri, upstream->key, upstream->token, upstream->content,
        upstream->createdAtMs, upstream->roomId, upstream->subroomId };
}

// Changes the open connections as well as the defaults for later ones, overriding media faults a
// script had given. Other scripted faults, such as stall or silence, stay as they are.
void MediaRelay::setFaults(const MediaFaults& faults, int pongDelayMs)
{
    _options.faults = faults;
    _pongDelayMs = pongDelayMs;
    for (Connection* c : _connections) {
        c->faults.media = faults;
        c->faults.pongDelayMs = pongDelayMs;
    }
    journal({ { QStringLiteral("type"), QStringLiteral("faults") }, { QStringLiteral("drop"), faults.drop },
        { QStringLiteral("delayMs"), faults.delayMs }, { QStringLiteral("jitterMs"), faults.jitterMs },
        { QStringLiteral("reorder"), faults.reorder }, { QStringLiteral("duplicate"), faults.duplicate },
        { QStringLiteral("pongDelayMs"), pongDelayMs },
        { QStringLiteral("connections"), int(_connections.size()) } });
}

QList<UpstreamEvent> MediaRelay::upstreams() const
{
    QList<UpstreamEvent> out;
    for (const Upstream* up : _upstreams) {
        out.append(eventOf(up));
    }
    // Ids are decimal strings, so they are compared as numbers; as text, "10" would come before
    // "9".
    std::sort(out.begin(), out.end(),
        [](const UpstreamEvent& a, const UpstreamEvent& b) { return a.id.toInt() < b.id.toInt(); });
    return out;
}

// Starts an orderly close; the object itself lives on until the socket reports the disconnect and
// dropConnection frees it. A caller may therefore still touch c afterwards.
void MediaRelay::closeConnection(Connection* c, const QString& reason)
{
    if (c->closing) {
        return;
    }
    journal({ { QStringLiteral("type"), QStringLiteral("closing") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("reason"), reason } });
    // Set before disconnectFromHost, which may emit signals on the spot: drain then sees the flag
    // and sends nothing more from the queue. Bytes already in the socket are still written out.
    c->closing = true;
    c->socket->disconnectFromHost();
}

MediaRelay::Connection* MediaRelay::find(int id) const
{
    for (Connection* c : _connections) {
        if (c->id == id) {
            return c;
        }
    }
    return nullptr;
}

// Ends a connection for good. It accepts an id that is already gone, as two signals may ask for
// the same drop. Hooks get copies and run after the state they speak of has changed.
void MediaRelay::dropConnection(int id)
{
    Connection* c = find(id);
    if (!c) {
        return;
    }
    // Removed first, so that find and vandrelSenderOf below no longer see it.
    _connections.removeOne(c);
    journal({ { QStringLiteral("type"), QStringLiteral("closed") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("received"), c->received } });
    if (c->role == Connection::Up && c->upstream) {
        Upstream* up = c->upstream;
        // Subscribers stay connected with a null upstream; without this they would keep a pointer
        // to deleted memory.
        for (Connection* d : up->subscribers) {
            d->upstream = nullptr;
        }
        _upstreams.remove(up->id);
        const UpstreamEvent closed = eventOf(up);
        delete up;
        if (_hooks.upstreamClosed) {
            _hooks.upstreamClosed(closed);
        }
    } else if (c->role == Connection::Down && c->upstream) {
        c->upstream->subscribers.removeOne(c);
        // The codecs wanted by this subscriber alone are no longer needed, so the publisher may
        // get a shorter list.
        updateCodecs(c->upstream);
    }
    // Worked out before c is deleted, as is the copy of the stream id, because the hook runs after
    // the deletion.
    const bool lastSender = c->sending && !vandrelSenderOf(c->streamId);
    const QString streamId = c->streamId;
    // The signal handlers captured c, so they are cut before it is deleted. The socket goes later,
    // through the event loop.
    c->socket->disconnect(this);
    c->socket->deleteLater();
    delete c;
    if (lastSender && _hooks.vandrelSending) {
        _hooks.vandrelSending(streamId, false);
    }
}

bool MediaRelay::vandrelSenderOf(const QString& streamId) const
{
    for (const Connection* c : _connections) {
        if (c->sending && c->streamId == streamId) {
            return true;
        }
    }
    return false;
}

// The one entry for input, reached from readyRead, the end of the handshake, resumeStalled and the
// release in setHeld. When it returns early the bytes stay in the socket, whose read buffer fills
// up to its bound and so slows the peer.
void MediaRelay::onReadable(Connection* c)
{
    if (c->stalled || !c->handshakeDone || (_held && c->protocol == Protocol::Media)) {
        return;
    }
    const QByteArray data = c->socket->readAll();
    if (!data.isEmpty()) {
        c->received += data.size();
        journal({ { QStringLiteral("type"), QStringLiteral("bytes") }, { QStringLiteral("id"), c->id },
            { QStringLiteral("received"), c->received } });
        c->buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
    }
    // The test is on the buffer and not on the new data: after a stall there may be nothing new to
    // read but whole frames still to parse. Bytes that arrive during a close are counted, not
    // parsed.
    if (c->closing || c->buffer.empty()) {
        return;
    }
    if (c->protocol == Protocol::Media) {
        processMedia(c);
    } else {
        processVandrel(c);
    }
}

// --- media service ------------------------------------------------------------------------

void MediaRelay::processMedia(Connection* c)
{
    std::size_t offset = 0;
    // Both flags are tested at each turn because the handler of the previous frame may have set
    // them. After a stall the remaining frames stay in the buffer for resumeStalled.
    while (!c->closing && !c->stalled && offset < c->buffer.size()) {
        const char* data = c->buffer.data() + offset;
        const std::size_t size = c->buffer.size() - offset;
        // A client opens with a bare varint, outside any frame, and the only version accepted is
        // 1. The relay answers with its own, which a script may set to something else.
        if (!c->wireVersionSeen) {
            std::uint64_t version = 0;
            std::size_t used = 0;
            const ParseResult r = readVarint(data, size, 10, version, used);
            if (r == ParseResult::Incomplete) {
                break;
            }
            if (r == ParseResult::Corrupt || version != 1) {
                closeConnection(c, QStringLiteral("wire version %1").arg(version));
                return;
            }
            c->wireVersionSeen = true;
            offset += used;
            std::string reply;
            appendVarint(reply, static_cast<std::uint64_t>(c->faults.wireVersion));
            write(c, reply);
            // Comes after the version reply, so that the broken bytes meet the peer's frame parser
            // and not its version check.
            injectFaultBytes(c);
            continue;
        }
        MediaFrame frame;
        std::string error;
        const ParseResult r = parseMediaFrame(data, size, frame, error);
        if (r == ParseResult::Incomplete) {
            break;
        }
        if (r == ParseResult::Corrupt) {
            closeConnection(c, QString::fromStdString(error));
            return;
        }
        // Control handlers get the content alone. A payload is passed with its header, so it can
        // be forwarded byte for byte without being framed again.
        if (frame.control) {
            handleControl(c, std::string(data + frame.contentOffset, frame.contentSize));
        } else {
            handlePayload(c, std::string(data, frame.totalSize), frame.bitset);
        }
        offset += frame.totalSize;
    }
    if (!c->closing) {
        c->buffer.erase(0, offset); // once per read
    }
}

// Frames, journals and queues one control message. If the message cannot be framed, it is neither
// journaled nor sent.
void MediaRelay::sendControl(Connection* c, const google::protobuf::MessageLite& message, const char* type)
{
    std::string frame;
    if (!makeMediaFrame(frame, true, 0, message.SerializeAsString())) {
        return;
    }
    journal({ { QStringLiteral("type"), QStringLiteral("message") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("dir"), QStringLiteral("out") },
        { QStringLiteral("message"), QLatin1String(type) } });
    write(c, frame);
}

// Sends a status without closing the connection. When a stream request is refused this way the
// role stays None, so the client may try again on the same connection.
void MediaRelay::sendStatus(Connection* c, int code, const QString& text)
{
    mediaService::ControlMsgFromServer reply;
    reply.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(code));
    reply.mutable_replyinfo()->set_statusmessage(text.toStdString());
    journal({ { QStringLiteral("type"), QStringLiteral("status") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("code"), code } });
    sendControl(c, reply, "replyInfo");
}

void MediaRelay::handleControl(Connection* c, const std::string& content)
{
    mediaService::ControlMsgFromClient message;
    if (!message.ParseFromString(content)) {
        closeConnection(c, QStringLiteral("unparsable control message"));
        return;
    }
    // Built before the switch so each case can add its own fields. Each case journals it before
    // acting, which puts a request ahead of its reply in the journal.
    QJsonObject entry = incomingEntry(c->id, message);

    using M = mediaService::ControlMsgFromClient;
    switch (message.of_case()) {
    case M::kWelcome: {
        journal(entry);
        mediaService::ControlMsgFromServer reply;
        reply.mutable_welcome()->set_buildnumber(buildinfo::buildNumber());
        reply.mutable_welcome()->set_controlprotocolversion(1);
        reply.mutable_welcome()->set_canhandlenewcontrolmessages(true);
        sendControl(c, reply, "welcome");
        return;
    }
    case M::kUpstreamRequest: {
        const auto& request = message.upstreamrequest();
        // The length goes to the journal in place of the token itself.
        entry.insert(QStringLiteral("tokenLength"), static_cast<int>(request.accesstoken().size()));
        entry.insert(QStringLiteral("content"), static_cast<int>(request.streamcontenttype()));
        journal(entry);
        if (c->role != Connection::None) {
            closeConnection(c, QStringLiteral("second stream request"));
            return;
        }
        // A scripted status wins over the token checks, so the test gets its code whatever token
        // the client sends.
        if (c->faults.statusCode != 0) {
            sendStatus(c, c->faults.statusCode, QStringLiteral("scripted status"));
            return;
        }
        if (request.accesstoken().empty()) {
            sendStatus(c, common::AUTHENTICATION_ERROR, QStringLiteral("empty access token"));
            return;
        }
        if (tokenRefused(c, request.accesstoken())) {
            return;
        }
        auto* up = new Upstream;
        up->id = QString::number(_nextUpstreamId++);
        up->uri = QStringLiteral("media://127.0.0.1:%1/%2").arg(mediaPort()).arg(up->id);
        up->key.resize(16);
        for (char& b : up->key) {
            b = static_cast<char>(_random() & 0xFF);
        }
        up->owner = c;
        up->content = request.streamcontenttype();
        up->token = QByteArray::fromStdString(request.accesstoken());
        up->createdAtMs = nowMs();
        up->roomId = QString::fromStdString(request.roomid());
        up->subroomId = QString::fromStdString(request.subroomid());
        _upstreams.insert(up->id, up);
        c->role = Connection::Up;
        c->upstream = up;
        c->token = QByteArray::fromStdString(request.accesstoken());
        journal({ { QStringLiteral("type"), QStringLiteral("upstream") }, { QStringLiteral("id"), c->id },
            { QStringLiteral("uri"), up->uri },
            { QStringLiteral("accessKey"), QString::fromLatin1(up->key.toHex()) } });
        mediaService::ControlMsgFromServer reply;
        reply.mutable_streamrequestreply()->set_uri(up->uri.toStdString());
        sendControl(c, reply, "streamRequestReply");
        // Called after the reply has been queued and with the upstream fully linked, so the hook
        // may look it up through upstreams().
        if (_hooks.upstreamOpened) {
            _hooks.upstreamOpened(eventOf(up));
        }
        afterStreamReply(c);
        return;
    }
    case M::kDownstreamRequest: {
        const auto& request = message.downstreamrequest();
        entry.insert(QStringLiteral("tokenLength"), static_cast<int>(request.accesstoken().size()));
        entry.insert(QStringLiteral("upstreamUri"), QString::fromStdString(request.upstreamuri()));
        entry.insert(QStringLiteral("substreamBitset"), static_cast<qint64>(request.substreambitset()));
        journal(entry);
        if (c->role != Connection::None) {
            closeConnection(c, QStringLiteral("second stream request"));
            return;
        }
        if (c->faults.statusCode != 0) {
            sendStatus(c, c->faults.statusCode, QStringLiteral("scripted status"));
            return;
        }
        // The order decides the status: an unknown token is refused first, then an unknown stream,
        // and an empty token or a wrong key last. An empty token for a missing stream thus gets
        // STREAM_NOT_FOUND and not AUTHENTICATION_ERROR.
        if (!request.accesstoken().empty() && tokenRefused(c, request.accesstoken())) {
            return;
        }
        const QUrl url(QString::fromStdString(request.upstreamuri()));
        // value() gives null for an unknown id, and also for an address without a path.
        Upstream* up = _upstreams.value(url.path().mid(1));
        if (!up) {
            sendStatus(c, common::STREAM_NOT_FOUND, QStringLiteral("unknown upstream"));
            return;
        }
        if (request.accesstoken().empty()
            || QByteArray::fromStdString(request.streamaccesskey()) != up->key) {
            sendStatus(c, common::AUTHENTICATION_ERROR, QStringLiteral("access denied"));
            return;
        }
        c->role = Connection::Down;
        c->upstream = up;
        c->token = QByteArray::fromStdString(request.accesstoken());
        c->subscription = request.substreambitset();
        for (const int codec : request.codecs()) {
            c->codecs.insert(codec);
        }
        // Must come before updateCodecs, which collects the codecs from this list.
        up->subscribers.append(c);
        mediaService::ControlMsgFromServer reply;
        reply.mutable_streamrequestreply()->set_uri(QStringLiteral("media://127.0.0.1:%1/%2.%3")
                                                        .arg(mediaPort())
                                                        .arg(up->id)
                                                        .arg(c->id)
                                                        .toStdString());
        sendControl(c, reply, "streamRequestReply");
        updateCodecs(up);
        // A decoder can start only at a keyframe, so the publisher is asked for one rather than
        // leaving the newcomer to wait for the next.
        requestKeyframe(up);
        afterStreamReply(c);
        return;
    }
    case M::kUpdateDownstreamSubscription:
        entry.insert(QStringLiteral("substreamBitset"),
            static_cast<qint64>(message.updatedownstreamsubscription().substreambitset()));
        journal(entry);
        // Takes effect with the next payload. A newly chosen substream needs a keyframe to start
        // from, hence the request.
        c->subscription = message.updatedownstreamsubscription().substreambitset();
        if (c->role == Connection::Down && c->upstream) {
            requestKeyframe(c->upstream);
        }
        return;
    case M::kUpdateDownstreamAccessKey:
        journal(entry);
        // A correct key gets no answer. A subscriber whose publisher has left has no key to match,
        // so it is refused too.
        if (c->role == Connection::Down
            && (!c->upstream
                || QByteArray::fromStdString(message.updatedownstreamaccesskey().streamaccesskey())
                    != c->upstream->key)) {
            sendStatus(c, common::AUTHENTICATION_ERROR, QStringLiteral("access denied"));
        }
        return;
    case M::kRegenerateUpstreamAccessKey:
        journal(entry);
        if (c->role == Connection::Up && c->upstream) {
            // New subscribers need the new key from here on. Current ones keep receiving, as
            // handlePayload does not look at the key.
            for (char& b : c->upstream->key) {
                b = static_cast<char>(_random() & 0xFF);
            }
            journal({ { QStringLiteral("type"), QStringLiteral("upstream") }, { QStringLiteral("id"), c->id },
                { QStringLiteral("uri"), c->upstream->uri },
                { QStringLiteral("accessKey"), QString::fromLatin1(c->upstream->key.toHex()) } });
            if (_hooks.upstreamRekeyed) {
                _hooks.upstreamRekeyed(eventOf(c->upstream));
            }
        }
        return;
    case M::kUpdateAccessToken:
        entry.insert(QStringLiteral("tokenLength"),
            static_cast<int>(message.updateaccesstoken().accesstoken().size()));
        journal(entry);
        c->token = QByteArray::fromStdString(message.updateaccesstoken().accesstoken());
        return;
    case M::kPing: {
        // Echoes the payload with the scripted skew added: with a skew of 500, a ping of 1000
        // comes back as 1500, which shifts any round trip the client works out from it.
        journal(entry);
        const std::uint64_t payload
            = message.ping().payload() + static_cast<std::uint64_t>(c->faults.pongPayloadSkewMs);
        const int id = c->id;
        // Captures the id and not the pointer, since the connection may be dropped during the
        // delay. The server time is taken when the answer is sent, so it includes the delay.
        auto answer = [this, id, payload] {
            if (Connection* target = find(id)) {
                mediaService::ControlMsgFromServer pong;
                pong.mutable_pong()->set_payload(payload);
                pong.mutable_pong()->set_servertimestamp(static_cast<std::uint64_t>(nowMs()));
                sendControl(target, pong, "pong");
            }
        };
        if (c->faults.pongDelayMs > 0) {
            QTimer::singleShot(c->faults.pongDelayMs, this, answer);
        } else {
            answer();
        }
        return;
    }
    case M::kPong:
        entry.insert(QStringLiteral("clientRttMs"), static_cast<qint64>(message.pong().clientrttms()));
        journal(entry);
        return;
    case M::kDisconnect:
        journal(entry);
        closeConnection(c, QStringLiteral("disconnect"));
        return;
    // Messages without a case of their own, the empty one included, are journaled and otherwise
    // ignored; they do not end the connection.
    default:
        journal(entry);
        return;
    }
}

// Faults that belong after a successful stream reply. The disconnect message is sent without
// closing the socket, which leaves the reaction to the client.
void MediaRelay::afterStreamReply(Connection* c)
{
    if (c->faults.disconnect) {
        mediaService::ControlMsgFromServer bye;
        bye.mutable_disconnect();
        sendControl(c, bye, "disconnect");
    }
    stallIfScripted(c);
}

void MediaRelay::stallIfScripted(Connection* c)
{
    if (c->faults.stall) {
        c->stalled = true; // stops reading: the peer's writes queue up until resumeStalled
        journal({ { QStringLiteral("type"), QStringLiteral("stalled") }, { QStringLiteral("id"), c->id } });
    }
}

// Tells the publisher the union of what its subscribers accept, and only when it has changed.
// Subscribers with {1,2} and {2,3} give {1,2,3}; when the second leaves, {1,2} is sent. A
// subscriber that names no codecs changes nothing.
void MediaRelay::updateCodecs(Upstream* up)
{
    if (!up->owner) {
        return;
    }
    std::set<int> codecs;
    for (const Connection* d : up->subscribers) {
        codecs.insert(d->codecs.begin(), d->codecs.end());
    }
    if (codecs == up->codecs) {
        return;
    }
    up->codecs = codecs;
    mediaService::ControlMsgFromServer update;
    auto* list = update.mutable_updatecodeclist();
    for (const int codec : codecs) {
        list->add_codecs(static_cast<mediaService::CodecInfo>(codec));
    }
    sendControl(up->owner, update, "updateCodecList");
}

// Asks for nothing unless the upstream carries face or screen video, as other content has no
// keyframes.
void MediaRelay::requestKeyframe(Upstream* up)
{
    if (!up->owner || (up->content != common::VIDEO_FACE && up->content != common::VIDEO_SCREEN)) {
        return;
    }
    mediaService::ControlMsgFromServer request;
    request.mutable_keyframerequest();
    sendControl(up->owner, request, "keyframeRequest");
}

// Passes one whole frame to each subscriber whose mask shares a bit with the frame's: a mask of 5
// takes bitset 4 but not 2. A frame with bitset 0 reaches nobody.
void MediaRelay::handlePayload(Connection* c, const std::string& frame, std::uint32_t bitset)
{
    if (c->role != Connection::Up || !c->upstream) {
        journal({ { QStringLiteral("type"), QStringLiteral("payload-ignored") },
            { QStringLiteral("id"), c->id } });
        return;
    }
    // Payloads themselves are not journaled; the first one of each upstream is, so a journal tells
    // when a sender began to send (a muted one sends none).
    if (!c->upstream->payloadSeen) {
        c->upstream->payloadSeen = true;
        journal({ { QStringLiteral("type"), QStringLiteral("first-payload") },
            { QStringLiteral("id"), c->id }, { QStringLiteral("uri"), c->upstream->uri },
            { QStringLiteral("content"), c->upstream->content } });
    }
    for (Connection* d : c->upstream->subscribers) {
        if (d->subscription & bitset) {
            forwardMedia(c, d, frame);
        }
    }
}

// Applies the receiver's faults in a fixed order: drop, duplicate, delay, reorder. A draw is made
// only for a fault that is switched on, so changing the order or adding a draw alters what a given
// seed produces.
void MediaRelay::forwardMedia(Connection* from, Connection* to, const std::string& frame)
{
    const MediaFaults& f = to->faults.media;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The draw lies in [0, 1), so a drop of 1 loses every frame.
    if (f.drop > 0 && chance(_random) < f.drop) {
        journal({ { QStringLiteral("type"), QStringLiteral("dropped") }, { QStringLiteral("from"), from->id },
            { QStringLiteral("to"), to->id } });
        return;
    }
    const int copies = (f.duplicate > 0 && chance(_random) < f.duplicate) ? 2 : 1;
    const int fromId = from->id;
    const int toId = to->id;
    // Copies the frame and keeps ids, as it may run from a timer after either connection has gone;
    // a missing receiver just ends it.
    auto send = [this, fromId, toId, frame, copies] {
        Connection* target = find(toId);
        for (int i = 0; target && i < copies; ++i) {
            writeForward(fromId, target, frame);
        }
    };
    // A delay of 40 with a jitter of 10 gives 30 to 50 ms. With a delay of 5 the sum may fall to
    // -5, which is raised to 0. This branch returns, so reorder has no effect while a delay is
    // set, though jitter alone can change the order.
    if (f.delayMs > 0 || f.jitterMs > 0) {
        std::uniform_int_distribution<int> jitter(-f.jitterMs, f.jitterMs);
        QTimer::singleShot(std::max(0, f.delayMs + jitter(_random)), this, send);
        return;
    }
    // Keeps one frame back until the next one has gone out, so A, B arrive as B, A. The holding
    // test stops B from being held in turn. A held frame goes out once, even if a duplicate was
    // drawn for it, and waits for as long as no other frame follows.
    if (f.reorder > 0 && !to->holding && chance(_random) < f.reorder) {
        to->holding = true;
        to->held = frame;
        return;
    }
    send();
    if (to->holding) {
        to->holding = false;
        writeForward(fromId, to, std::move(to->held));
    }
}

// Marks the frame as droppable, which is what lets write discard it when the queue is full. The
// entry is written first, so a frame dropped from the queue also has its "forward" line.
void MediaRelay::writeForward(int fromId, Connection* to, const std::string& frame)
{
    journal({ { QStringLiteral("type"), QStringLiteral("forward") }, { QStringLiteral("from"), fromId },
        { QStringLiteral("to"), to->id }, { QStringLiteral("bytes"), static_cast<qint64>(frame.size()) },
        { QStringLiteral("digest"), QString::number(digest(frame), 16) } });
    write(to, frame, true);
}

void MediaRelay::sendPings()
{
    for (Connection* c : QList<Connection*>(_connections)) {
        // Peers that have no stream yet are not pinged, and neither are vandrel ones.
        if (c->protocol == Protocol::Media && c->role != Connection::None && !c->closing) {
            mediaService::ControlMsgFromServer ping;
            ping.mutable_ping()->set_payload(static_cast<std::uint64_t>(nowMs()));
            sendControl(c, ping, "ping");
        }
    }
}

// --- vandrel ------------------------------------------------------------------------------

void MediaRelay::processVandrel(Connection* c)
{
    std::size_t offset = 0;
    while (!c->closing && !c->stalled && offset < c->buffer.size()) {
        std::size_t headerSize = 0;
        std::size_t bodySize = 0;
        std::string error;
        // Reports the header and body sizes separately; both have to be added to the offset to
        // reach the next frame. An incomplete frame stays in the buffer for the next read.
        const ParseResult r = parseVandrelFrame(
            c->buffer.data() + offset, c->buffer.size() - offset, headerSize, bodySize, error);
        if (r == ParseResult::Incomplete) {
            break;
        }
        if (r == ParseResult::Corrupt) {
            closeConnection(c, QString::fromStdString(error));
            return;
        }
        handleVandrel(c, c->buffer.substr(offset + headerSize, bodySize));
        offset += headerSize + bodySize;
    }
    if (!c->closing) {
        c->buffer.erase(0, offset);
    }
}

// The vandrel counterpart of sendControl, with the same rule: a message that cannot be framed
// leaves no journal entry.
void MediaRelay::sendVandrel(Connection* c, const google::protobuf::MessageLite& message, const char* type)
{
    std::string frame;
    if (!makeVandrelFrame(frame, message.SerializeAsString())) {
        return;
    }
    journal({ { QStringLiteral("type"), QStringLiteral("message") }, { QStringLiteral("id"), c->id },
        { QStringLiteral("dir"), QStringLiteral("out") },
        { QStringLiteral("message"), QLatin1String(type) } });
    write(c, frame);
}

// Parses one message and acts on it. Only an unparsable body or a second stream request closes the
// connection; other unexpected input is journaled and ignored.
void MediaRelay::handleVandrel(Connection* c, const std::string& body)
{
    vandrel::VandrelMsgFromClient message;
    if (!message.ParseFromString(body)) {
        closeConnection(c, QStringLiteral("unparsable vandrel message"));
        return;
    }
    QJsonObject entry = incomingEntry(c->id, message);
    if (message.has_accessinfo()) {
        entry.insert(
            QStringLiteral("tokenLength"), static_cast<int>(message.accessinfo().accesstoken().size()));
    }
    using M = vandrel::VandrelMsgFromClient;
    switch (message.of_case()) {
    case M::kStreamRequest: {
        entry.insert(QStringLiteral("streamID"), QString::fromStdString(message.streamrequest().streamid()));
        journal(entry);
        if (c->member) {
            closeConnection(c, QStringLiteral("second stream request"));
            return;
        }
        c->streamId = QString::fromStdString(message.streamrequest().streamid());
        vandrel::VandrelMsgFromServer welcome;
        welcome.mutable_welcome()->set_version(std::to_string(buildinfo::buildNumber()));
        welcome.mutable_welcome()->set_env("local");
        welcome.mutable_welcome()->set_name("korvanta-mediarelay");
        sendVandrel(c, welcome, "welcome");
        // A scripted status takes the place of the created one. The welcome is sent either way,
        // but any other code returns before membership, so the client may ask again.
        const int code = c->faults.statusCode != 0 ? c->faults.statusCode : common::VANDREL_STREAM_CREATED;
        vandrel::VandrelMsgFromServer status;
        status.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(code));
        status.mutable_streamstatus()->set_streamid(message.streamrequest().streamid());
        sendVandrel(c, status, "streamStatus");
        if (code != common::VANDREL_STREAM_CREATED) {
            return;
        }
        c->member = true;
        // Comes after both replies, so the peer learns that it has joined before its writes begin
        // to back up.
        stallIfScripted(c);
        // The members already on the stream are asked for a keyframe, so that the newcomer can
        // begin to decode.
        for (Connection* other : _connections) {
            if (other != c && other->member && other->streamId == c->streamId) {
                vandrel::VandrelMsgFromServer request;
                request.mutable_keyframerequest();
                sendVandrel(other, request, "keyframeRequest");
            }
        }
        return;
    }
    case M::kVideoFrame:
    case M::kCustomPayload: {
        if (message.has_custompayload() && message.custompayload().has_mousestate()) {
            // The sharer's pointer beside the shared screen, as it came.
            const vandrel::MouseState& mouse = message.custompayload().mousestate();
            entry.insert(QStringLiteral("mouseState"),
                QJsonObject { { QStringLiteral("relativeX"), mouse.relativex() },
                    { QStringLiteral("relativeY"), mouse.relativey() },
                    { QStringLiteral("buttons"), static_cast<qint64>(mouse.buttons()) } });
        }
        journal(entry);
        // Frames from a peer that has not joined are journaled but go no further.
        if (!c->member) {
            return;
        }
        if (message.has_videoframe() && !c->sending) {
            // Must be worked out before c->sending is set, or the connection would find itself.
            // The hook thus hears true when the first sender on a stream begins and false, from
            // dropConnection, when the last one has gone.
            const bool first = !vandrelSenderOf(c->streamId);
            c->sending = true;
            if (first && _hooks.vandrelSending) {
                _hooks.vandrelSending(c->streamId, true);
            }
        }
        vandrel::VandrelMsgFromServer out;
        if (message.has_videoframe()) {
            *out.mutable_videoframe() = message.videoframe();
        } else {
            *out.mutable_custompayload() = message.custompayload();
        }
        // Framed once and shared by all receivers, so their journaled digests are equal for the
        // same frame.
        std::string frame;
        if (!makeVandrelFrame(frame, out.SerializeAsString())) {
            return;
        }
        for (Connection* other : QList<Connection*>(_connections)) {
            if (other != c && other->member && other->streamId == c->streamId) {
                forwardMedia(c, other, frame);
            }
        }
        return;
    }
    case M::kPing: {
        journal(entry);
        // Answering anything but a PING would send a client's own PONG back to it.
        if (message.ping().type() != vandrel::PING) {
            return;
        }
        vandrel::VandrelMsgFromServer pong;
        *pong.mutable_ping() = message.ping();
        pong.mutable_ping()->set_type(vandrel::PONG);
        // Taken when the ping arrives, unlike the media pong, so a scripted delay does not show in
        // this time. The fields not set here come back as the client sent them.
        pong.mutable_ping()->set_vandreltimestamp(nowMs());
        const int id = c->id;
        auto answer = [this, id, pong] {
            if (Connection* target = find(id)) {
                sendVandrel(target, pong, "ping");
            }
        };
        if (c->faults.pongDelayMs > 0) {
            QTimer::singleShot(c->faults.pongDelayMs, this, answer);
        } else {
            answer();
        }
        return;
    }
    default:
        journal(entry);
        return;
    }
}

} // namespace mediarelay
