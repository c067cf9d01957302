/*
 * Drives one connection to a vandrel server through its whole life on Qt signals. A delayed timer
 * opens the socket, the connected state moves the status to Starting, and the stream request goes
 * out once, after the certificate pin check when TLS is used. Received bytes collect in a read
 * buffer, are cut into messages and dispatched; a status message makes the stream Live, which
 * opens the gate for outgoing frames, mouse states and pings. checkStateAndStatus runs on socket
 * and on status changes, keeps the two in step and finally schedules deletion. Timings, clock and
 * socket write are process-wide seams behind one mutex.
 */
#include "media/vandrel_stream.h"

#include "media/media_payload.h"
#include "media/proxy_manager.h"
#include "media/utils_protobuf.h"

#include "base/certpin.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "core/utils.h"
#include "vandrel/vandrelMain.pb.h"

#include <QHostAddress>
#include <QUrlQuery>

#include <atomic>
#include <mutex>

namespace {

constexpr int defaultPort = 8888;
// Weight of the old value in the moving averages of processPongMsg; a new sample gets the
// remaining 0.3.
constexpr double alpha = 0.7;

// Guards g_timing, g_writeHook and g_clock. It is not recursive, so the functions are copied under
// it and called after it is released.
std::mutex g_testMutex;
VandrelStream::Timing g_timing;
std::function<qint64(VandrelStream*, const QByteArray&)> g_writeHook;
// Mirrors of the seams above that the per-frame path reads without taking the lock.
std::atomic<bool> g_writeHookSet { false };
// Read once per received message to rearm the watchdog. setTimingForTesting must update it
// together with g_timing, or rearming would use another interval than the first start.
std::atomic<std::chrono::milliseconds::rep> g_watchdogMs { VandrelStream::Timing().watchdog.count() };
// Supplies the ping timestamps and the round-trip calculation as well as the rate windows, so a
// test clock shifts all of them.
std::function<qint64()> g_clock;

qint64 now()
{
    // The copy lets the clock run outside the lock, so it may itself call one of the setters
    // without deadlocking.
    std::function<qint64()> clock;
    {
        std::lock_guard<std::mutex> lock(g_testMutex);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

std::string msText(std::chrono::milliseconds ms) { return std::to_string(ms.count()) + " ms"; }

void printVideoFrame(std::ostream& out, const vandrel::VideoFrame& frame)
{
    // Prints the size in place of the video bytes. Bit 0 of the flags marks a key frame: frame 7
    // with 1200 bytes and flags 1 gives VideoFrame{#7,size=1200,KEYFRAME}.
    out << "VideoFrame{#" << frame.framenumber() << ",size=" << frame.videodata().size()
        << ((frame.flags() & 1u) ? ",KEYFRAME" : "") << "}";
}

void printPing(std::ostream& out, const vandrel::Ping& ping)
{
    out << "Ping{client=" << ping.clienttimestamp() << ",vandrel=" << ping.vandreltimestamp() << "}";
}

void printPayload(std::ostream& out, const vandrel::VandrelMsgFromServer& msg)
{
    using M = vandrel::VandrelMsgFromServer;
    switch (msg.of_case()) {
    case M::OF_NOT_SET:
        out << "EMPTY";
        break;
    case M::kVideoFrame:
        printVideoFrame(out, msg.videoframe());
        break;
    case M::kCustomPayload:
        out << "CustomPayload{}";
        break;
    case M::kStreamStatus:
        out << "StreamStatus{streamID=" << msg.streamstatus().streamid() << "}";
        break;
    case M::kPing:
        printPing(out, msg.ping());
        break;
    case M::kKeyframeRequest:
        out << "KeyframeRequest{}";
        break;
    default:
        out << "unknown message type";
        break;
    }
}

void printPayload(std::ostream& out, const vandrel::VandrelMsgFromClient& msg)
{
    using M = vandrel::VandrelMsgFromClient;
    switch (msg.of_case()) {
    case M::OF_NOT_SET:
        out << "EMPTY";
        break;
    case M::kVideoFrame:
        printVideoFrame(out, msg.videoframe());
        break;
    case M::kCustomPayload:
        out << "CustomPayload{}";
        break;
    case M::kStreamRequest:
        out << "StreamRequest{streamID=" << msg.streamrequest().streamid() << ",clientID=" << msg.streamrequest().clientid()
            << "}";
        break;
    case M::kPing:
        printPing(out, msg.ping());
        break;
    default:
        out << "unknown message type";
        break;
    }
}

bool isLoopback(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!address.isNull() && address.isLoopback());
}

} // namespace

std::ostream& operator<<(std::ostream& out, const vandrel::VandrelMsgFromClient& msg)
{
    // Logs the length of the access token, not its content, so the token itself stays out of the
    // log.
    out << "VandrelMsgFromClient{AccessInfo{reqID=" << msg.accessinfo().requestid()
        << ",tokenSize=" << msg.accessinfo().accesstoken().size() << "},";
    printPayload(out, msg);
    return out << "}";
}

std::ostream& operator<<(std::ostream& out, const vandrel::VandrelMsgFromServer& msg)
{
    const auto code = msg.replyinfo().statuscode();
    // The generated name function returns an empty string for a number the enum does not define;
    // such a code prints as invalid with its number, for example invalid(1234).
    const std::string& name = common::ReplyStatusCode_Name(code);
    out << "VandrelMsgFromServer{ReplyInfo{code=" << (name.empty() ? "invalid" : name) << "(" << static_cast<int>(code)
        << ")";
    if (!msg.replyinfo().statusmessage().empty()) {
        out << ",message=" << msg.replyinfo().statusmessage();
    }
    out << "},";
    printPayload(out, msg);
    return out << "}";
}

std::ostream& operator<<(std::ostream& out, const VandrelStream* stream)
{
    if (!stream) {
        return out << "VandrelStream[nullptr]";
    }
    return out << "VandrelStream[id=" << stream->_streamId << "," << stream->_status
               << ",dir=" << (stream->_downstream ? "downstream" : "upstream") << "]";
}

void VandrelStream::setTimingForTesting(const Timing& timing)
{
    // A stream reads the connect delays and ping interval in its constructor, so set those before
    // building it. The watchdog interval is read at each arming, and the delete delays when
    // deletion is scheduled.
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_timing = timing;
    g_watchdogMs.store(timing.watchdog.count());
}

VandrelStream::Timing VandrelStream::timing()
{
    std::lock_guard<std::mutex> lock(g_testMutex);
    return g_timing;
}

void VandrelStream::setWriteHookForTesting(std::function<qint64(VandrelStream*, const QByteArray&)> hook)
{
    // Flag and hook change under one lock. A sender that saw the flag just before the hook was
    // removed then copies an empty function and falls back to the socket.
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_writeHookSet.store(static_cast<bool>(hook));
    g_writeHook = std::move(hook);
}

void VandrelStream::setClockForTesting(std::function<qint64()> clock)
{
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_clock = std::move(clock);
}

// Pastes the level into the macro name, so it takes a literal level and works only where this
// exists. useTls picks its level at run time and therefore calls FLOG_LOG directly.
#define VANDREL_LOG(level) FLOG_##level << flog::field("obj", this)

// The stream id is the URL path without its leading slash, so /abc gives abc. _outRateStart copies
// _inRateStart, which relies on _inRateStart being declared first in the class.
VandrelStream::VandrelStream(const QUrl& streamUrl, bool downstream, QObject* parent)
    : QObject(parent)
    , _streamUrl(streamUrl)
    , _downstream(downstream)
    , _streamId(streamUrl.path(QUrl::FullyDecoded).mid(1))
    , _socket(this)
    , _inRateStart(now())
    , _outRateStart(_inRateStart)
{
    VANDREL_LOG(DEBUG) << "vandrel stream created";
    _socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&_socket, &QSslSocket::errorOccurred, this, &VandrelStream::socketError);
    // Qt calls slots in the order they were connected, so socketStateChanged logs and stops the
    // watchdog before checkStateAndStatus acts on the same change.
    connect(&_socket, &QSslSocket::stateChanged, this, &VandrelStream::socketStateChanged);
    connect(&_socket, &QSslSocket::stateChanged, this, &VandrelStream::checkStateAndStatus);
    connect(&_socket, &QSslSocket::readyRead, this, &VandrelStream::socketHasData);
    connect(&_socket, &QSslSocket::sslErrors, this, &VandrelStream::socketSslErrors);
    connect(&_socket, &QSslSocket::encrypted, this, &VandrelStream::checkCertificatePinning);
    // Closes the loop between status and socket: a status set by a server message reaches
    // checkStateAndStatus at once, which then disconnects the socket if the stream is Closed or
    // Error.
    connect(this, &VandrelStream::statusChanged, this, &VandrelStream::checkStateAndStatus);
    const Timing t = timing();
    connect(&_pingTimer, &QTimer::timeout, this, &VandrelStream::sendPing);
    // Runs from construction on; sendPing ignores the ticks until the stream is Live.
    _pingTimer.start(t.pingInterval);
    _watchdogTimer.setSingleShot(true);
    connect(&_watchdogTimer, &QTimer::timeout, this, &VandrelStream::watchdogTimeout);
    // The connection starts from the event loop, after the constructor has returned, so the
    // creator can still connect signals and set a source first.
    QTimer::singleShot(utils::randomBetween(t.connectDelayMin, t.connectDelayMax), this, &VandrelStream::connectToVandrel);
}

VandrelStream::~VandrelStream()
{
    VANDREL_LOG(DEBUG) << "vandrel stream destroyed";
    // Destroying a connected socket can still emit state changes. Without this they would call
    // slots on an object whose members are already partly destroyed.
    _socket.disconnect(this);
}

bool VandrelStream::useTls() const
{
    const QUrlQuery query(_streamUrl);
    // TLS is the default: only an explicit usetls item can turn it off. The URL stays the same
    // after construction, so connectToVandrel and checkStateAndStatus get the same answer.
    if (!query.hasQueryItem(QStringLiteral("usetls"))) {
        return true;
    }
    const bool tls = utils::stringToBool(query.queryItemValue(QStringLiteral("usetls")));
    // Plain TCP beyond this machine carries the video unencrypted: worth more than a debug line.
    const flog::level level = (!tls && !isLoopback(_streamUrl.host(QUrl::FullyDecoded))) ? flog::warning_level
                                                                                          : flog::debug_level;
    FLOG_LOG(level) << "TLS for this vandrel stream is specified" << flog::field("obj", this)
                    << flog::field("usetls", tls ? "yes" : "no");
    return tls;
}

void VandrelStream::connectToVandrel()
{
    const QString host = _streamUrl.host(QUrl::FullyDecoded);
    const auto port = static_cast<quint16>(ProxyManager::effectivePort(_streamUrl.port(defaultPort)));
    // Armed before connecting, so one interval covers host lookup, TCP connect, TLS handshake and
    // the wait for the first message.
    _watchdogTimer.start(timing().watchdog);
    if (!useTls()) {
        _socket.connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        return;
    }
    // The TCP connection goes to host in either case; peerName is the name used for SNI and for
    // checking the certificate, and sniname replaces only that.
    QString peerName = host;
    const QUrlQuery query(_streamUrl);
    if (query.hasQueryItem(QStringLiteral("sniname"))) {
        peerName = query.queryItemValue(QStringLiteral("sniname"));
        VANDREL_LOG(DEBUG) << "overriding server SNI name due to url query" << flog::field("name", peerName);
    }
    _socket.connectToHostEncrypted(host, port, peerName, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void VandrelStream::checkCertificatePinning()
{
    // Runs once the handshake is complete. On failure the request is never sent, and the
    // disconnect leads through checkStateAndStatus to Disconnected and deletion.
    if (!certpin::checkCertificatePinning(_socket.peerCertificate())) {
        VANDREL_LOG(ERROR) << "vandrel certificate failed pin test"
                           << flog::field("hostname", _streamUrl.host(QUrl::FullyDecoded));
        _socket.disconnectFromHost();
        return;
    }
    // Only a pinned peer learns which stream we want.
    sendStreamRequest();
}

void VandrelStream::checkStateAndStatus()
{
    // An unconnected socket has a null peer address, which gives an empty string, so the ip
    // property empties again when the connection ends.
    const QString ip = _socket.peerAddress().toString();
    if (ip != _ip) {
        _ip = ip;
        emit ipChanged();
    }
    switch (_socket.state()) {
    case QAbstractSocket::UnconnectedState:
        if (_status == Starting || _status == Live) {
            // setStatus emits statusChanged, which re-enters this function directly. The nested
            // call finds Disconnected and takes the branch below, so one lost connection both
            // changes the status and schedules deletion.
            setStatus(Disconnected);
        } else if (!_deleteScheduled) {
            // Set before the timer starts so that later calls cannot schedule a second deletion.
            // It also bars the connected branch from starting this object again. Closed and Error
            // arrive here unchanged and remain visible until deletion.
            _deleteScheduled = true;
            const Timing t = timing();
            const auto destroyTime = utils::randomBetween(t.deleteDelayMin, t.deleteDelayMax);
            VANDREL_LOG(DEBUG) << "starting vandrel stream delete timer" << flog::field("destroyTime", msText(destroyTime));
            QTimer::singleShot(destroyTime, Qt::VeryCoarseTimer, this, &QObject::deleteLater);
        }
        break;
    case QAbstractSocket::ConnectedState:
        if (_status == Disconnected && !_deleteScheduled) {
            // Framing has to begin at a message boundary, so nothing may be left in the buffer
            // when a connection starts.
            _readBuffer.clear();
            setStatus(Starting);
            // Plain TCP never emits encrypted, so the request goes out here. With TLS the
            // connected state comes before the handshake, and checkCertificatePinning sends it
            // instead.
            if (!useTls()) {
                sendStreamRequest();
            }
        } else if (_status == Closed || _status == Error) {
            VANDREL_LOG(DEBUG) << "disconnecting vandrel socket" << flog::field("status", _status);
            _socket.disconnectFromHost();
        }
        break;
    default:
        break;
    }
}

void VandrelStream::sendStreamRequest()
{
    // The flag is never reset: a stream object makes one request in its lifetime.
    if (_requestSent) {
        return;
    }
    _requestSent = true;
    vandrel::VandrelMsgFromClient msg;
    msg.mutable_accessinfo()->set_requestid(utils::nextRequestId());
    auto* request = msg.mutable_streamrequest();
    request->set_streamid(_streamId.toStdString());
    request->set_clientid(utils::launchId());
    request->mutable_capabilities()->set_vandrelpings(true);
    sendMsg(msg);
}

void VandrelStream::setStatus(StreamStatus status)
{
    // Stops repeated signals and ends the recursion through checkStateAndStatus. The new value is
    // stored before the signal, so directly connected slots already read it.
    if (status == _status) {
        return;
    }
    const StreamStatus old = _status;
    _status = status;
    VANDREL_LOG(DEBUG) << "vandrel stream status changed" << flog::field("statusMsg", status)
                       << flog::field("oldStatusMsg", old);
    emit statusChanged();
}

void VandrelStream::socketStateChanged(QAbstractSocket::SocketState state)
{
    VANDREL_LOG(DEBUG) << "vandrel socket state changed" << flog::field("state", state);
    // No message can arrive on a closed socket, so a running watchdog would only fire during the
    // wait for deletion.
    if (state == QAbstractSocket::UnconnectedState) {
        _watchdogTimer.stop();
    }
}

void VandrelStream::socketError(QAbstractSocket::SocketError socketError)
{
    std::string sslErrors = "[";
    // Handshake errors are collected only for this kind of error; others log an empty list. The
    // status is not touched here, it follows from the socket's state change.
    if (socketError == QAbstractSocket::SslHandshakeFailedError) {
        const auto errors = _socket.sslHandshakeErrors();
        for (int i = 0; i < errors.size(); ++i) {
            sslErrors += (i ? "," : "") + errors[i].errorString().toStdString();
        }
    }
    sslErrors += "]";
    VANDREL_LOG(WARNING) << "vandrel socket error" << flog::field("socketError", socketError)
                         << flog::field("status", _status) << flog::field("state", _socket.state())
                         << flog::field("sslErrors", sslErrors);
    emit errorSocketOccurred(socketError);
}

void VandrelStream::socketSslErrors(const QList<QSslError>& errors)
{
    // Only logs. Since ignoreSslErrors is not called, QSslSocket fails the handshake by itself and
    // the connection ends.
    std::string text = "[";
    for (int i = 0; i < errors.size(); ++i) {
        text += (i ? "," : "") + errors[i].errorString().toStdString();
    }
    text += "]";
    VANDREL_LOG(ERROR) << "vandrel socket ssl error" << flog::field("errors", text);
}

void VandrelStream::watchdogTimeout()
{
    const Timing t = timing();
    // While connected, this means that no complete message arrived for a whole interval. At the
    // defaults, a Live stream has by then sent about 33 pings (10000 ms / 300 ms) without any
    // reply.
    if (_socket.state() == QAbstractSocket::ConnectedState) {
        VANDREL_LOG(WARNING) << "watchdog timer triggered" << flog::field("timeout", msText(t.watchdog));
    } else {
        VANDREL_LOG(WARNING) << "connection timed out" << flog::field("after", msText(t.watchdog))
                             << flog::field("state", _socket.state()) << flog::field("status", _status);
    }
    _socket.abort();
    checkStateAndStatus(); // an abort before any connection changes no state
}

void VandrelStream::socketHasData() { processSocketData(_socket.readAll()); }

void VandrelStream::updateRate(qint64 bytes, qint64& windowBytes, qint64& windowStart, qint64& bitrate, bool incoming)
{
    // Sums bytes until at least one second has passed, then divides by the real length of the
    // window: 150000 bytes in 1250 ms give 960000 bit/s. The check runs only when bytes are
    // counted, so an idle stream keeps its last figure.
    windowBytes += bytes;
    const qint64 at = now();
    const double elapsed = static_cast<double>(at - windowStart);
    if (elapsed >= 1000.0) {
        bitrate = static_cast<qint64>(static_cast<double>(windowBytes) * 8.0 / (elapsed / 1000.0));
        windowBytes = 0;
        windowStart = at;
        if (incoming) {
            emit incomingBitrateChanged();
        } else {
            emit outgoingBitrateChanged();
        }
    }
}

void VandrelStream::processSocketData(const QByteArray& data)
{
    // These are bytes after decryption, message lengths included; TLS overhead is not counted.
    _totalBytesRecv += data.size();
    emit totalBytesRecvChanged();
    updateRate(data.size(), _inWindowBytes, _inRateStart, _incomingBitrate, true);
    _readBuffer.append(data);
    try {
        vandrel::VandrelMsgFromServer msg;
        // One chunk may hold several messages or only part of one. The loop takes out the complete
        // ones and leaves an incomplete tail for the next chunk.
        while (utils::unserializeVarintMsg(_readBuffer, msg)) {
            // Messages still buffered after the connection ended must not restart the watchdog
            // that socketStateChanged stopped.
            if (_socket.state() == QAbstractSocket::ConnectedState) {
                _watchdogTimer.start(std::chrono::milliseconds(g_watchdogMs.load()));
            }
            processIncomingMsg(msg);
        }
    } catch (const flog::exception& e) {
        VANDREL_LOG(ERROR) << e;
        _socket.disconnectFromHost();
        // Corrupt input stays in the buffer when the reader throws. Without the clear, the next
        // chunk would fail on the same bytes again.
        _readBuffer.clear();
    }
}

void VandrelStream::countSentBytes(qint64 bytes)
{
    _totalBytesSent += bytes;
    emit totalBytesSentChanged();
    updateRate(bytes, _outWindowBytes, _outRateStart, _outgoingBitrate, false);
}

void VandrelStream::processIncomingMsg(const vandrel::VandrelMsgFromServer& msg)
{
    using M = vandrel::VandrelMsgFromServer;
    switch (msg.of_case()) {
    case M::kVideoFrame:
        if (msg.videoframe().flags() & vandrel::DEBUG_FLAG) {
            VANDREL_LOG(DEBUG) << "FRAME DEBUG: received video frame"
                               << flog::field("frameNum", msg.videoframe().framenumber())
                               << flog::field("time", utils::currentTimeString());
        }
        emit videoDataOut(toVideoFrameData(msg.videoframe()));
        return;
    case M::kStreamStatus:
        processStreamStatusMsg(msg);
        return;
    case M::kCustomPayload:
        // Mouse state is the one custom payload handled here; others are dropped without a log
        // line.
        if (!msg.custompayload().has_mousestate()) {
            return;
        }
        if (_downstream) {
            emit mouseStateOut(UserInputMouseState::fromMouseState(msg.custompayload().mousestate()));
        } else {
            VANDREL_LOG(WARNING) << "vandrel upstream received a MouseState msg from vandrel" << flog::field("msg", msg);
        }
        return;
    case M::kWelcome: {
        // The two-argument form of arg fills both places in one pass, so a percent sign in the
        // version text is not taken for a placeholder. Version 1.4 and env prod give v1.4 (env:
        // prod).
        const QString version = QStringLiteral("v%1 (env: %2)")
                                    .arg(QString::fromStdString(msg.welcome().version()),
                                        QString::fromStdString(msg.welcome().env()));
        if (version != _vandrelVersion) {
            _vandrelVersion = version;
            emit vandrelVersionChanged();
        }
        const QString name = QString::fromStdString(msg.welcome().name());
        if (name != _vandrelName) {
            _vandrelName = name;
            emit vandrelNameChanged();
        }
        return;
    }
    case M::kPing:
        if (_status != Live) {
            return;
        }
        if (msg.ping().type() == vandrel::PING) {
            // The answer copies the whole ping and changes only its type, so the sender gets its
            // own timestamps back and can compute the round trip.
            vandrel::VandrelMsgFromClient answer;
            *answer.mutable_ping() = msg.ping();
            answer.mutable_ping()->set_type(vandrel::PONG);
            sendMsg(answer);
        } else if (msg.ping().type() == vandrel::PONG) {
            processPongMsg(msg.ping());
        }
        return;
    case M::kKeyframeRequest:
        // Reaches the encoder through the connection made in setSource; without a source the
        // request has no effect on an encoder.
        emit keyframeRequested();
        return;
    default:
        VANDREL_LOG(DEBUG) << "unprocessed msg from vandrel" << flog::field("msg", msg);
        return;
    }
}

void VandrelStream::processStreamStatusMsg(const vandrel::VandrelMsgFromServer& msg)
{
    // Getters on an absent protobuf submessage return defaults, so without this check a missing
    // reply info would be read as a real status code.
    if (!msg.has_replyinfo()) {
        FLOG_CRITICAL << "stream status message does not contain reply info... this is a bug" << flog::field("msg", msg);
        return;
    }
    // Kept as a plain int so that numbers without an enum name still fall into a range below.
    // Created and closed are tested first; of the rest, 1500 ends the stream with Error and a code
    // under 1000 is only logged.
    const int code = msg.replyinfo().statuscode();
    VANDREL_LOG(DEBUG) << "processing stream status update"
                       << flog::field("code", common::ReplyStatusCode_Name(msg.replyinfo().statuscode()))
                       << flog::field("statusMsg", msg.replyinfo().statusmessage());
    if (code == common::VANDREL_STREAM_CREATED) {
        if (_status == Starting) {
            setStatus(Live);
        } else {
            VANDREL_LOG(ERROR) << "stream created on vandrel but client is in invalid state" << flog::field("status", _status);
        }
    } else if (code == common::VANDREL_STREAM_CLOSED) {
        setStatus(Closed);
    } else if (code >= 1000) {
        // Every error code ends the stream (timeouts included), not only VANDREL_STREAM_ERROR.
        setStatus(Error);
    } else {
        VANDREL_LOG(DEBUG) << "stream status code not handled.." << flog::field("code", code);
    }
}

void VandrelStream::sendPing()
{
    if (_socket.state() != QAbstractSocket::ConnectedState || _status != Live) {
        return;
    }
    vandrel::VandrelMsgFromClient msg;
    msg.mutable_ping()->set_type(vandrel::PING);
    msg.mutable_ping()->set_clienttimestamp(now());
    sendMsg(msg);
}

void VandrelStream::processPongMsg(const vandrel::Ping& pong)
{
    const qint64 timestamp = now();
    const qint64 cts = pong.clienttimestamp();
    const qint64 rtt = timestamp - cts;
    // A pong without a client timestamp, or with one later than the present clock, would spoil the
    // averages, so it is dropped before any state changes.
    if (cts < 1 || rtt < 0) {
        VANDREL_LOG(WARNING) << "invalid pong values received from vandrel" << flog::field("latency", rtt)
                             << flog::field("packetCts", cts) << flog::field("timestamp", timestamp);
        return;
    }
    const double beta = 1.0 - alpha;
    // Compares how far the server's and the client's timestamps advanced between two pongs, so a
    // fixed offset between the clocks cancels out. If the client moved from 1000 to 1300 and the
    // server from 5000 to 5310, the sample is 310 - 300 = 10.
    const double sample = static_cast<double>((pong.vandreltimestamp() - _lastVandrelTimestamp) - (cts - _lastClientTimestamp));
    // The first pong has no predecessor, so its sample is discarded and quality starts at 0. A
    // following sample of 10 gives 10 * 0.3 + 0 * 0.7 = 3. The value can be negative.
    _quality = _havePong ? sample * beta + _quality * alpha : 0.0;
    _lastClientTimestamp = cts;
    _lastVandrelTimestamp = pong.vandreltimestamp();
    emit qualityChanged(_quality);
    // Starts at the first round trip and is then smoothed: 40 ms followed by a 50 ms trip gives 50
    // * 0.3 + 40 * 0.7 = 43.
    _latency = _havePong ? static_cast<double>(rtt) * beta + _latency * alpha : static_cast<double>(rtt);
    emit latencyChanged(_latency);
    // Set last, because both averages above need to know whether this was the first pong.
    _havePong = true;
}

void VandrelStream::sendMsg(const vandrel::VandrelMsgFromClient& msg)
{
    if (_socket.state() != QAbstractSocket::ConnectedState) {
        VANDREL_LOG(DEBUG) << "will not queue message because the socket is disconnected" << flog::field("msg", msg);
        return;
    }
    if (!utils::serializeVarintMsg(_writeBuffer, msg)) {
        VANDREL_LOG(ERROR) << "message serialization failed" << flog::field("msg", msg);
        return;
    }
    std::function<qint64(VandrelStream*, const QByteArray&)> hook;
    // With no hook set, the usual case, sending takes no lock.
    if (g_writeHookSet.load()) {
        std::lock_guard<std::mutex> lock(g_testMutex);
        hook = g_writeHook;
    }
    // The socket normally accepts the whole buffer and sends it later, so the count means bytes
    // accepted, not bytes delivered.
    const qint64 written = hook ? hook(this, _writeBuffer) : _socket.write(_writeBuffer);
    if (written == _writeBuffer.size()) {
        countSentBytes(written);
        return;
    }
    VANDREL_LOG(ERROR) << "could not write all data to socket" << flog::field("expected", _writeBuffer.size())
                       << flog::field("actual", written);
    // A partial frame leaves the server's reader out of step: end the connection.
    _socket.disconnectFromHost();
    // This may run inside the loop of processSocketData, when a ping is answered. Emptying the
    // buffer ends that loop, so no more messages are handled for a connection being closed.
    _readBuffer.clear();
}

void VandrelStream::setSource(VideoEncoder* source)
{
    // Drops the links to the previous encoder first, so setting the same source twice does not
    // deliver frames twice. Before the first source these are empty connections, and disconnecting
    // them does nothing. A null source only detaches.
    disconnect(_sourceFrames);
    disconnect(_sourceKeyframeRequests);
    _source = source;
    if (source) {
        _sourceFrames = connect(source, &VideoEncoder::outVideoFrameData, this, &VandrelStream::videoDataIn);
        _sourceKeyframeRequests = connect(this, &VandrelStream::keyframeRequested, source, &VideoEncoder::keyframeRequested);
    }
    emit sourceChanged();
}

void VandrelStream::videoDataIn(VideoFrameData data)
{
    // Frames that arrive before the stream is Live are lost, not queued.
    if (_status != Live) {
        VANDREL_LOG(DEBUG) << "dropping video data because status is not Live" << flog::field("status", _status);
        return;
    }
    vandrel::VandrelMsgFromClient msg;
    fromVideoFrameData(data, *msg.mutable_videoframe());
    sendMsg(msg);
}

void VandrelStream::mouseStateIn(UserInputMouseState mouseState)
{
    // Mouse states outside Live are dropped as in videoDataIn, but without a log line.
    if (_status != Live) {
        return;
    }
    vandrel::VandrelMsgFromClient msg;
    mouseState.toMouseState(*msg.mutable_custompayload()->mutable_mousestate());
    sendMsg(msg);
}
