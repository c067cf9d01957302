#pragma once

// The project's own media relay: a media-service server and a vandrel server on 127.0.0.1 that
// pass media between the streams connected to them, with faults to inject per connection and a
// journal of what happened. Used in process by the tests and by the korvanta-mediarelay program.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace google::protobuf {
class MessageLite;
}

class QFile;
class QSslSocket;
class QTcpServer;
class QTimer;

namespace mediarelay {

// Faults on the media that the relay forwards (probabilities 0..1, times in ms).
struct MediaFaults {
    double drop = 0;
    int delayMs = 0;
    int jitterMs = 0;
    double reorder = 0;
    double duplicate = 0;
};

enum class Protocol { Media, Vandrel, VandrelPlain };

// Faults of one connection, chosen by the script when it is accepted.
struct ConnectionFaults {
    MediaFaults media; // on what is forwarded to this connection
    int pongDelayMs = 0;
    qint64 pongPayloadSkewMs = 0; // added to the echoed ping payload (a peer whose clock jumps)
    bool truncate = false; // half a frame, then nothing (media: after the wire version)
    bool garbage = false; // bytes that are no frame (media: after the wire version)
    bool stall = false; // stops reading once the stream request is answered, until resumed
    bool silence = false; // after the TLS handshake: never write anything
    int wireVersion = 1; // media service: the wire version written
    int statusCode = 0; // media: replyInfo code answering the stream request instead of the reply;
                        // vandrel: stream status sent instead of 105 (104, 1100, 1101)
    bool disconnect = false; // media: a Disconnect right after the stream request reply
};

struct RelayOptions {
    quint16 mediaPort = 0;
    quint16 vandrelPort = 0;
    bool vandrelPlain = false;
    quint16 vandrelPlainPort = 0;
    QSslCertificate certificate;
    QSslKey privateKey;
    QString journalPath;
    std::uint32_t seed = 1;
    MediaFaults faults; // for every connection that the script does not change
    int pingIntervalMs = 1000; // the relay's own pings on media-service connections
    // Each connection's writes: up to `socketHighWater` bytes are handed to its socket; beyond that
    // they wait in the connection's queue, which holds at most `queueLimit` bytes. A queue over its
    // limit drops its oldest forwarded media (never the relay's own messages), so a peer that does
    // not read costs bounded memory and delays no one else.
    qint64 socketHighWater = 256 * 1024;
    qint64 queueLimit = 8 * 1024 * 1024;
};

// One media-service upstream as a host program (the local platform) learns of it.
struct UpstreamEvent {
    QString id; // the stream id, the URI's path
    QString uri;
    QByteArray key; // the current access key
    QByteArray token; // the join token the upstream was requested with
    int content = 0; // common.StreamContentType
    qint64 createdAtMs = 0; // when the relay accepted it (ms since the epoch)
    QString roomId; // as the upstream request named them
    QString subroomId;
};

// How a host program takes part: it may refuse join tokens it does not know (the stream request
// is answered with 1002) and hears of every upstream opened, re-keyed and closed. Unset members
// accept every token and hear nothing, as the standalone relay does.
struct RelayHooks {
    std::function<bool(const QByteArray& token)> acceptToken;
    std::function<void(const UpstreamEvent&)> upstreamOpened;
    std::function<void(const UpstreamEvent&)> upstreamRekeyed;
    std::function<void(const UpstreamEvent&)> upstreamClosed;
    // A vandrel stream id gets its first sender of video (a member that sent a frame) or loses its
    // last one (that member's connection closed).
    std::function<void(const QString& streamId, bool sending)> vandrelSending;
};

// What one connection has waiting to be written.
struct QueueState {
    qint64 queuedBytes = 0; // in the relay's queue
    int queuedFrames = 0;
    qint64 socketBytes = 0; // handed to the socket, not yet sent
    qint64 droppedFrames = 0; // forwarded media dropped from the queue so far
};

class MediaRelay : public QObject {
    Q_OBJECT
public:
    using Script
        = std::function<ConnectionFaults(Protocol protocol, int ordinal, const ConnectionFaults& defaults)>;

    explicit MediaRelay(RelayOptions options, QObject* parent = nullptr);
    ~MediaRelay() override;

    // Listens on the configured ports (0 picks one); false with error() on failure.
    bool start();
    QString error() const { return _error; }
    quint16 mediaPort() const;
    quint16 vandrelPort() const;
    quint16 vandrelPlainPort() const;

    // Chooses the faults of each accepted connection (ordinal counts per protocol from 0).
    void setScript(Script script) { _script = std::move(script); }
    void setHooks(RelayHooks hooks) { _hooks = std::move(hooks); }
    // Sets the media faults and the pong delay of every connection, the live ones and those still
    // to come (scripted faults of new connections start from these).
    void setFaults(const MediaFaults& faults, int pongDelayMs);
    // The upstreams open now, oldest first.
    QList<UpstreamEvent> upstreams() const;
    // Ends every stall: stalled connections read and write again.
    void resumeStalled();
    // Holds every media connection, the live ones and new ones: nothing is read from them and
    // nothing written to them (what would be written is dropped), so their peers hear nothing,
    // not even a ping, until released; then what they sent meanwhile is read.
    void setHeld(bool held);
    bool held() const { return _held; }
    // Bytes received so far on one connection (by journal id).
    qint64 bytesReceived(int connectionId) const;
    // What waits to be written to one connection (by journal id); all zero for an unknown id.
    QueueState queueState(int connectionId) const;

signals:
    void journalWritten(const QJsonObject& entry);

private:
    struct Connection;
    struct Upstream;

    void accept(QSslSocket* socket, Protocol protocol);
    void onReadable(Connection* c);
    void onHandshakeDone(Connection* c);
    void injectFaultBytes(Connection* c);
    void closeConnection(Connection* c, const QString& reason);
    void dropConnection(int id);
    Connection* find(int id) const;
    bool vandrelSenderOf(const QString& streamId) const;
    void write(Connection* c, const std::string& bytes, bool droppable = false);
    void drain(Connection* c);
    void journal(QJsonObject entry);
    bool tokenRefused(Connection* c, const std::string& token);
    UpstreamEvent eventOf(const Upstream* upstream) const;

    void processMedia(Connection* c);
    void handleControl(Connection* c, const std::string& content);
    void handlePayload(Connection* c, const std::string& frame, std::uint32_t bitset);
    void sendControl(Connection* c, const google::protobuf::MessageLite& message, const char* type);
    void sendStatus(Connection* c, int code, const QString& message);
    void afterStreamReply(Connection* c);
    void stallIfScripted(Connection* c);
    void updateCodecs(Upstream* upstream);
    void requestKeyframe(Upstream* upstream);
    void forwardMedia(Connection* from, Connection* to, const std::string& frame);
    void writeForward(int fromId, Connection* to, const std::string& frame);
    void sendPings();

    void processVandrel(Connection* c);
    void handleVandrel(Connection* c, const std::string& body);
    void sendVandrel(Connection* c, const google::protobuf::MessageLite& message, const char* type);

    RelayOptions _options;
    Script _script;
    RelayHooks _hooks;
    QString _error;
    QTcpServer* _media = nullptr;
    QTcpServer* _vandrel = nullptr;
    QTcpServer* _vandrelPlain = nullptr;
    QTimer* _pingTimer = nullptr;
    std::unique_ptr<QFile> _journal;
    std::mt19937 _random;
    int _nextConnectionId = 1;
    int _nextUpstreamId = 1;
    int _ordinals[3] = {};
    QList<Connection*> _connections;
    QHash<QString, Upstream*> _upstreams; // by id
    int _pongDelayMs = 0; // for every connection the script does not change
    bool _held = false; // setHeld
};

// Parses a program fault option "drop=P", "delay=MS[:JITTER]", "reorder=P", "duplicate=P" into
// faults; false for anything else.
bool parseFaultOption(const QString& text, MediaFaults& faults);

} // namespace mediarelay
