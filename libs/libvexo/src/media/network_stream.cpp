/*
 * Carries one audio or video stream over a TLS socket, with control messages and media sharing it
 * as frames. After a random delay it connects, checks the certificate pin, sends a version byte
 * and a hello; the server's welcome triggers the stream request, and the reply makes the stream
 * Live and starts the pings. Outgoing media passes only while Live. Closing and Error shut the
 * socket, and an unconnected socket leads to Disconnected and delayed self-deletion, so a plain
 * pointer to a stream can dangle. Complete incoming frames restart the watchdog.
 */
#include "media/network_stream.h"

#include "media/stream_flags.h"
#include "media/utils_protobuf.h"

#include "base/certpin.h"
#include "base/utils_base.h"
#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "mediaService/wireProtocol.pb.h"
#include "settings/url_helpers.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMetaEnum>
#include <QSslSocket>

#include <atomic>
#include <mutex>

namespace {

constexpr quint16 defaultPort = 443;
// Must stay below 128: socketConnected sends it as one raw byte, which equals its varint form only
// up to 127, while the server's version is read as a varint.
constexpr std::uint32_t wireVersion = 1;

// Guards g_timing and g_writeHook, which are shared by all streams of the process.
std::mutex g_testMutex;
NetworkStream::Timing g_timing;
std::function<qint64(NetworkStream*, const QByteArray&)> g_writeHook;
// Mirrors of the seams above that the per-frame path reads without taking the lock.
std::atomic<bool> g_writeHookSet { false };
// Seeded from a default Timing, so it agrees with g_timing even when setTimingForTesting is not
// called.
std::atomic<std::chrono::milliseconds::rep> g_watchdogMs { NetworkStream::Timing().watchdog.count() };

// Wall-clock time, not a monotonic clock, so a difference of two readings can come out negative
// when the system clock is set back.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

std::string msText(std::chrono::milliseconds ms) { return std::to_string(ms.count()) + " ms"; }

utils::ByteSpan span(const char* begin, const char* end)
{
    return utils::ByteSpan(reinterpret_cast<const std::uint8_t*>(begin), reinterpret_cast<const std::uint8_t*>(end));
}

common::StreamContentType toProtoContent(StreamContent::Type content)
{
    switch (content) {
    case StreamContent::VideoFace:
        return common::VIDEO_FACE;
    case StreamContent::VideoScreen:
        return common::VIDEO_SCREEN;
    case StreamContent::Audio:
        return common::AUDIO;
    default:
        return common::STREAM_CONTENT_UNDEFINED;
    }
}

mediaService::CodecInfo toCodecInfo(Media::Codec codec)
{
    switch (codec) {
    case Media::Codec::Opus:
        return mediaService::OPUS;
    case Media::Codec::VP8:
        return mediaService::VP8;
    case Media::Codec::VP9:
        return mediaService::VP9;
    default:
        return mediaService::INVALID;
    }
}

// Takes a plain int because the value comes from the server. A number with no counterpart gives
// nullopt, which lets processUpdateCodecListMsg skip that entry and keep the rest.
std::optional<Media::Codec> fromCodecInfo(int value)
{
    switch (value) {
    case mediaService::OPUS:
        return Media::Codec::Opus;
    case mediaService::VP8:
        return Media::Codec::VP8;
    case mediaService::VP9:
        return Media::Codec::VP9;
    default:
        return std::nullopt;
    }
}

// Common start of the client messages built in this file, so that none goes out without a request
// id.
mediaService::ControlMsgFromClient newClientMessage()
{
    mediaService::ControlMsgFromClient message;
    message.set_requestid(utils::nextRequestId());
    return message;
}

} // namespace

// Also reaches streams that already exist: the watchdog, deletion, verification and ping times are
// read again when they are next needed. Only the connect delay is fixed, because the constructor
// reads it once.
void NetworkStream::setTimingForTesting(const Timing& timing)
{
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_timing = timing;
    // Has to change together with g_timing, since parseFrame reads this copy and the other
    // watchdog starts read the struct.
    g_watchdogMs.store(timing.watchdog.count());
}

NetworkStream::Timing NetworkStream::timing()
{
    std::lock_guard<std::mutex> lock(g_testMutex);
    return g_timing;
}

void NetworkStream::setWriteHookForTesting(std::function<qint64(NetworkStream*, const QByteArray&)> hook)
{
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_writeHookSet.store(static_cast<bool>(hook));
    g_writeHook = std::move(hook);
}

// Prints the address through rawPointer, because streaming the pointer itself would call this
// operator again. The token and the access key are left out of the text.
std::ostream& operator<<(std::ostream& out, const NetworkStream* stream)
{
    if (!stream) {
        return out << "NetworkStream(nullptr)";
    }
    return out << "NetworkStream{" << flog::detail::rawPointer(stream)
               << ",dir=" << (stream->isUpstream() ? "upstream" : "downstream")
               << ",content=" << stream->_info.content << ",status=" << stream->_status
               << ",url=" << stream->_info.url << ",streamId=" << stream->_info.id << "}";
}

// Works only inside member functions, since it adds this as a field.
#define STREAM_LOG(level) FLOG_##level << flog::field("obj", this)

// Does no network work itself: connecting waits for a timer, so the creator can connect its slots
// first, and a running event loop is required.
NetworkStream::NetworkStream(MediaStreamInfo info, QByteArray token, QString roomId, QString subroomId, QObject* parent)
    : QObject(parent)
    , _info(std::move(info))
    , _token(std::move(token))
    , _roomId(std::move(roomId))
    , _subroomId(std::move(subroomId))
    , _socket(new QSslSocket(this))
    , _connectTimer(this)
    , _pingTimer(this)
    , _watchdogTimer(this)
{
    _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Waits for encrypted, not connected, so the handshake with the media service begins only once
    // TLS is up.
    connect(_socket, &QSslSocket::encrypted, this, &NetworkStream::socketConnected);
    connect(_socket, &QSslSocket::stateChanged, this, &NetworkStream::socketStateChanged);
    connect(_socket, &QSslSocket::errorOccurred, this, &NetworkStream::socketError);
    connect(_socket, &QSslSocket::readyRead, this, &NetworkStream::socketHasData);
    connect(_socket, &QSslSocket::sslErrors, this, &NetworkStream::socketSslErrors);

    const Timing t = timing();
    connect(&_connectTimer, &QTimer::timeout, this, &NetworkStream::connectToServer);
    connect(&_pingTimer, &QTimer::timeout, this, &NetworkStream::sendPingMsg);
    connect(&_watchdogTimer, &QTimer::timeout, this, &NetworkStream::watchdogTimeout);
    connect(this, &NetworkStream::streamConnected, this, &NetworkStream::onStreamConnected);
    // A downstream has nothing for the engine to confirm, so only an upstream starts the
    // verification timer when its id arrives.
    if (isUpstream()) {
        connect(this, &NetworkStream::streamIdChanged, this, &NetworkStream::startUpstreamVerifyTimer);
    }
    _watchdogTimer.setSingleShot(true);
    _watchdogTimer.setInterval(t.watchdog);
    _pingTimer.setInterval(t.pingInterval);
    _connectTimer.setSingleShot(true);
    // The delay is drawn at random between the two limits, so streams created together do not all
    // connect at the same moment.
    _connectTimer.start(utils::randomBetween(t.connectDelayMin, t.connectDelayMax));
    STREAM_LOG(DEBUG) << "created network stream";
}

NetworkStream::~NetworkStream()
{
    STREAM_LOG(DEBUG) << "destroyed network stream";
    // The socket is a child and is destroyed by the QObject base, after the members here are gone.
    // Without this, a signal from its teardown could reach a slot of a half-destroyed object.
    _socket->disconnect(this);
}

void NetworkStream::connectToServer()
{
    // The default applies only when the URL names no port: a URL with port 8443 connects there,
    // one without connects to 443.
    const int port = _info.url.port(defaultPort);
    const QString host = _info.url.host(QUrl::FullyDecoded);
    STREAM_LOG(INFO) << "connecting to media service" << flog::field("host", host) << flog::field("port", port);
    _socket->connectToHostEncrypted(host, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    setStatus(StreamStatus::Starting);
}

void NetworkStream::socketConnected()
{
    STREAM_LOG(INFO) << "socket connected";
    // Nothing of ours goes out before the peer's key passed the pin check.
    if (!certpin::checkCertificatePinning(_socket->peerCertificate())) {
        STREAM_LOG(ERROR) << "certificate failed pin test";
        setStatus(StreamStatus::Closing);
        return;
    }
    // Goes out as a bare byte outside any frame, ahead of the first control message.
    writeToSocket(QByteArray(1, static_cast<char>(wireVersion)));
    // writeToSocket sets Closing when the byte could not be written in full, and then a hello
    // would be pointless.
    if (_status == StreamStatus::Closing || _status == StreamStatus::Error) {
        return;
    }
    sendClientHelloMsg();
}

void NetworkStream::socketHasData() { receiveBytes(_socket->readAll()); }

// Takes bytes in chunks of any size and keeps an incomplete tail for the next call. With two
// frames of 40 bytes and 10 bytes of a third, offset goes 0, 40, 80, the parser then returns 0,
// and the last 10 bytes stay in the buffer.
void NetworkStream::receiveBytes(const QByteArray& data)
{
    _receiveBuffer.append(data);
    // Counted before parsing, so bytes of frames that are later dropped or rejected still show up
    // in the totals.
    emit bytesReceived(static_cast<int>(data.size()));
    // Every complete frame is taken at an offset; the buffer is compacted once per read.
    std::size_t offset = 0;
    try {
        const auto size = static_cast<std::size_t>(_receiveBuffer.size());
        // The status is tested again for each frame, because handling one can end the stream, and
        // the frames behind it must then not be processed.
        while (offset < size && _status != StreamStatus::Closing && _status != StreamStatus::Error) {
            const char* bytes = _receiveBuffer.constData();
            const std::size_t used
                = _wireVersionReceived ? parseFrame(bytes, size, offset) : parseWireVersion(bytes + offset, size - offset);
            // Zero means that more bytes are needed, not that something is wrong; bad data is
            // reported by an exception.
            if (used == 0) {
                break;
            }
            offset += used;
        }
    } catch (const flog::exception& e) {
        STREAM_LOG(ERROR) << e;
        _receiveBuffer.clear();
        setStatus(StreamStatus::Closing);
        return;
    } catch (const std::exception& e) {
        STREAM_LOG(ERROR) << e.what();
        _receiveBuffer.clear();
        setStatus(StreamStatus::Closing);
        return;
    }
    if (_status == StreamStatus::Closing || _status == StreamStatus::Error) {
        _receiveBuffer.clear();
        return;
    }
    _receiveBuffer.remove(0, static_cast<qsizetype>(offset));
}

// Runs on each read until the leading varint is complete, then _wireVersionReceived switches
// receiveBytes to frames for good. The single byte 0x01 gives version 1 and a return value of 1.
std::size_t NetworkStream::parseWireVersion(const char* data, std::size_t size)
{
    std::uint32_t version = 0;
    const std::uint32_t used = utils::unserializeVarint(span(data, data + size), version);
    if (used == 0) {
        return 0;
    }
    if (version != wireVersion) {
        STREAM_LOG(ERROR) << "wire version reported by server is not supported by this client"
                          << flog::field("wireVersion", version);
        // Caught in receiveBytes, which closes the stream.
        throw FLOG_OBJ_EXCEPTION(this, "invalid invalid wire protocol version") << flog::field("serverWireVersion", version);
    }
    _wireVersionReceived = true;
    STREAM_LOG(INFO) << "wire version received from remote and looks good" << flog::field("wireVersion", version);
    return used;
}

std::size_t NetworkStream::parseFrame(const char* data, std::size_t size, std::size_t offset)
{
    mediaframe::Frame frame;
    const std::size_t used = mediaframe::read(data, size, offset, frame);
    if (used == 0) {
        return 0;
    }
    // Restarted by complete frames only, so a peer that sends part of a frame and then stalls
    // still times out. Media frames count as a sign of life just like control messages.
    _watchdogTimer.start(std::chrono::milliseconds(g_watchdogMs.load()));
    if (frame.control) {
        mediaService::ControlMsgFromServer message;
        // A control frame that cannot be decoded ends the stream through the exception, since a
        // lost reply would leave the handshake hanging.
        if (!message.ParseFromArray(frame.content, static_cast<int>(frame.contentSize))) {
            throw FLOG_OBJ_EXCEPTION(this, "failed to unserialize a control message from buffer")
                << flog::field("msgSize", static_cast<std::uint64_t>(frame.contentSize));
        }
        processControlMsg(message);
    } else {
        receivePayload(frame.content, frame.contentSize, frame.bitset);
    }
    return used;
}

void NetworkStream::receivePayload(const char* data, std::size_t size, SubstreamBitset bitset)
{
    // Muting discards the content only; parseFrame has already restarted the watchdog, so a muted
    // stream stays connected.
    if (_muted) {
        return;
    }
    switch (Media::typeFromContent(_info.content)) {
    case Media::Type::Audio:
        // This constructor copies the bytes, so the receiver's data stays valid after receiveBytes
        // compacts its buffer.
        emit audioDataOut(QByteArray(data, static_cast<qsizetype>(size)));
        return;
    case Media::Type::Video: {
        VideoFrameData frame = toVideoFrameData(data, size, SubstreamBitset::toLayerId(bitset));
        if (!frame.bytes.isEmpty()) {
            _lastVideoPayloadValid = true;
            emit videoDataOut(std::move(frame));
            return;
        }
        // Warns only at the first bad frame after a good one: good, bad, bad, good, bad gives two
        // warnings, not three.
        if (_lastVideoPayloadValid) {
            STREAM_LOG(WARNING) << "invalid video frame data payload received";
        }
        _lastVideoPayloadValid = false;
        return;
    }
    default:
        return;
    }
}

void NetworkStream::audioDataIn(QByteArray data)
{
    // Returns silently, because sendPayload would log a warning for every audio packet that
    // arrives before the stream is Live.
    if (_status != StreamStatus::Live || _muted) {
        return;
    }
    // Audio has no layers, so its substream bitset is the fixed value 1; video derives it from the
    // layer id.
    sendPayload(data.constData(), static_cast<std::size_t>(data.size()), SubstreamBitset(1));
}

void NetworkStream::videoDataIn(VideoFrameData data)
{
    if (_status != StreamStatus::Live) {
        return;
    }
    if (!fromVideoFrameData(data, _videoPayloadBuffer)) {
        STREAM_LOG(ERROR) << "fromVideoFrameData failed";
        return;
    }
    SubstreamBitset bitset;
    try {
        // Throws for a layer id that it cannot map. It is caught here so that one bad frame is
        // dropped and the exception does not escape into the caller.
        bitset = SubstreamBitset::fromLayerId(data.layerId);
    } catch (const flog::exception& e) {
        STREAM_LOG(ERROR) << e;
        return;
    }
    sendPayload(_videoPayloadBuffer.constData(), static_cast<std::size_t>(_videoPayloadBuffer.size()), bitset);
}

// A local switch that sends nothing to the server. It holds back outgoing audio and incoming media
// of both kinds; videoDataIn does not look at it.
void NetworkStream::requestMuteChange(bool mute) { _muted = mute; }

// Drops what cannot be sent now and keeps no queue, so a setting that has to survive until Live
// must be stored by its caller and sent again from onStreamConnected.
void NetworkStream::sendControlMsg(const mediaService::ControlMsgFromClient& message)
{
    if (_socket->state() != QAbstractSocket::ConnectedState) {
        STREAM_LOG(WARNING) << "sendControlMsg wrong socket state... dropping message"
                            << flog::field("msgType", static_cast<int>(message.of_case()))
                            << flog::field("state", _socket->state());
        return;
    }
    using M = mediaService::ControlMsgFromClient;
    // Before Live only the hello and the two stream requests pass, because they are what leads to
    // Live. A ping, pong or disconnect at that stage is dropped.
    if (_status != StreamStatus::Live && message.of_case() != M::kWelcome && message.of_case() != M::kUpstreamRequest
        && message.of_case() != M::kDownstreamRequest) {
        STREAM_LOG(ERROR) << "sendControlMsg wrong stream status... dropping message" << flog::field("status", _status);
        return;
    }
    QByteArray frame;
    if (!mediaframe::writeControl(frame, QByteArray::fromStdString(message.SerializeAsString()))) {
        return;
    }
    writeToSocket(frame);
}

void NetworkStream::sendPayload(const char* data, std::size_t size, SubstreamBitset bitset)
{
    if (_status != StreamStatus::Live) {
        STREAM_LOG(WARNING) << "dropping payload because stream is not ready" << flog::field("state", _socket->state())
                            << flog::field("status", _status);
        return;
    }
    // Builds the frame in a member buffer that is used again for the next payload, so the bytes
    // are valid only until then.
    if (!mediaframe::writePayload(_payloadBuffer, data, size, bitset)) {
        return;
    }
    writeToSocket(_payloadBuffer);
}

void NetworkStream::writeToSocket(const QByteArray& bytes)
{
    std::function<qint64(NetworkStream*, const QByteArray&)> hook;
    if (g_writeHookSet.load()) {
        std::lock_guard<std::mutex> lock(g_testMutex);
        // Copied under the lock but called after its release, so a hook may use timing() or
        // replace itself without a deadlock. If the hook was cleared after the flag was read, the
        // copy is empty and the socket is used.
        hook = g_writeHook;
    }
    const qint64 written = hook ? hook(this, bytes) : _socket->write(bytes);
    // Emitted before the length check, so a short write still reports the bytes that were taken.
    emit bytesSent(static_cast<int>(written));
    if (written != bytes.size()) {
        STREAM_LOG(ERROR) << "could not write all data to socket" << flog::field("expected", bytes.size())
                          << flog::field("actual", written);
        // Part of a frame went out (or none of it): the peer's reader is out of step for good.
        setStatus(StreamStatus::Closing);
    }
}

// Central point for status changes; a repeated status does nothing, so statusChanged fires only on
// a real change.
void NetworkStream::setStatus(StreamStatus status)
{
    if (status == _status) {
        return;
    }
    STREAM_LOG(DEBUG) << "state changed" << flog::field("previous", _status) << flog::field("new", status);
    // Set before the signal, so slots that read the status see the new value.
    _status = status;
    emit statusChanged(status);
    // Both values end the connection, not just label it. Closing the socket then drives
    // socketStateChanged, which goes on to Disconnected and deletion.
    if (status == StreamStatus::Closing || status == StreamStatus::Error) {
        _pingTimer.stop();
        if (_socket->state() != QAbstractSocket::UnconnectedState) {
            _socket->close();
        }
    }
}

void NetworkStream::socketStateChanged(QAbstractSocket::SocketState state)
{
    STREAM_LOG(INFO) << "socket state changed" << flog::field("state", state);
    const Timing t = timing();
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
        // Name lookup and connecting share one time limit. With a limit of 10 s, a lookup that
        // took 4 s leaves 6 s for connecting, because the running timer is not restarted.
        if (!_watchdogTimer.isActive()) {
            _watchdogTimer.start(t.watchdog);
        }
    } else if (state == QAbstractSocket::ConnectedState) {
        // Reached when TCP is up but before TLS is done, so a fresh limit covers the TLS handshake
        // and the wait for the first complete frame.
        _watchdogTimer.start(t.watchdog);
        return;
    } else {
        _watchdogTimer.stop();
    }
    // Final state: nothing here connects again, so a new attempt takes a new object. The timer
    // uses this as its context and is dropped if the stream is deleted earlier.
    if (state == QAbstractSocket::UnconnectedState) {
        setStatus(StreamStatus::Disconnected);
        const auto destroyTime = utils::randomBetween(t.deleteDelayMin, t.deleteDelayMax);
        STREAM_LOG(DEBUG) << "starting network stream delete timer" << flog::field("destroyTime", msText(destroyTime));
        QTimer::singleShot(destroyTime, Qt::VeryCoarseTimer, this, &QObject::deleteLater);
    }
}

void NetworkStream::socketError(QAbstractSocket::SocketError error)
{
    // While Closing, socket errors are a consequence of our own shutdown and are not worth
    // reporting.
    if (_status == StreamStatus::Closing) {
        return;
    }
    const QString description = QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error));
    STREAM_LOG(WARNING) << "media server socket error" << flog::field("errorDescription", description);
    // In status Error the server's own message is reported by processControlMsg, so a socket error
    // that follows from closing must not add a second report.
    if (_status != StreamStatus::Error) {
        reportServiceError(QStringLiteral("socketError"), description, QStringLiteral("media server socket error"));
    }
    // A socket that has already left the connected state needs no push; its state change leads to
    // Disconnected by itself.
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        setStatus(StreamStatus::Closing);
    }
}

// Only logs. Since ignoreSslErrors is not called, Qt breaks off the handshake, encrypted is not
// emitted and no byte of the protocol is sent.
void NetworkStream::socketSslErrors(const QList<QSslError>& errors)
{
    std::string text = "[";
    for (int i = 0; i < errors.size(); ++i) {
        text += (i ? "," : "") + errors[i].errorString().toStdString();
    }
    text += "]";
    STREAM_LOG(ERROR) << "socket ssl error" << flog::field("errors", text);
}

void NetworkStream::watchdogTimeout()
{
    const Timing t = timing();
    // Whole seconds, rounded down: a watchdog of 2500 ms reads as 2s in the message.
    const auto seconds = QString::number(std::chrono::duration_cast<std::chrono::seconds>(t.watchdog).count());
    // The same timer covers two cases: a connected server that went silent, and a connection that
    // did not come about. They are reported under different methods and statuses.
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        reportServiceError(QStringLiteral("mediaServer"), QStringLiteral("watchdog_timeout"),
            QStringLiteral("timed out while waiting for any message after %1s").arg(seconds));
        STREAM_LOG(WARNING) << "watchdog timer triggered" << flog::field("timeout", msText(t.watchdog));
    } else {
        reportServiceError(QStringLiteral("socketError"), QStringLiteral("timeout"),
            QStringLiteral("connection timed out after %1s").arg(seconds));
        STREAM_LOG(WARNING) << "connection timed out" << flog::field("after", msText(t.watchdog))
                            << flog::field("state", _socket->state()) << flog::field("status", _status);
    }
    // Comes after the report, which still needs the peer's name and address from the socket. It
    // discards unsent data and goes straight to the unconnected state, which schedules deletion.
    _socket->abort();
}

bool NetworkStream::isUpstreamVerifiedByEngine() const
{
    if (!isUpstream()) {
        STREAM_LOG(ERROR) << "checked for upstream verified on a downstream";
        return true;
    }
    // The empty test matters: before the server has assigned an id, two empty strings would
    // otherwise count as a match.
    return !_verifiedStreamId.isEmpty() && _verifiedStreamId == _info.id;
}

void NetworkStream::startUpstreamVerifyTimer()
{
    if (isUpstreamVerifiedByEngine()) {
        return;
    }
    // Gives the engine a limited time to name this id through setVerifiedUpstreamId;
    // checkUpstreamVerified shuts the stream down if it has not.
    QTimer::singleShot(timing().upstreamVerification, Qt::CoarseTimer, this, &NetworkStream::checkUpstreamVerified);
}

void NetworkStream::checkUpstreamVerified()
{
    if (isUpstreamVerifiedByEngine()) {
        return;
    }
    STREAM_LOG(WARNING) << "upstream verification timed out" << flog::field("after", msText(timing().upstreamVerification))
                        << flog::field("streamId", _info.id) << flog::field("verifiedStreamId", _verifiedStreamId);
    shutdownAndDestroy();
}

// Going from an id to empty means removal and ends the stream; empty to empty does nothing. A
// different id is only stored, and a mismatch has no effect until checkUpstreamVerified runs.
void NetworkStream::setVerifiedUpstreamId(QString verifiedStreamId)
{
    if (!_verifiedStreamId.isEmpty() && verifiedStreamId.isEmpty()) {
        STREAM_LOG(INFO) << "upstream removed by the engine";
        shutdownAndDestroy();
        return;
    }
    if (verifiedStreamId != _verifiedStreamId) {
        _verifiedStreamId = verifiedStreamId;
    }
}

void NetworkStream::shutdownAndDestroy()
{
    // The goodbye is best effort: sendControlMsg lets a disconnect through only while Live, so a
    // stream still in its handshake goes without one.
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        mediaService::ControlMsgFromClient message = newClientMessage();
        message.mutable_disconnect()->set_reason(mediaService::DONE);
        sendControlMsg(message);
    }
    // Deferred because GO_AWAY leads here from inside receiveBytes, which still uses the object
    // after this returns.
    deleteLater();
}

void NetworkStream::reportServiceError(const QString& method, const QString& status, const QString& error)
{
    ErrorInfo info;
    info.timestamp = QDateTime::currentSecsSinceEpoch();
    info.service = "media";
    info.method = method.toStdString();
    info.status = status.toStdString();
    // The peer name is empty before a connection was attempted, so the host from the stream URL
    // stands in for it.
    const QString peer = _socket->peerName();
    info.endpoint = (peer.isEmpty() ? _info.url.host(QUrl::FullyDecoded) : peer).toStdString();
    info.endpointIP = _socket->peerAddress().toString().toStdString();
    info.error = error.toStdString();
    emit serviceError(info);
}

// --- control protocol ----------------------------------------------------------------------

void NetworkStream::sendClientHelloMsg()
{
    STREAM_LOG(DEBUG) << "sending clientHello message";
    mediaService::ControlMsgFromClient message = newClientMessage();
    auto* welcome = message.mutable_welcome();
    welcome->set_buildnumber(buildinfo::buildNumber());
    welcome->set_clientlaunchid(utils::launchId());
    welcome->set_controlprotocolversion(1);
    welcome->set_canhandlenewcontrolmessages(true);
    sendControlMsg(message);
}

// Names the room but no stream: the id of an upstream is assigned by the server and arrives in the
// reply.
void NetworkStream::sendRequestUpstreamMsg()
{
    STREAM_LOG(DEBUG) << "sending upstream request message";
    mediaService::ControlMsgFromClient message = newClientMessage();
    auto* request = message.mutable_upstreamrequest();
    request->set_streamcontenttype(toProtoContent(_info.content));
    request->set_roomid(_roomId.toStdString());
    request->set_subroomid(_subroomId.toStdString());
    request->set_accesstoken(_token.toStdString());
    request->set_allowduplicatedownstreams(streamflags::allowDuplicateDownstreams());
    sendControlMsg(message);
}

void NetworkStream::sendRequestDownstreamMsg()
{
    STREAM_LOG(DEBUG) << "sending downstream request message" << flog::field("streamUrl", _info.url);
    mediaService::ControlMsgFromClient message = newClientMessage();
    auto* request = message.mutable_downstreamrequest();
    request->set_upstreamuri(_info.url.toString().toStdString());
    request->set_streamaccesskey(_info.streamAccessKey.toStdString());
    // Picks up a quality chosen before the request; setRequestedQuality merely stores it until the
    // stream is Live.
    request->set_substreambitset(SubstreamBitset::fromStreamQuality(_requestedQuality).bits());
    // Ascending codec order, so the request is the same on every run.
    QList<Media::Codec> codecs = Media::supportedDecoders(Media::typeFromContent(_info.content)).values();
    std::sort(codecs.begin(), codecs.end());
    for (const Media::Codec codec : codecs) {
        request->add_codecs(toCodecInfo(codec));
    }
    request->set_accesstoken(_token.toStdString());
    sendControlMsg(message);
}

// Looks at the status code before the content. A message without reply info counts as 0, from 1000
// on the stream fails, and GO_AWAY ends it. Other codes from 500 to 999 are only logged, so a
// welcome with code 600 is still answered with a stream request.
void NetworkStream::processControlMsg(const mediaService::ControlMsgFromServer& message)
{
    const int code = message.has_replyinfo() ? message.replyinfo().statuscode() : 0;
    if (code >= 1000) {
        STREAM_LOG(WARNING) << "received mediaService error" << flog::field("statusCode", code)
                            << flog::field("statusMsg", message.replyinfo().statusmessage());
        // Set before the report and closes the socket; socketError sees this status and does not
        // report the resulting error again.
        setStatus(StreamStatus::Error);
        // A code that the enum does not know gives an empty name, so the status text of the report
        // can be empty.
        const std::string& name = common::ReplyStatusCode_Name(static_cast<common::ReplyStatusCode>(code));
        reportServiceError(QStringLiteral("mediaServer"), QString::fromStdString(name),
            QString::fromStdString(message.replyinfo().statusmessage()));
        return;
    }
    if (code == common::GO_AWAY) {
        STREAM_LOG(WARNING) << "received go away";
        shutdownAndDestroy();
        return;
    }
    if (code >= 500) {
        STREAM_LOG(WARNING) << "received a warning" << flog::field("statusCode", code)
                            << flog::field("statusMsg", message.replyinfo().statusmessage());
    }
    using M = mediaService::ControlMsgFromServer;
    switch (message.of_case()) {
    case M::kWelcome:
        // The welcome completes the hello and is the only trigger for the stream request. Just the
        // low 32 bits of the build number are passed on.
        emit serverVersionReceived(static_cast<int>(static_cast<std::uint32_t>(message.welcome().buildnumber())));
        if (isUpstream()) {
            sendRequestUpstreamMsg();
        } else {
            sendRequestDownstreamMsg();
        }
        break;
    case M::kStreamRequestReply:
        processStreamRequestReply(message.streamrequestreply());
        break;
    case M::kDisconnect:
        setStatus(StreamStatus::Closing);
        break;
    case M::kUpdateCodecList:
        processUpdateCodecListMsg(message.updatecodeclist());
        break;
    case M::kKeyframeRequest:
        STREAM_LOG(DEBUG) << "received keyframe request";
        break;
    case M::kUpdateActiveSubscribers:
        STREAM_LOG(DEBUG) << "received UpdateActiveSubscribers";
        break;
    case M::kPing: {
        mediaService::ControlMsgFromClient pong = newClientMessage();
        // The payload goes back unchanged, so the sender can recognise its own ping.
        pong.mutable_pong()->set_payload(message.ping().payload());
        // A negative round trip (clock step) goes out as 0, not as a huge unsigned number.
        pong.mutable_pong()->set_clientrttms(_roundTripTime < 0 ? 0 : static_cast<std::uint64_t>(_roundTripTime));
        sendControlMsg(pong);
        break;
    }
    case M::kPong: {
        // The payload is the send time that sendPingMsg put in, so no list of open pings is
        // needed. A ping sent at 1,000,000 and answered at 1,000,045 gives 45 ms.
        _roundTripTime = static_cast<std::int32_t>(nowMs() - static_cast<qint64>(message.pong().payload()));
        emit pongReceived(_roundTripTime, static_cast<int>(static_cast<std::uint32_t>(message.pong().serverrttms())),
            static_cast<int>(static_cast<std::uint32_t>(message.pong().upstreamrttms())));
        break;
    }
    default:
        break;
    }
}

// Last step of the handshake. An empty or invalid URI throws, and receiveBytes turns that into
// Closing.
void NetworkStream::processStreamRequestReply(const mediaService::StreamRequestReply& reply)
{
    if (reply.uri().empty()) {
        throw FLOG_OBJ_EXCEPTION(this, "received uri is empty");
    }
    const QUrl url(QString::fromStdString(reply.uri()), QUrl::TolerantMode);
    if (!url.isValid()) {
        throw FLOG_OBJ_EXCEPTION(this, "received url is invalid") << flog::field("uri", reply.uri());
    }
    _info.id = urlPathWithoutLeadingSlash(url);
    STREAM_LOG(DEBUG) << "received stream url";
    // The order matters: slots get the new id first, then the status becomes Live, and
    // streamConnected comes last because the messages sent from onStreamConnected would be dropped
    // before Live.
    emit streamIdChanged(_info.id);
    setStatus(StreamStatus::Live);
    emit streamConnected();
}

// Catches up on what was set before Live, when the setters could only store it. Values that are
// still off are not sent.
void NetworkStream::onStreamConnected()
{
    if (isUpstream() && _transcriptionEnabled) {
        sendUpdateTranscriptionSettingMsg();
    }
    if (isUpstream() && _talking) {
        sendTalkingStatusMsg();
    }
    _pingTimer.start(timing().pingInterval);
}

// The codec list stands for the receivers of this upstream: an empty list means there are none.
// Entries that are not recognised are left out, so a list made up only of those counts as empty.
void NetworkStream::processUpdateCodecListMsg(const mediaService::UpdateCodecList& list)
{
    if (!isUpstream()) {
        STREAM_LOG(ERROR) << "received UpdateCodecList by mediaService but we're not an upstream";
        return;
    }
    MediaCodecs codecs;
    for (int i = 0; i < list.codecs_size(); ++i) {
        const auto codec = fromCodecInfo(list.codecs(i));
        if (!codec) {
            STREAM_LOG(WARNING) << "unknown codec found in the list of remote codecs" << flog::field("index", i)
                                << flog::field("enumValue", list.codecs(i));
            continue;
        }
        codecs.insert(*codec);
    }
    if (codecs == _codecs) {
        return;
    }
    STREAM_LOG(DEBUG) << "updating codec list" << flog::field("newNodecs", codecs) << flog::field("prevCodecs", _codecs);
    // From empty to Opus both signals fire, from Opus to Opus and VP8 only codecListChanged, and
    // back to empty both again.
    const bool had = !_codecs.isEmpty();
    _codecs = codecs;
    emit codecListChanged(_codecs);
    if (had != !_codecs.isEmpty()) {
        STREAM_LOG(DEBUG) << "has downstreamers changed" << flog::field("new", _codecs.isEmpty() ? "no" : "yes");
        emit hasDownstreamersChanged(!_codecs.isEmpty());
    }
}

void NetworkStream::setToken(QByteArray token)
{
    if (token == _token) {
        return;
    }
    _token = std::move(token);
    // Before Live storing is enough here, because the stream request takes its token from this
    // member.
    if (_status == StreamStatus::Live) {
        sendUpdateTokenMsg();
    }
}

void NetworkStream::sendUpdateTokenMsg()
{
    // An empty token is kept in the member but not sent to the server.
    if (_token.isEmpty()) {
        STREAM_LOG(WARNING) << "aborting token update due to empty token";
        return;
    }
    STREAM_LOG(DEBUG) << "sending update token message";
    mediaService::ControlMsgFromClient message = newClientMessage();
    message.mutable_updateaccesstoken()->set_accesstoken(_token.toStdString());
    sendControlMsg(message);
}

void NetworkStream::updateStreamAccessKey(QByteArray sak)
{
    if (sak == _info.streamAccessKey) {
        STREAM_LOG(ERROR) << "received the same stream access key, avoiding resend";
        return;
    }
    // Stored first, because both the update message and the downstream request read the key from
    // _info.
    _info.streamAccessKey = std::move(sak);
    sendUpdateStreamAccessKeyMsg();
}

void NetworkStream::sendUpdateStreamAccessKeyMsg()
{
    if (isUpstream()) {
        STREAM_LOG(ERROR) << "trying to update stream access key on upstream";
        return;
    }
    STREAM_LOG(DEBUG) << "sending update downstream access key message";
    mediaService::ControlMsgFromClient message = newClientMessage();
    message.mutable_updatedownstreamaccesskey()->set_streamaccesskey(_info.streamAccessKey.toStdString());
    sendControlMsg(message);
}

void NetworkStream::requestStreamAccessKeyChange(QByteArray opaqueData) { sendRegenerateUpstreamAccessKeyMsg(opaqueData); }

// Only asks for a new key; the stored one is left as it is. A request made before Live is dropped
// and not repeated later, so the caller has to ask again.
void NetworkStream::sendRegenerateUpstreamAccessKeyMsg(const QByteArray& opaqueData)
{
    if (!isUpstream()) {
        STREAM_LOG(ERROR) << "trying to request a new stream access key on downstream";
        return;
    }
    if (_status != StreamStatus::Live) {
        STREAM_LOG(DEBUG) << "dropping regenerate upstream access key message because stream is not ready";
        return;
    }
    STREAM_LOG(DEBUG) << "sending regenerate upstream access key message";
    mediaService::ControlMsgFromClient message = newClientMessage();
    message.mutable_regenerateupstreamaccesskey()->set_data(opaqueData.toStdString());
    sendControlMsg(message);
}

void NetworkStream::setEnableTranscription(bool enabled)
{
    if (enabled == _transcriptionEnabled) {
        return;
    }
    _transcriptionEnabled = enabled;
    // Before Live the flag is only stored and onStreamConnected sends it. While Live, the talking
    // status follows each change of the setting.
    if (_status == StreamStatus::Live) {
        sendUpdateTranscriptionSettingMsg();
        sendTalkingStatusMsg();
    }
}

void NetworkStream::sendUpdateTranscriptionSettingMsg()
{
    if (!isUpstream()) {
        STREAM_LOG(ERROR) << "trying to update transcription setting on downstream";
        return;
    }
    STREAM_LOG(DEBUG) << "sending update transcription setting message"
                      << flog::field("substream", _transcriptionEnabled ? "true" : "false");
    mediaService::ControlMsgFromClient message = newClientMessage();
    // Bitset 1 switches transcription on for the first substream, 0 switches it off.
    message.mutable_updatetranscriptionsettings()->set_substreambitset(_transcriptionEnabled ? 1 : 0);
    sendControlMsg(message);
}

void NetworkStream::setTalkingStatus(bool isTalking)
{
    if (isTalking == _talking) {
        return;
    }
    // Stored even when it cannot be sent yet, so that onStreamConnected can deliver it.
    _talking = isTalking;
    sendTalkingStatusMsg();
}

void NetworkStream::sendTalkingStatusMsg()
{
    if (!isUpstream()) {
        STREAM_LOG(ERROR) << "trying to update talking status on downstream";
        return;
    }
    // Returns quietly, since talking can change at any time before Live and sendControlMsg would
    // log an error for each change.
    if (_status != StreamStatus::Live) {
        return;
    }
    mediaService::ControlMsgFromClient message = newClientMessage();
    message.mutable_updatetalkingindicatorstatus()->set_status(_talking);
    message.mutable_updatetalkingindicatorstatus()->set_substreamindex(0);
    sendControlMsg(message);
}

void NetworkStream::setRequestedQuality(StreamQuality::Type quality)
{
    if (isUpstream()) {
        STREAM_LOG(ERROR) << "trying to set the requested quality on an upstream" << flog::field("quality", quality);
        return;
    }
    if (quality == _requestedQuality) {
        return;
    }
    STREAM_LOG(DEBUG) << "stream quality changed" << flog::field("previous", _requestedQuality)
                      << flog::field("new", quality);
    _requestedQuality = quality;
    // Before Live the stored value is enough, as sendRequestDownstreamMsg reads it. Afterwards the
    // subscription is changed in place without a new connection.
    if (_status == StreamStatus::Live) {
        mediaService::ControlMsgFromClient message = newClientMessage();
        message.mutable_updatedownstreamsubscription()->set_substreambitset(
            SubstreamBitset::fromStreamQuality(quality).bits());
        sendControlMsg(message);
    }
}

// Measures the round trip and also draws a pong, which restarts the watchdog. On a stream without
// media that is what keeps it alive, so the ping interval has to stay below the watchdog time.
void NetworkStream::sendPingMsg()
{
    mediaService::ControlMsgFromClient message = newClientMessage();
    message.mutable_ping()->set_payload(static_cast<std::uint64_t>(nowMs()));
    sendControlMsg(message);
}
